// Fingerprint test: entry (at once, or through the action button), the test, the panels.
#include "missions/FingerPrintMatching.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "missions/TriggerScript.h"
#include "platform/packages/Minimap.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

constexpr int kMarkerChildren = 3;
constexpr float kFadeDelay = 1.0f;

}  // namespace

void FingerPrintMatching::OnTriggerEnter(platform::Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  Player = &entering;
  if (!ActionButton) {
    CheckPointTask();
    return;
  }
  ActionButton->gameObject().SetActive(true);
  // One more handler on every entry, none ever taken off, and the button stays up when
  // she walks away: a later press runs the test once for each entry.
  ActionButton->AddListener(*this, [this] { CheckPointTask(); });
}

void FingerPrintMatching::CheckPointTask() {
  GM->HideGameGUI();
  for (int c = 0; c < kMarkerChildren; ++c) {
    if (c >= gameObject().childCount()) {
      throw std::out_of_range("fingerprint station '" + Describe(gameObject()) + "' has no marker child " +
                              std::to_string(c));
    }
    gameObject().children()[static_cast<size_t>(c)]->SetActive(false);
  }
  auto* marker = GetComponent<platform::MapMarker>();
  if (marker == nullptr) throw std::runtime_error("fingerprint station '" + Describe(gameObject()) + "' has no MapMarker");
  marker->Hide();
  GM->Invoke("ImageFade", kFadeDelay);
  GameObject& model = *mainModel;
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  animator->Play(ActionAnim.name);
  MainPanel->gameObject().SetActive(true);
}

void FingerPrintMatching::FinishPrinting() {
  MainPanel->gameObject().SetActive(false);
  MainPanel1->gameObject().SetActive(true);
}

void FingerPrintMatching::FininshSuccess() {
  auto* sequence = GM->GetComponent<TriggerScript>();
  if (sequence == nullptr) throw std::runtime_error("the hub's object has no TriggerScript");
  sequence->StayinParking();
  MainPanel1->gameObject().SetActive(false);
}

// The test itself is private to the station but bindable by name, like a checkpoint's.
struct FingerPrintMatchingRegistration {
  static void AddPrivate(platform::TypeBuilder<FingerPrintMatching>& type) {
    type.Op("CheckPointTask", &FingerPrintMatching::CheckPointTask);
  }
};

GAME_REGISTER(FingerPrintMatching) {
  type.Field("GM", &FingerPrintMatching::GM)
      .Field("Player", &FingerPrintMatching::Player)
      .Field("mainModel", &FingerPrintMatching::mainModel)
      .Field("ActionAnim", &FingerPrintMatching::ActionAnim)
      .Field("ActionButton", &FingerPrintMatching::ActionButton)
      .Field("MainPanel", &FingerPrintMatching::MainPanel)
      .Field("MainPanel1", &FingerPrintMatching::MainPanel1)
      .Field("EatSound", &FingerPrintMatching::EatSound)
      .Op("FinishPrinting", &FingerPrintMatching::FinishPrinting)
      .Op("FininshSuccess", &FingerPrintMatching::FininshSuccess);
  FingerPrintMatchingRegistration::AddPrivate(type);
}

}  // namespace game
