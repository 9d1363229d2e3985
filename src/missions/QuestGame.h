// The fight quest: counts the enemies of the current level that are still standing. Each
// enemy's death calls RemaningEnemies on the hub's QuestGame; when the count reaches 0 the
// level is won through the hub's TriggerScript. It runs in every level, also in levels
// without enemies, so the content gives one QID entry per level ID.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace game {

// The enemies of one level, in a fixed order.
struct QuestID {
  GAME_RECORD(QuestID)
  std::vector<platform::Ref<platform::GameObject>> Enemies;
};

class QuestGame final : public platform::Component {
  GAME_COMPONENT(QuestGame)

  // Copied from the hub's level ID at start-up.
  int LevelID = 0;
  // The enemies of each level, indexed by level ID.
  std::vector<QuestID> QID;
  // Enemies of the current level still standing.
  int value = 0;

  // One enemy of the current level is down. A level with a late enemy (LevelTable: level
  // 4's third) brings it in when one is left; at 0 (and at every later call) the level's
  // success sequence runs.
  void RemaningEnemies();

  // Takes the level ID from the GameManager on this object and counts that level's
  // enemies. The GameManager comes before this component on the hub, so its start-up has
  // already read the stored level.
  void Start() override;
};

}  // namespace game
