#include "missions/QuestGame.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "missions/TriggerScript.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {
// Level 4 brings its third enemy (entry 2 of its list) in when one enemy is left.
constexpr int kReinforcedLevel = 4;
constexpr size_t kReinforcement = 2;
}  // namespace

void QuestGame::Start() {
  auto* hub = GetComponent<GameManager>();
  if (hub == nullptr) throw std::runtime_error("QuestGame needs the GameManager on its own object");
  LevelID = hub->ID;
  if (LevelID < 0 || static_cast<size_t>(LevelID) >= QID.size()) {
    throw std::out_of_range("QID has no entry " + std::to_string(LevelID));
  }
  value = static_cast<int>(QID[static_cast<size_t>(LevelID)].Enemies.size());
}

void QuestGame::RemaningEnemies() {
  --value;
  if (value == 1 && LevelID == kReinforcedLevel) {
    const std::vector<platform::Ref<platform::GameObject>>& enemies = QID.at(kReinforcedLevel).Enemies;
    if (enemies.size() <= kReinforcement) throw std::out_of_range("QID entry 4 has no third enemy");
    enemies[kReinforcement]->SetActive(true);
  }
  if (value <= 0) {
    auto* success = GetComponent<TriggerScript>();
    if (success == nullptr) throw std::runtime_error("QuestGame needs the TriggerScript on its own object");
    success->StayinParking();
    platform::Log("All enemies Dead");
  } else {
    platform::Log("Remaning Enemies" + std::to_string(value));
  }
}

GAME_REGISTER(QuestID) { type.Field("Enemies", &QuestID::Enemies); }

GAME_REGISTER(QuestGame) {
  type.Field("LevelID", &QuestGame::LevelID)
      .Field("QID", &QuestGame::QID)
      .Field("value", &QuestGame::value)
      .Op("RemaningEnemies", &QuestGame::RemaningEnemies);
}

}  // namespace game
