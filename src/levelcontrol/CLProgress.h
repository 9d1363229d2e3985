// Advances the saved progress when a level is completed or replayed: the current level
// (under the key it is given) and the highest opened level ("SavedLevel"), which only
// ever rises.
#pragma once

#include <string>

#include "platform/Runtime.h"

namespace game {

// Settings keys of the saved progress.
inline constexpr const char* kLevelKey = "Level";
inline constexpr const char* kSavedLevelKey = "SavedLevel";
inline constexpr const char* kTotalMoneyKey = "TotalMoney";

class CLProgress final : public platform::Component {
  GAME_COMPONENT(CLProgress)

  // Stores currentLevel + 1 under `key` (the largest int stays the largest int) and
  // raises "SavedLevel" to it when it is higher, logging "Proceed to Level <n>".
  void UpdateLevel(const std::string& key, int currentLevel);
};

}  // namespace game
