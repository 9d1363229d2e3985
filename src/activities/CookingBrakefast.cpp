// The cooking task. Timeline after the press (t = 0): task layer up, the first prop and
// the task camera on, the sound; 2 s the third prop; 4 s the fourth; 6 s the hub's fade
// starts (covered within a few frames, held 1 s); 7 s, under the cover, the layer goes
// down, the gameplay camera and the controls come back, the next step shows and the props
// go; 9 s the task's object is gone. The press leaves the controls as they are: only the
// task camera takes the view from her.
//
// Unlike the washroom task, leaving the volume keeps the handlers on the action button:
// each entry adds one more, and one press then runs the task once per handler. Once
// AfterFade has run, coming back offers nothing and a press starts nothing: a start then
// would leave the view on the task camera for good, its own AfterFade falling after the
// object is gone.
#include "activities/CookingBrakefast.h"

#include "activities/ActivityTask.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "platform/scene/Registration.h"

namespace game {

void CookingBrakefast::OnEnable() { StepHint::MarkerShown(gameObject()); }

void CookingBrakefast::OnTriggerEnter(platform::Collider& other) {
  if (done_ || !other.gameObject().CompareTag("Player")) return;
  ActionButton->gameObject().SetActive(true);
  StepHint::Offer(HintKind::Action, gameObject());
  ActionButton->AddListener(*this, [this] { WashHand(); });
}

void CookingBrakefast::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
  ActionButton->gameObject().SetActive(false);
}

void CookingBrakefast::WashHand() {
  if (done_) return;
  StepHint::Done(gameObject());
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  activity::ModelAnimator(*mainModel).SetLayerWeight(Anim_LayerNo, 1.0f);
  GameManager::Entry(OnItems, 0, "OnItems").SetActive(true);
  ActionCamera->gameObject().SetActive(true);
  MainCamera->gameObject().SetActive(false);
  if (ActionSound) activity::PlayOnce(gameObject(), ActionSound);
  GM->Invoke("ImageFade", kFadeAt);
  Invoke("AfterFade", kAfterFadeAt);
  activity::HideMarkerChildren(gameObject());
  StartBrakefast();
}

void CookingBrakefast::StartBrakefast() { StartRoutine(Brakefast()); }

platform::Routine CookingBrakefast::Brakefast() {
  co_await platform::WaitSeconds{kPropGap};
  GameManager::Entry(OnItems, 2, "OnItems").SetActive(true);
  co_await platform::WaitSeconds{kPropGap};
  GameManager::Entry(OnItems, 3, "OnItems").SetActive(true);
}

void CookingBrakefast::AfterFade() {
  done_ = true;
  activity::ModelAnimator(*mainModel).SetLayerWeight(Anim_LayerNo, 0.0f);
  MainCamera->gameObject().SetActive(true);
  ActionCamera->gameObject().SetActive(false);
  GM->ShowCanvas();
  NextParticle->SetActive(true);
  for (int entry : {0, 2, 3}) GameManager::Entry(OnItems, entry, "OnItems").SetActive(false);
  platform::Destroy(gameObject(), kRemoveAfter);
}

struct CookingBrakefastRegistration {
  static void AddPrivate(platform::TypeBuilder<CookingBrakefast>& type) {
    type.Op("Brakefast", &CookingBrakefast::StartBrakefast);
  }
};

GAME_REGISTER(CookingBrakefast) {
  type.Field("GM", &CookingBrakefast::GM)
      .Field("ActionButton", &CookingBrakefast::ActionButton)
      .Field("Anim_LayerNo", &CookingBrakefast::Anim_LayerNo)
      .Field("Player", &CookingBrakefast::Player)
      .Field("mainModel", &CookingBrakefast::mainModel)
      .Field("NextParticle", &CookingBrakefast::NextParticle)
      .Field("OnItems", &CookingBrakefast::OnItems)
      .Field("OffItems", &CookingBrakefast::OffItems)
      .Field("MainCamera", &CookingBrakefast::MainCamera)
      .Field("ActionCamera", &CookingBrakefast::ActionCamera)
      .Field("ActionSound", &CookingBrakefast::ActionSound)
      .Op("WashHand", &CookingBrakefast::WashHand)
      .Op("AfterFade", &CookingBrakefast::AfterFade);
  CookingBrakefastRegistration::AddPrivate(type);
}

}  // namespace game
