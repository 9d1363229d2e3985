// The hub's level start, on-screen controls, per-frame keys and fades. The boxes, the
// level outcome, the car and the ads are in GameManagerBoxes.cpp.
//
// Level-indexed lists are content contracts: an index the list does not hold aborts the
// current callback with one logged error (like an empty required reference) instead of
// reading past the list. The stored current level is brought into the table before it is
// used, so ID always names a row.
#include "levelcontrol/GameManager.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/LevelTable.h"
#include "levelcontrol/PlayerActive.h"
#include "missions/PickCheckPoint.h"
#include "missions/ThiefCatch.h"
#include "platform/packages/FollowCamera.h"
#include "platform/scene/Registration.h"
#include "platform/services/SettingsStore.h"

namespace game {

using platform::GameObject;

// --- Level start ---------------------------------------------------------------------

void GameManager::Start() {
  Instance = this;
  // The family catch counts within one play of the scene: a restart or a new visit needs
  // all three catches again.
  ThiefCatch::familymembers = 0;
  // The time scale survives scene loads: a restart from the pause box arrives at 0.
  platform::Time::SetTimeScale(1);
  const int stored = platform::SettingsStore::Current().GetInt(key);
  ID = ClampToLevel(stored);
  if (ID != stored) {
    platform::LogWarning("Stored level " + std::to_string(stored) + " is not a level; starting level " +
                  std::to_string(ID));
  }
  for (const auto& level : Levels) level->SetActive(false);
  PlayerPosiTion();
  LoadLevel();
  HideCanvas();
  ChangeModel();
}

void GameManager::PlayerPosiTion() {
  const GameObject& spawn = Entry(PlayerSpawnPosition, ID, "PlayerSpawnPosition");
  Player->SetPosition(spawn.position());
  Player->SetRotation(spawn.rotation());
  const int slot = CarSlotFor(ID);
  if (slot == kNoCarSlot) return;
  const GameObject& start = Entry(CarStartPosition, slot, "CarStartPosition");
  PlayerVehicle->SetActive(true);
  PlayerVehicle->SetPosition(start.position());
  PlayerVehicle->SetRotation(start.rotation());
  // A car put back at its slot mid-level stands there rather than driving on.
  if (auto* body = PlayerVehicle->GetComponent<platform::Rigidbody>()) body->velocity = {};
}

void GameManager::LoadLevel() {
  if (!IsLevelId(ID)) return;
  const LevelInfo& level = LevelAt(ID);
  Entry(Levels, ID, "Levels").SetActive(true);
  InfoText->text = std::string(level.missionText);
  if (level.envPiece != kNoEnvPiece) Entry(OffEnvObjects, level.envPiece, "OffEnvObjects").SetActive(true);
  if (level.tunesFollowCamera) {
    auto* follow = MainCamera->gameObject().GetComponent<platform::FollowCamera>();
    if (follow == nullptr) throw std::runtime_error("MainCamera's object has no FollowCamera");
    follow->targetHeight = kTunedTargetHeight;
    follow->distance = kTunedDistance;
  }
}

void GameManager::ChangeModel() {
  auto* active = GetComponent<PlayerActive>();
  if (active == nullptr) throw std::runtime_error("the hub's object has no PlayerActive");
  const int model = ModelFor(ID);
  Entry(active->PlayerModels, model, "PlayerModels").SetActive(true);
  active->ChangeModel(model);
}

// --- On-screen controls --------------------------------------------------------------

GameObject& GameManager::LevelButtonSet() const { return Entry(CfppButtons, ButtonSetFor(ID), "CfppButtons"); }

void GameManager::ShowCanvas() {
  ButonsCanvas->gameObject().SetActive(true);
  ShowGameGUI();
}

void GameManager::HideCanvas() {
  ButonsCanvas->gameObject().SetActive(false);
  HideGameGUI();
}

void GameManager::ShowGameGUI() {
  // Not while driving: the player on foot is switched off in the car.
  if (!Player->activeInHierarchy()) return;
  Joystick->SetActive(true);
  LevelButtonSet().SetActive(true);
}

void GameManager::HideGameGUI() {
  Joystick->SetActive(false);
  LevelButtonSet().SetActive(false);
}

// --- Keys ----------------------------------------------------------------------------

void GameManager::Update() {
  // The back key only shows the pause box: the game runs on behind it.
  if (platform::Input::GetKey("Escape") && !PauseBox->gameObject().activeSelf()) {
    PauseBox->gameObject().SetActive(true);
  }
  if (platform::Input::GetKey("N")) world().LoadScene("LevelSelector");
}

// --- Fades ---------------------------------------------------------------------------

void GameManager::ImageFade() { StartRoutine(fading()); }

platform::CanvasGroup& GameManager::FadeGroup() const {
  auto* group = FadeCutSceneImage->gameObject().GetComponent<platform::CanvasGroup>();
  if (group == nullptr) throw std::runtime_error("FadeCutSceneImage's object has no CanvasGroup");
  return *group;
}

// One ramp up to full cover from opacity 0 and one back down from 1, the same steps each way
// around the hold. The steps are fixed, not timed: a 0.005 s wait ends on the next frame
// below 200 frames per second, so each ramp takes 21 frames. The cover is looked up again
// after every wait because it may have gone meanwhile, and switched on again at the
// start of each ramp.
platform::Routine GameManager::fading() {
  struct Ramp {
    float from;
    float step;
    float holdAfter;
  };
  static constexpr Ramp kRamps[] = {{0.0f, kFadeStep, kFadeHold}, {1.0f, -kFadeStep, 0.0f}};
  for (const Ramp& ramp : kRamps) {
    FadeCutSceneImage->gameObject().SetActive(true);
    FadeGroup().alpha = ramp.from;
    for (int counter = 0; counter < kFadeSteps; ++counter) {
      FadeGroup().alpha += ramp.step;
      co_await platform::WaitSeconds{kFadeStepWait};
    }
    if (ramp.holdAfter > 0.0f) co_await platform::WaitSeconds{ramp.holdAfter};
  }
  FadeCutSceneImage->gameObject().SetActive(false);
}

// --- Dialogue ------------------------------------------------------------------------

void GameManager::DialogueCheck() {
  ButtonClickSound();
  GameObject* stop = TriggerParticle.Get();
  // A stop that ended its conversation this frame is already gone for its next line.
  if (stop == nullptr || stop->IsBeingDestroyed()) return;
  auto* dialogue = stop->GetComponent<PickCheckPoint>();
  if (dialogue == nullptr) return;
  dialogue->NextDialogue();
}

void GameManager::FadeImageOn() { FadeImage->gameObject().SetActive(true); }
void GameManager::FadeImageFalse() { FadeImage->gameObject().SetActive(false); }

// --- Registry ------------------------------------------------------------------------

// Registers the private operations that scene content may bind by name.
struct GameManagerRegistration {
  static void AddPrivate(platform::TypeBuilder<GameManager>& type) {
    type.Op("ChangeModel", &GameManager::ChangeModel)
        .Op("ShowWinBanner", &GameManager::ShowWinBanner)
        .Op("HideBanner", &GameManager::HideBanner);
  }
};

GAME_REGISTER(GameManager) {
  type.Field("ID", &GameManager::ID)
      .Field("SirenValue", &GameManager::SirenValue)
      .Field("Levels", &GameManager::Levels)
      .Field("PlayerSpawnPosition", &GameManager::PlayerSpawnPosition)
      .Field("CfppButtons", &GameManager::CfppButtons)
      .Field("CarStartPosition", &GameManager::CarStartPosition)
      .Field("OffEnvObjects", &GameManager::OffEnvObjects)
      .Field("Player", &GameManager::Player)
      .Field("PlayerVehicle", &GameManager::PlayerVehicle)
      .Field("Joystick", &GameManager::Joystick)
      .Field("TrackPad", &GameManager::TrackPad)
      .Field("TriggerParticle", &GameManager::TriggerParticle)
      .Field("MainCamera", &GameManager::MainCamera)
      .Field("CarCamera", &GameManager::CarCamera)
      .Field("CutSceneCam", &GameManager::CutSceneCam)
      .Field("SuccessBox", &GameManager::SuccessBox)
      .Field("FailedBox", &GameManager::FailedBox)
      .Field("PauseBox", &GameManager::PauseBox)
      .Field("RateBox", &GameManager::RateBox)
      .Field("InfoBox", &GameManager::InfoBox)
      .Field("MiniMap", &GameManager::MiniMap)
      .Field("FadeImage", &GameManager::FadeImage)
      .Field("FadeCutSceneImage", &GameManager::FadeCutSceneImage)
      .Field("popupback", &GameManager::popupback)
      .Field("FinalPopup", &GameManager::FinalPopup)
      .Field("BannerPanel", &GameManager::BannerPanel)
      .Field("FadeWalaText", &GameManager::FadeWalaText)
      .Field("InfoText", &GameManager::InfoText)
      .Field("CarCanvas", &GameManager::CarCanvas)
      .Field("ButonsCanvas", &GameManager::ButonsCanvas)
      .Field("CarIn", &GameManager::CarIn)
      .Field("CarOut", &GameManager::CarOut)
      .Field("SirenButton", &GameManager::SirenButton)
      .Field("ButtonSound", &GameManager::ButtonSound)
      .Field("FailSound", &GameManager::FailSound)
      .Op("PlayerPosiTion", &GameManager::PlayerPosiTion)
      .Op("LoadLevel", &GameManager::LoadLevel)
      .Op("ShowCanvas", &GameManager::ShowCanvas)
      .Op("HideCanvas", &GameManager::HideCanvas)
      .Op("ShowGameGUI", &GameManager::ShowGameGUI)
      .Op("HideGameGUI", &GameManager::HideGameGUI)
      .Op("ShowInfoBox", &GameManager::ShowInfoBox)
      .Op("HideInfoBox", &GameManager::HideInfoBox)
      .Op("InfoOK", &GameManager::InfoOK)
      .Op("Pause", &GameManager::Pause)
      .Op("Resume", &GameManager::Resume)
      .Op("Restart", &GameManager::Restart)
      .Op("Home", &GameManager::Home)
      .Op("LevelComplete", &GameManager::LevelComplete)
      .Op("LevelUP", &GameManager::LevelUP)
      .Op("OnSuccessCam", &GameManager::OnSuccessCam)
      .Op("OffSuccessCam", &GameManager::OffSuccessCam)
      .Op("ShowSuccessBox", &GameManager::ShowSuccessBox)
      .Op("AdsCode", &GameManager::AdsCode)
      .Op("SuccessNext", &GameManager::SuccessNext)
      .Op("SuccessRestart", &GameManager::SuccessRestart)
      .Op("ShowFailedBox", &GameManager::ShowFailedBox)
      .Op("FailedBox1", &GameManager::FailedBox1)
      .Op("SkipWindow", &GameManager::SkipWindow)
      .Op("SkipYes", &GameManager::SkipYes)
      .Op("SkipNO", &GameManager::SkipNO)
      .Op("RateUs", &GameManager::RateUs)
      .Op("NoRate", &GameManager::NoRate)
      .Op("FreezPlayerCar", &GameManager::FreezPlayerCar)
      .Op("UnFreezPlayerCar", &GameManager::UnFreezPlayerCar)
      .Op("ChnagePoliceSiren", &GameManager::ChnagePoliceSiren)
      .Op("ButtonClickSound", &GameManager::ButtonClickSound)
      .Op("DialogueCheck", &GameManager::DialogueCheck)
      .Op("ImageFade", &GameManager::ImageFade)
      .Op("FadeImageOn", &GameManager::FadeImageOn)
      .Op("FadeImageFalse", &GameManager::FadeImageFalse);
  GameManagerRegistration::AddPrivate(type);
}

}  // namespace game
