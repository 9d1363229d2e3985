/*
 * Turns the stored highest opened level into the state of the level buttons, and a press into a
 * stored choice and a scene change. Start sets the buttons up once, while LevelSelect reads the
 * store again instead of trusting levelID. The choice goes under its own key, so picking an old
 * level does not lower the highest opened one.
 */
#include "frontend/CLManager.h"

#include "levelcontrol/LevelTable.h"
#include "platform/scene/Registration.h"
#include "platform/services/SettingsStore.h"

namespace game {

namespace {
constexpr const char* kSavedLevelKey = "SavedLevel";
}  // namespace

GAME_REGISTER(CLManager) {
  type.Field("levelID", &CLManager::levelID)
      .Field("levelIcons", &CLManager::levelIcons)
      .Field("lockImage", &CLManager::lockImage)
      .Field("levelCanvas", &CLManager::levelCanvas)
      .Field("clicksound", &CLManager::clicksound)
      .Op("LevelSelect", &CLManager::LevelSelect)
      .Op("ButtonClick", &CLManager::ButtonClick);
}

void CLManager::Start() {
  platform::Time::SetTimeScale(1);
  platform::SettingsStore& store = platform::SettingsStore::Current();
  levelID = store.GetInt(kSavedLevelKey);
  platform::GameObject& buttons = *levelCanvas;
  for (int i = 0; i < buttons.childCount(); ++i) {
    platform::GameObject* button = buttons.GetChild(i);
    auto* image = button->GetComponent<platform::Image>();
    auto* clickable = button->GetComponent<platform::Button>();
    // Inclusive: with 3 stored, buttons 0 to 3 open and button 4 is locked.
    const bool open = store.GetInt(kSavedLevelKey) >= i;
    if (clickable != nullptr) clickable->interactable = open;
    if (image == nullptr) continue;
    if (!open) {
      image->sprite = lockImage;
    } else if (static_cast<size_t>(i) < levelIcons.size()) {
      image->sprite = levelIcons[static_cast<size_t>(i)];
    } else {
      // The button stays clickable and keeps the sprite it had.
      platform::LogError("CLManager: no level icon for button " + std::to_string(i));
    }
  }
  // Only levels whose row says so get the marker (a damaged store's negative level, or 35
  // after the last level, has none).
  if (LevelAt(levelID).selectorMarker && levelID < buttons.childCount()) {
    // The bound above keeps this child in range: with 10 buttons, a levelID of 10 gets no marker.
    platform::GameObject* marker = buttons.GetChild(levelID)->GetChild(0);
    if (marker != nullptr) marker->SetActive(true);
  }
}

void CLManager::Update() {
  if (platform::Input::GetKey("Escape")) world().LoadScene("MainMenu");
}

void CLManager::LevelSelect(int selectedLevel) {
  ButtonClick();
  platform::SettingsStore& store = platform::SettingsStore::Current();
  // A negative level passes this test (0 < -1 is false), hence the separate check below.
  if (store.GetInt(kSavedLevelKey) < selectedLevel) {
    platform::Log("Level is Locked");
    return;
  }
  // The hub indexes its level table with the stored level: never store one below 0.
  if (selectedLevel < 0) {
    platform::LogError("CLManager: no level " + std::to_string(selectedLevel));
    return;
  }
  // Stored before the load is requested, so the next scene finds the new choice.
  store.SetInt(levelKey, selectedLevel);
  world().LoadScene("Loading");
}

void CLManager::ButtonClick() {
  if (auto* source = GetComponent<platform::AudioSource>()) source->PlayOneShot(clicksound, 0.8f);
}

}  // namespace game
