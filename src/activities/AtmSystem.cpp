// Cash machine: the volume offers the action button, the button opens the screen, and the
// keys walk the two pages. Nothing is checked but the PIN's length: its characters are
// compared with nothing and the amount is never tested.
//
// The action button's handler is added on every entry and never taken off, like the route
// checkpoints' quick actions: leaving and coming back before the press makes one press
// open the machine twice, which shows the same screen. Cancelling the PIN page shows the
// button again with the controls still hidden; the handler still there reopens it.
#include "activities/AtmSystem.h"

#include <string>

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {

constexpr size_t kPinLength = 4;
constexpr float kNoticeSeconds = 1.0f;

void RemoveLast(platform::InputField& field) {
  if (field.text.empty()) return;
  std::string text = field.text;
  text.pop_back();
  field.SetText(std::move(text));
}

}  // namespace

void AtmSystem::Start() {
  // The safe form of the PIN entry: masked on screen and in a scene dump.
  if (CodeField && CodeField->ParsedContentType() == platform::InputContentType::Standard) {
    CodeField->contentType = "pin";
  }
}

void AtmSystem::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  Player = &entering;
  entering.SetRotation(gameObject().rotation());
  if (!ActionButton) return;
  ActionButton->gameObject().SetActive(true);
  ActionButton->AddListener(*this, [this] { AtmTask(); });
}

void AtmSystem::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
  ActionButton->gameObject().SetActive(false);
}

void AtmSystem::AtmTask() {
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  ATMPanel->SetActive(true);
  GameManager::Instance->HideGameGUI();
}

// --- PIN page ------------------------------------------------------------------------

void AtmSystem::ButtonCode(int num) {
  GameManager::Instance->ButtonClickSound();
  platform::InputField& field = *CodeField;
  // A fifth digit is never added; the key still clicks.
  if (field.text.size() < kPinLength) field.SetText(field.text + std::to_string(num));
}

void AtmSystem::ClearButton() { RemoveLast(*CodeField); }

void AtmSystem::EnterButton() {
  if (CodeField->text.size() != kPinLength) {
    ErrorMessage->gameObject().SetActive(true);
    return;
  }
  // An earlier refusal stays on show: only the cancel key takes it away.
  StartWithDrawMoney();
  PinAccepted->SetActive(true);
  CodePanel->SetActive(false);
}

void AtmSystem::CancleButton() {
  ATMPanel->SetActive(false);
  CodeField->SetText("");
  ErrorMessage->gameObject().SetActive(false);
  ActionButton->gameObject().SetActive(true);
}

// --- Amount page ---------------------------------------------------------------------

void AtmSystem::ButtonMoneyCode(int num) {
  GameManager::Instance->ButtonClickSound();
  platform::InputField& field = *MoneyField;
  field.SetText(field.text + std::to_string(num));
}

void AtmSystem::ClearMoneyButton() { RemoveLast(*MoneyField); }

void AtmSystem::WithDrawEnterButton() {
  StartSuccessfullWithDraw();
  WithDrawMoneyPanel->SetActive(false);
  SuccessfulWidthraw->SetActive(true);
}

void AtmSystem::CancleMoneyButton() { MoneyField->SetText(""); }

// --- Routines ------------------------------------------------------------------------

platform::Routine AtmSystem::WithDrawMoney() {
  co_await platform::WaitSeconds{kNoticeSeconds};
  PinAccepted->SetActive(false);
  WithDrawMoneyPanel->SetActive(true);
}

platform::Routine AtmSystem::SuccessfullWithDraw() {
  co_await platform::WaitSeconds{kNoticeSeconds};
  SuccessfulWidthraw->SetActive(false);
  ATMPanel->SetActive(false);
  NextParticle->SetActive(true);
  GameManager::Instance->ShowGameGUI();
  for (const auto& item : OnItems) item->SetActive(true);
  for (const auto& item : OffItems) item->SetActive(false);
  platform::Destroy(gameObject());
}

void AtmSystem::StartWithDrawMoney() { StartRoutine(WithDrawMoney()); }

void AtmSystem::StartSuccessfullWithDraw() { StartRoutine(SuccessfullWithDraw()); }

GAME_REGISTER(AtmSystem) {
  type.Field("NextParticle", &AtmSystem::NextParticle)
      .Field("Player", &AtmSystem::Player)
      .Field("OnItems", &AtmSystem::OnItems)
      .Field("OffItems", &AtmSystem::OffItems)
      .Field("ActionButton", &AtmSystem::ActionButton)
      .Field("ATMPanel", &AtmSystem::ATMPanel)
      .Field("CodePanel", &AtmSystem::CodePanel)
      .Field("PinAccepted", &AtmSystem::PinAccepted)
      .Field("WithDrawMoneyPanel", &AtmSystem::WithDrawMoneyPanel)
      .Field("SuccessfulWidthraw", &AtmSystem::SuccessfulWidthraw)
      .Field("CodeField", &AtmSystem::CodeField)
      .Field("MoneyField", &AtmSystem::MoneyField)
      .Field("ErrorMessage", &AtmSystem::ErrorMessage)
      .Field("CodeSuccess", &AtmSystem::CodeSuccess)
      .Op("ButtonCode", &AtmSystem::ButtonCode)
      .Op("ClearButton", &AtmSystem::ClearButton)
      .Op("EnterButton", &AtmSystem::EnterButton)
      .Op("CancleButton", &AtmSystem::CancleButton)
      .Op("ButtonMoneyCode", &AtmSystem::ButtonMoneyCode)
      .Op("ClearMoneyButton", &AtmSystem::ClearMoneyButton)
      .Op("WithDrawEnterButton", &AtmSystem::WithDrawEnterButton)
      .Op("CancleMoneyButton", &AtmSystem::CancleMoneyButton)
      .Op("WithDrawMoney", &AtmSystem::StartWithDrawMoney)
      .Op("SuccessfullWithDraw", &AtmSystem::StartSuccessfullWithDraw);
}

}  // namespace game
