// Self-defence class: entry, the press, and the two parts of the exercise.
//
// Every entry adds one more press handler and nothing takes them off: leaving and coming
// back before the press makes one press start the exercise once per entry, each run with
// its own routine (the first to finish removes the step, which ends the others).
#include "activities/SelfeDefence.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/packages/FollowCamera.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

// The press switches off children 0, 1 and 2; further children are left alone.
constexpr int kMarkerChildren = 3;
constexpr float kAfterFadeRemoval = 2.0f;

GameObject& Item(const std::vector<platform::Ref<GameObject>>& items, int index) {
  return GameManager::Entry(items, index, "OnItems");
}

}  // namespace

// The height is written once and nothing in this class puts it back, so it outlasts the step.
void SelfeDefence::Start() {
  GameObject& camera = MainCamera->gameObject();
  auto* follow = camera.GetComponent<platform::FollowCamera>();
  if (follow == nullptr) throw std::runtime_error("MainCamera '" + Describe(camera) + "' has no FollowCamera");
  follow->targetHeight = kClassTargetHeight;
}

void SelfeDefence::OnEnable() { StepHint::MarkerShown(gameObject()); }

void SelfeDefence::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  platform::Button& button = *ActionButton;
  button.gameObject().SetActive(true);
  button.AddListener(*this, [this] { SelfExercise(); });
  // The controls go on entry, before any press: in the class only the action is offered.
  GM->HideGameGUI();
  StepHint::Offer(HintKind::Action, gameObject());
}

// Only the button goes: the controls hidden on entry stay hidden while the player is outside.
void SelfeDefence::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
  ActionButton->gameObject().SetActive(false);
}

void SelfeDefence::SelfExercise() {
  StepHint::Done(gameObject());
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  AnimatorOf(*mainModel).Play(ActionAnim.name);
  ActionCamera->gameObject().SetActive(true);
  // Switching off the whole object also halts the FollowCamera on it, until ModelsExercise or
  // AfterFade switches it on again.
  MainCamera->gameObject().SetActive(false);
  // The AudioSource is required only when a sound is set; without one the object may lack it.
  if (ActionSound) {
    auto* source = GetComponent<platform::AudioSource>();
    if (source == nullptr) throw std::runtime_error("class '" + Describe(gameObject()) + "' has no AudioSource");
    source->PlayOneShot(ActionSound, 1.0f);
  }
  for (int c = 0; c < kMarkerChildren; ++c) {
    if (c >= gameObject().childCount()) {
      throw std::out_of_range("class '" + Describe(gameObject()) + "' has no marker child " + std::to_string(c));
    }
    gameObject().children()[static_cast<size_t>(c)]->SetActive(false);
  }
  StartModelsExercise(AnimStartWait);
}

// A plain function around the coroutine, which has to be handed to StartRoutine to run on this
// component. Content reaches it under the name "ModelsExercise", and the press calls it with
// AnimStartWait.
void SelfeDefence::StartModelsExercise(float startwait) { StartRoutine(ModelsExercise(startwait)); }

// Two waits in a row, the second counted from the end of the first: with AnimStartWait 4 and
// AnimEndTime 6, the members begin 4 s after the press and the class ends at 10 s.
platform::Routine SelfeDefence::ModelsExercise(float startwait) {
  co_await platform::WaitSeconds{startwait};
  // MainCamera has been off since the press, so from here until the second wait ends the view
  // depends on what OnItems[0] holds.
  ActionCamera->gameObject().SetActive(false);
  Item(OnItems, 0).SetActive(true);
  for (const auto& member : ActionModels) AnimatorOf(*member).Play(ActionAnim.name);
  co_await platform::WaitSeconds{AnimEndTime};
  Item(OnItems, 0).SetActive(false);
  MainCamera->gameObject().SetActive(true);
  NextParticle->SetActive(true);
  // Comes last because the object takes this component and its routines with it; the camera and
  // the next step must already be on.
  platform::Destroy(gameObject());
}

// Nothing in this class calls it; it is reached through its registered name. Unlike the end of
// ModelsExercise it also lowers layer 2 of the model's Animator and asks the hub for its canvas.
void SelfeDefence::AfterFade() {
  AnimatorOf(*mainModel).SetLayerWeight(2, 0.0f);
  MainCamera->gameObject().SetActive(true);
  ActionCamera->gameObject().SetActive(false);
  GM->ShowCanvas();
  NextParticle->SetActive(true);
  // Index 3 means OnItems needs at least four entries here, while ModelsExercise uses only entry
  // 0. Entry 1 is left as it is.
  for (int index : {0, 2, 3}) Item(OnItems, index).SetActive(false);
  // The object stays for 2 s more, where ModelsExercise removes it without a delay.
  platform::Destroy(gameObject(), kAfterFadeRemoval);
}

// Shared by the press, the members' part and AfterFade, so a model without an Animator is reported
// by name when it is first needed, not at start-up.
platform::Animator& SelfeDefence::AnimatorOf(GameObject& object) {
  auto* animator = object.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("'" + Describe(object) + "' has no Animator");
  return *animator;
}

GAME_REGISTER(SelfeDefence) {
  type.Field("GM", &SelfeDefence::GM)
      .Field("ActionButton", &SelfeDefence::ActionButton)
      .Field("Anim_LayerNo", &SelfeDefence::Anim_LayerNo)
      .Field("AnimStartWait", &SelfeDefence::AnimStartWait)
      .Field("AnimEndTime", &SelfeDefence::AnimEndTime)
      .Field("Player", &SelfeDefence::Player)
      .Field("mainModel", &SelfeDefence::mainModel)
      .Field("NextParticle", &SelfeDefence::NextParticle)
      .Field("OnItems", &SelfeDefence::OnItems)
      .Field("OffItems", &SelfeDefence::OffItems)
      .Field("ActionModels", &SelfeDefence::ActionModels)
      .Field("MainCamera", &SelfeDefence::MainCamera)
      .Field("ActionCamera", &SelfeDefence::ActionCamera)
      .Field("ActionSound", &SelfeDefence::ActionSound)
      .Field("ActionAnim", &SelfeDefence::ActionAnim)
      .Op("SelfExercise", &SelfeDefence::SelfExercise)
      .Op("AfterFade", &SelfeDefence::AfterFade)
      .Op("ModelsExercise", &SelfeDefence::StartModelsExercise);
}

}  // namespace game
