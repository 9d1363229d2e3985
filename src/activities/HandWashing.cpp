// The washroom task. Timeline after the press (t = 0): task layer up, controls hidden,
// every prop on but the finished one, the sound; at 3 s the hub's fade starts, which covers
// the screen within a few frames and holds it for 1 s; at 4 s, under the cover, the layer
// goes down, the used props go, the finished prop comes, the next step shows and the
// controls come back; at 6 s the task's object is gone.
//
// The volume stays live until then: leaving it takes every run-time handler off the shared
// action button (so entering, leaving and entering again leaves one). Once AfterFade has
// run, coming back offers nothing: a second start then would hide the controls and never
// bring them back, its own AfterFade falling after the object is gone.
#include "activities/HandWashing.h"

#include "activities/ActivityTask.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "platform/scene/Registration.h"

namespace game {

void HandWashing::OnEnable() { StepHint::MarkerShown(gameObject()); }

void HandWashing::OnTriggerEnter(platform::Collider& other) {
  if (done_ || !other.gameObject().CompareTag("Player")) return;
  ActionButton->gameObject().SetActive(true);
  StepHint::Offer(HintKind::Action, gameObject());
  ActionButton->AddListener(*this, [this] { WashHand(); });
}

void HandWashing::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
  ActionButton->gameObject().SetActive(false);
  ActionButton->RemoveAllListeners();
}

void HandWashing::WashHand() {
  if (done_) return;
  StepHint::Done(gameObject());
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  activity::ModelAnimator(*mainModel).SetLayerWeight(kTaskLayer, 1.0f);
  GM->HideGameGUI();
  for (const auto& item : OnItems) item->SetActive(true);
  GameManager::Entry(OnItems, 2, "OnItems").SetActive(false);
  activity::PlayOnce(gameObject(), ActionSound);
  GM->Invoke("ImageFade", kFadeAt);
  Invoke("AfterFade", kAfterFadeAt);
  activity::HideMarkerChildren(gameObject());
}

void HandWashing::AfterFade() {
  done_ = true;
  activity::ModelAnimator(*mainModel).SetLayerWeight(kTaskLayer, 0.0f);
  for (const auto& item : OffItems) item->SetActive(false);
  GameManager::Entry(OnItems, 2, "OnItems").SetActive(true);
  NextParticle->SetActive(true);
  GM->ShowGameGUI();
  platform::Destroy(gameObject(), kRemoveAfter);
}

GAME_REGISTER(HandWashing) {
  type.Field("GM", &HandWashing::GM)
      .Field("ActionButton", &HandWashing::ActionButton)
      .Field("Player", &HandWashing::Player)
      .Field("mainModel", &HandWashing::mainModel)
      .Field("NextParticle", &HandWashing::NextParticle)
      .Field("OnItems", &HandWashing::OnItems)
      .Field("OffItems", &HandWashing::OffItems)
      .Field("ActionSound", &HandWashing::ActionSound)
      .Op("WashHand", &HandWashing::WashHand)
      .Op("AfterFade", &HandWashing::AfterFade);
}

}  // namespace game
