#include "levelcontrol/CLProgress.h"

#include <climits>
#include <string>

#include "platform/scene/Registration.h"
#include "platform/services/SettingsStore.h"

namespace game {

void CLProgress::UpdateLevel(const std::string& key, int currentLevel) {
  platform::SettingsStore& store = platform::SettingsStore::Current();
  // Saturates: the largest int has no next level to wrap round to.
  const int next = currentLevel == INT_MAX ? INT_MAX : currentLevel + 1;
  store.SetInt(key, next);
  const int stored = store.GetInt(key);
  if (stored > store.GetInt(kSavedLevelKey)) {
    store.SetInt(kSavedLevelKey, store.GetInt(key));
    platform::Log("Proceed to Level " + std::to_string(store.GetInt(key)));
  }
}

// No fields; UpdateLevel takes two arguments and is called from code only.
GAME_REGISTER(CLProgress) {}

}  // namespace game
