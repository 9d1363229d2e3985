// Drives the player's visible model from the stick and the sprint state, either through
// an Animator's bools ("walk", "run", "idle") or by cross-fading named clips of a
// LegacyAnimation.
#pragma once

#include <string>

#include "platform/media/Animation.h"
#include "platform/Runtime.h"

namespace game {

class PlayerAnimationC final : public platform::Component {
  GAME_COMPONENT(PlayerAnimationC)

  // True: mainModel has an Animator driven by bools. False: it has a LegacyAnimation whose
  // clips are played by name.
  bool b_Animator = false;
  // Playback speed applied at start-up (Animator speed, or the speed of the `run` clip).
  float runMaxAnimationSpeed = 1;
  // Tuning values kept for the content; nothing reads them.
  float backMaxAnimationSpeed = 1;
  float sprintAnimationSpeed = 1.5f;
  // The animated model; this component's own object when unset at start-up. The hub's
  // PlayerActive replaces it when it selects the level's model.
  platform::Ref<platform::GameObject> mainModel;
  // Clip names for the clip player. `jump` and `attack` are also played by other
  // components (eating, the player's attack), `die` by AnimPlay.
  std::string idle;
  std::string walk;
  std::string run;
  std::string jump;
  std::string die;
  std::string attack;

  // Sets up the ground-contact body and the model, then AnimationSpeedSet.
  void Start() override;
  // Picks this frame's animation (see the .cpp); nothing while the time scale is 0.
  void Update() override;

  // Applies runMaxAnimationSpeed to the model's Animator, or to its `run` clip.
  void AnimationSpeedSet();
  // Logs "kjas" and plays the `die` clip on the model's LegacyAnimation.
  void AnimPlay();

  // Read-only views for tests.
  platform::GameObject* player() const { return player_.Get(); }
  float moveVertical() const { return moveVertical_; }

  // Animator playback speed during a "Sprint" sprint (the walk played faster).
  static constexpr float kSprintPlaybackSpeed = 1.5f;

 private:
  void UpdateAnimator(platform::Animator& animator, float v, bool sprinting, bool sprinting1);
  void UpdateLegacy(platform::LegacyAnimation& clips, float v, bool sprinting);
  platform::Animator& ModelAnimator() const;
  platform::LegacyAnimation& ModelClips() const;

  platform::Ref<platform::GameObject> player_;
  float moveVertical_ = 0;
};

}  // namespace game
