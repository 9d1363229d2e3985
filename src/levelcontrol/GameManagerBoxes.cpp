// The hub's play screen: info, pause, success and failed boxes, the level outcome, the
// success camera, the car's brake and siren, the click sound and the ad calls.
//
// The ad manager lives in its own scene object that survives scene loads; when it is not
// there (a test scene, a build without ads) every ad step is skipped and the boxes work
// on: the game must not stop because the ads are missing.
#include <stdexcept>

#include "ads/AdsManager.h"
#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "levelcontrol/PlayerActive.h"

namespace game {

using platform::GameObject;

namespace {

// Runs `step` on the ad manager when there is one.
template <class F>
void WithAds(F&& step) {
  if (AdsManager* ads = AdsManager::instance.Get()) step(*ads);
}

CLProgress& ProgressOf(const GameManager& hub) {
  auto* progress = hub.GetComponent<CLProgress>();
  if (progress == nullptr) throw std::runtime_error("the hub's object has no CLProgress");
  return *progress;
}

}  // namespace

// --- Helpers -------------------------------------------------------------------------

void GameManager::PlaySound(const platform::AudioClip& clip, float volume) {
  auto* source = GetComponent<platform::AudioSource>();
  if (source == nullptr) {
    platform::LogError("GameManager on " + platform::Describe(gameObject()) + " has no AudioSource; sound " +
                  clip.name + " skipped");
    return;
  }
  source->PlayOneShot(clip, volume);
}

GameObject& GameManager::SuccessCamera() const {
  auto* active = GetComponent<PlayerActive>();
  if (active == nullptr) throw std::runtime_error("the hub's object has no PlayerActive");
  GameObject* camera = active->activeplayer->GetChild(0);
  if (camera == nullptr) throw std::runtime_error("the active player rig has no success camera (child 0)");
  return *camera;
}

platform::Rigidbody& GameManager::CarBody() const {
  auto* body = PlayerVehicle->GetComponent<platform::Rigidbody>();
  if (body == nullptr) throw std::runtime_error("PlayerVehicle has no Rigidbody");
  return *body;
}

platform::AudioSource& GameManager::CarAudio() const {
  auto* source = PlayerVehicle->GetComponent<platform::AudioSource>();
  if (source == nullptr) throw std::runtime_error("PlayerVehicle has no AudioSource");
  return *source;
}

void GameManager::ButtonClickSound() { PlaySound(ButtonSound, 0.1f); }

// --- Info, pause and leaving ---------------------------------------------------------

void GameManager::ShowInfoBox() {
  MainCamera->gameObject().SetActive(true);
  CutSceneCam->gameObject().SetActive(false);
  InfoBox->gameObject().SetActive(true);
  popupback->gameObject().SetActive(true);
}

void GameManager::HideInfoBox() {
  InfoBox->gameObject().SetActive(false);
  popupback->gameObject().SetActive(false);
}

void GameManager::InfoOK() {
  platform::Time::SetTimeScale(1);
  ButtonClickSound();
  HideInfoBox();
  ShowCanvas();
}

void GameManager::Pause() {
  ButtonClickSound();
  WithAds([](AdsManager& ads) { ads.Restart(); });
  popupback->gameObject().SetActive(true);
  PauseBox->gameObject().SetActive(true);
  HideCanvas();
  platform::Time::SetTimeScale(0);
}

void GameManager::Resume() {
  platform::Time::SetTimeScale(1);
  ButtonClickSound();
  PauseBox->gameObject().SetActive(false);
  popupback->gameObject().SetActive(false);
  ShowCanvas();
  platform::Time::SetTimeScale(1);
}

void GameManager::Restart() {
  WithAds([](AdsManager& ads) { ads.Restart(); });
  ButtonClickSound();
  world().LoadScene("MainScene");
}

void GameManager::Home() {
  WithAds([](AdsManager& ads) { ads.Home(); });
  ButtonClickSound();
  world().LoadScene("MainMenu");
}

// --- Level outcome -------------------------------------------------------------------

void GameManager::LevelComplete() { LevelUP(); }

void GameManager::LevelUP() { ProgressOf(*this).UpdateLevel(key, ID); }

void GameManager::OnSuccessCam() {
  SuccessCamera().SetActive(true);
  MainCamera->gameObject().SetActive(false);
  HideCanvas();
}

void GameManager::OffSuccessCam() {
  SuccessCamera().SetActive(false);
  MainCamera->gameObject().SetActive(true);
}

void GameManager::ShowSuccessBox() {
  popupback->gameObject().SetActive(true);
  if (LevelAt(ID).isFinal) {
    FinalPopup->gameObject().SetActive(true);
  } else {
    SuccessBox->gameObject().SetActive(true);
    BannerPanel->gameObject().SetActive(true);
  }
  HideCanvas();
  WithAds([](AdsManager& ads) { ads.ShowSuccessBanner(); });
  Invoke("AdsCode", 1.5f);
}

void GameManager::AdsCode() {
  WithAds([](AdsManager& ads) { ads.Advertisement2(); });
}

void GameManager::SuccessNext() {
  // The stored current level is already the next one: progress is recorded before the
  // success box opens.
  world().LoadScene(LevelAt(ID).isFinal ? "LevelSelector" : "Loading");
}

void GameManager::SuccessRestart() {
  ButtonClickSound();
  WithAds([](AdsManager& ads) { ads.Restart(); });
  // Completing stored ID + 1; storing (ID - 1) + 1 makes this level current again.
  ProgressOf(*this).UpdateLevel(key, ID - 1);
  world().LoadScene("MainScene");
}

void GameManager::ShowFailedBox() {
  PlaySound(FailSound, 1.0f);
  Invoke("FailedBox1", 3.0f);
}

void GameManager::FailedBox1() {
  FailedBox->gameObject().SetActive(true);
  HideCanvas();
}

void GameManager::SkipWindow() {
  // The image component's own flag, not the panel's active state.
  if (FailedBox->enabled()) FailedBox->gameObject().SetActive(false);
  HideCanvas();
  CarCanvas->SetEnabled(false);
}

void GameManager::SkipYes() { ButtonClickSound(); }

void GameManager::SkipNO() {
  ButtonClickSound();
  ShowFailedBox();
}

void GameManager::RateUs() {
  ButtonClickSound();
  RateBox->gameObject().SetActive(false);
}

void GameManager::NoRate() {
  ButtonClickSound();
  RateBox->gameObject().SetActive(false);
}

// --- Car and siren -------------------------------------------------------------------

void GameManager::FreezPlayerCar() {
  CarBody().drag = 5.0f;  // coasts to a stop rather than halting dead
  CarAudio().Stop();
}

void GameManager::UnFreezPlayerCar() { CarBody().drag = 0.0f; }

void GameManager::ChnagePoliceSiren() {
  if (SirenValue != 0) {
    SirenValue = 0;
    CarAudio().SetEnabled(false);
  } else {
    SirenValue = 1;
    CarAudio().SetEnabled(true);
  }
}

// --- Banners -------------------------------------------------------------------------

void GameManager::ShowWinBanner() {
  WithAds([](AdsManager& ads) {
    if (ads.SuccessBanner) ads.SuccessBanner->Show();
  });
}

void GameManager::HideBanner() {
  WithAds([](AdsManager& ads) {
    if (ads.bannerView) ads.bannerView->Hide();
  });
}

void GameManager::OnDestroy() {
  WithAds([](AdsManager& ads) {
    if (ads.SuccessBanner) ads.SuccessBanner->Hide();
    if (ads.bannerView) ads.bannerView->Show();
  });
}

}  // namespace game
