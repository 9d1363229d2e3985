// Player animation. Every frame (unless the game is paused by a time scale of 0) the
// model is first reset to "not walking, not running" (Animator) or cross-faded to the
// `run` clip (clip player); in the air that is where it stays. On the ground the stick's
// vertical axis v picks the animation, first match wins:
//
//   Animator:    0.01 < v < 0.9            "walk"
//                v > 0.9, "Sprint" sprint   "walk" at speed 1.5 (the walk played fast)
//                v > 0.9, "Sprint1" sprint  "run" at speed 1
//                v > 0.9                    "walk" at speed 1
//                v < -0.01                  "walk" at speed 1 (walking back)
//                otherwise                  "idle"
//   Clip player: 0.01 < v < 0.9 -> walk; v > 0.9 with "Sprint" -> run; v > 0.9 -> walk;
//                otherwise (standing or pulling back) -> idle.
//
// The boundaries are strict, so v of exactly 0.9, 0.01 or -0.01 is idle. "idle" and
// "jump" are never set back to false here: the Animator's transitions deal with them.
#include "characters/PlayerAnimationC.h"

#include <stdexcept>

#include "characters/PlayerInputControllerC.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::Input;

void PlayerAnimationC::Start() {
  player_ = &gameObject();
  if (!mainModel) mainModel = &gameObject();
  AnimationSpeedSet();
}

platform::Animator& PlayerAnimationC::ModelAnimator() const {
  platform::GameObject& model = *mainModel;
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  return *animator;
}

platform::LegacyAnimation& PlayerAnimationC::ModelClips() const {
  platform::GameObject& model = *mainModel;
  auto* clips = model.GetComponent<platform::LegacyAnimation>();
  if (clips == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no LegacyAnimation");
  return *clips;
}

void PlayerAnimationC::AnimationSpeedSet() {
  if (b_Animator) {
    ModelAnimator().speed = runMaxAnimationSpeed;
  } else {
    ModelClips().state(run).speed = runMaxAnimationSpeed;
  }
}

void PlayerAnimationC::AnimPlay() {
  platform::Log("kjas");
  ModelClips().Play(die);
}

void PlayerAnimationC::Update() {
  if (platform::Time::timeScale() == 0.0f) return;

  platform::Animator* animator = nullptr;
  platform::LegacyAnimation* clips = nullptr;
  if (b_Animator) {
    animator = &ModelAnimator();
    animator->SetBool("run", false);
    animator->SetBool("walk", false);
  } else {
    clips = &ModelClips();
    clips->CrossFade(run);
  }

  moveVertical_ = Input::GetAxis("Vertical");

  auto* body = player_->GetComponent<platform::CharacterController>();
  if (body == nullptr) throw std::runtime_error("'" + Describe(*player_) + "' has no CharacterController");
  if (!platform::HasFlag(body->collisionFlags(), platform::CollisionFlags::Below)) return;

  // Without the sprint component there is no sprint to show.
  const auto* input = GetComponent<PlayerInputControllerC>();
  const bool sprinting = input != nullptr && input->sprint;
  const bool sprinting1 = input != nullptr && input->sprint1;
  if (animator != nullptr) {
    UpdateAnimator(*animator, moveVertical_, sprinting, sprinting1);
  } else {
    UpdateLegacy(*clips, moveVertical_, sprinting);
  }
}

void PlayerAnimationC::UpdateAnimator(platform::Animator& animator, float v, bool sprinting, bool sprinting1) {
  if (v > 0.01f && v < 0.9f) {
    animator.SetBool("walk", true);
  } else if (v > 0.9f && sprinting) {
    animator.speed = kSprintPlaybackSpeed;
    animator.SetBool("walk", true);
  } else if (v > 0.9f && sprinting1) {
    animator.speed = 1;
    animator.SetBool("walk", false);
    animator.SetBool("run", true);
  } else if (v > 0.9f || v < -0.01f) {
    animator.speed = 1;
    animator.SetBool("walk", true);
  } else {
    animator.SetBool("idle", true);
  }
}

void PlayerAnimationC::UpdateLegacy(platform::LegacyAnimation& clips, float v, bool sprinting) {
  if (v > 0.01f && v < 0.9f) {
    clips.CrossFade(walk);
  } else if (v > 0.9f && sprinting) {
    clips.CrossFade(run);
  } else if (v > 0.9f) {
    clips.CrossFade(walk);
  } else {
    clips.CrossFade(idle);
  }
}

GAME_REGISTER(PlayerAnimationC) {
  type.Field("b_Animator", &PlayerAnimationC::b_Animator)
      .Field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
      .Field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
      .Field("sprintAnimationSpeed", &PlayerAnimationC::sprintAnimationSpeed)
      .Field("mainModel", &PlayerAnimationC::mainModel)
      .Field("idle", &PlayerAnimationC::idle)
      .Field("walk", &PlayerAnimationC::walk)
      .Field("run", &PlayerAnimationC::run)
      .Field("jump", &PlayerAnimationC::jump)
      .Field("die", &PlayerAnimationC::die)
      .Field("attack", &PlayerAnimationC::attack)
      .Op("AnimationSpeedSet", &PlayerAnimationC::AnimationSpeedSet)
      .Op("AnimPlay", &PlayerAnimationC::AnimPlay);
}

}  // namespace game
