/*
 * Drives the menu screen by switching prompt canvases on and off and locking the main canvas
 * behind them through its CanvasGroup. Buttons reach the operations by their registered names,
 * while Update polls the back key and calls the same operations, so both routes leave the same
 * state. Each prompt that locks the main canvas relies on its closing operation to unlock it.
 * Steps that need the ad manager are skipped when its instance reference is empty.
 */
#include "frontend/MainMenu.h"

#include "ads/AdsManager.h"
#include "platform/scene/Registration.h"
#include "platform/services/SettingsStore.h"

namespace game {

GAME_REGISTER(MainMenu) {
  type.Field("MainCanvas", &MainMenu::MainCanvas)
      .Field("ExitCanvas", &MainMenu::ExitCanvas)
      .Field("LoadingAfterMenu", &MainMenu::LoadingAfterMenu)
      .Field("ButonClick", &MainMenu::ButonClick)
      .Field("NotAvailablePopup", &MainMenu::NotAvailablePopup)
      .Field("playButton", &MainMenu::playButton)
      .Field("ResetCanvas", &MainMenu::ResetCanvas)
      .Op("ShowExitCanvas", &MainMenu::ShowExitCanvas)
      .Op("NOExit", &MainMenu::NOExit)
      .Op("YesExit", &MainMenu::YesExit)
      .Op("PlayLevel", &MainMenu::PlayLevel)
      .Op("Reset", &MainMenu::Reset)
      .Op("AskReset", &MainMenu::AskReset)
      .Op("NOReset", &MainMenu::NOReset)
      .Op("YesReset", &MainMenu::YesReset)
      .Op("RateUS", &MainMenu::RateUS)
      .Op("MoreGames", &MainMenu::MoreGames)
      .Op("Notavailablepopup", &MainMenu::Notavailablepopup)
      .Op("ButtonClickSound", &MainMenu::ButtonClickSound);
}

// The time scale survives scene loads, and leaving a paused level through GameManager::Home
// arrives here with it still at 0.
void MainMenu::Start() { platform::Time::SetTimeScale(1); }

void MainMenu::Update() {
  const bool back = platform::Input::GetKey("Escape");
  // Closing the reset prompt in frame 1 with the key held through frame 10 keeps the flag set;
  // frame 11 clears it and still returns, so the exit prompt can open from frame 12.
  if (backKeyUsed_) {
    backKeyUsed_ = back;
    return;
  }
  if (ResetPromptShown()) {
    if (back) {
      NOReset();
      backKeyUsed_ = true;
    }
    // Returns even without the key, so the exit prompt can't open from here over the reset prompt.
    return;
  }
  if (back && !ExitCanvas->gameObject().activeSelf()) ShowExitCanvas();
}

void MainMenu::ShowExitCanvas() {
  ButtonClickSound();
  ExitCanvas->gameObject().SetActive(true);
  SetMainCanvasInteractable(false);
}

void MainMenu::NOExit() {
  ButtonClickSound();
  ExitCanvas->gameObject().SetActive(false);
  SetMainCanvasInteractable(true);
}

void MainMenu::YesExit() {
  ButtonClickSound();
  world().Quit();
}

void MainMenu::PlayLevel() {
  ButtonClickSound();
  // Scheduled on the manager itself: it survives the scene change this panel starts.
  if (AdsManager* ads = AdsManager::instance.Get()) ads->Invoke("GameStart", 0.75f);
  LoadingAfterMenu->SetActive(true);
}

void MainMenu::Reset() {
  ButtonClickSound();
  platform::SettingsStore::Current().DeleteAll();
}

void MainMenu::AskReset() {
  if (!ResetCanvas) {
    Reset();
    return;
  }
  ButtonClickSound();
  ResetCanvas->gameObject().SetActive(true);
  SetMainCanvasInteractable(false);
}

void MainMenu::NOReset() {
  ButtonClickSound();
  if (ResetCanvas) ResetCanvas->gameObject().SetActive(false);
  SetMainCanvasInteractable(true);
}

void MainMenu::YesReset() {
  if (ResetCanvas) ResetCanvas->gameObject().SetActive(false);
  SetMainCanvasInteractable(true);
  // Reset plays the click itself; another here would sound it twice.
  Reset();
}

void MainMenu::RateUS() {
  ButtonClickSound();
  if (AdsManager* ads = AdsManager::instance.Get()) ads->RateUs();
}

void MainMenu::MoreGames() {
  if (AdsManager* ads = AdsManager::instance.Get()) ads->MoreGames();
}

void MainMenu::Notavailablepopup() { NotAvailablePopup->gameObject().SetActive(false); }

void MainMenu::ButtonClickSound() {
  if (auto* source = GetComponent<platform::AudioSource>()) source->PlayOneShot(ButonClick, 0.1f);
}

platform::Routine MainMenu::playWait() {
  co_await platform::WaitSeconds{3.0f};
  playButton->SetActive(true);
}

bool MainMenu::ResetPromptShown() const { return ResetCanvas && ResetCanvas->gameObject().activeSelf(); }

void MainMenu::SetMainCanvasInteractable(bool interactable) {
  auto* group = MainCanvas->gameObject().GetComponent<platform::CanvasGroup>();
  // Without the group only the lock is lost: the error is logged and the caller carries on, so
  // YesReset still erases.
  if (group == nullptr) {
    platform::LogError("MainMenu: the main canvas '" + MainCanvas->gameObject().name() + "' has no CanvasGroup");
    return;
  }
  group->interactable = interactable;
}

}  // namespace game
