/*
 * Keeps a running count of the current level's enemies and ends the level when it runs out. Start
 * has to come before the first RemaningEnemies, since it sets both the row and the count. Each
 * call then lowers the count, may switch on a held-back enemy, and at zero hands over to the
 * TriggerScript on the same object.
 */
#include "missions/QuestGame.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "missions/TriggerScript.h"
#include "platform/scene/Registration.h"

namespace game {

void QuestGame::Start() {
  auto* hub = GetComponent<GameManager>();
  if (hub == nullptr) throw std::runtime_error("QuestGame needs the GameManager on its own object");
  LevelID = hub->ID;
  // The sign is tested first because a negative ID cast to size_t would become a huge index.
  if (LevelID < 0 || static_cast<size_t>(LevelID) >= QID.size()) {
    throw std::out_of_range("QID has no entry " + std::to_string(LevelID));
  }
  value = static_cast<int>(QID[static_cast<size_t>(LevelID)].Enemies.size());
}

void QuestGame::RemaningEnemies() {
  --value;
  // A level whose row names a late enemy (level 4's third thug) brings it in when one is left.
  const int late = LevelAt(LevelID).lateEnemy;
  // The late enemy is part of the count from the start: with three listed and late index 2, the
  // second death takes the count from 2 to 1 and switches on the third.
  if (value == 1 && late != kNoLateEnemy) {
    const std::vector<platform::Ref<platform::GameObject>>& enemies = QID.at(static_cast<size_t>(LevelID)).Enemies;
    if (enemies.size() <= static_cast<size_t>(late)) {
      throw std::out_of_range("QID entry " + std::to_string(LevelID) + " has no enemy " + std::to_string(late));
    }
    enemies[static_cast<size_t>(late)]->SetActive(true);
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
