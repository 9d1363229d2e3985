// Saved progress: what completing and replaying a level leave under "Level" and
// "SavedLevel", the log line, saturation at the largest int, and the reset.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "platform/services/SettingsStore.h"
#include "support/GameplayFixture.h"
#include "support/LogLines.h"

namespace game {
namespace {

using platform::DebugLog;
using platform::SettingsStore;
using testing_support::TestWorld;

// One call of `UpdateLevel` and what it must leave. For example, with 10 saved and level 2
// completed, the next level is 3 and the saved one stays 10, so nothing is logged.
struct ProgressCase {
  const char* name;
  std::optional<int> savedBefore;  // empty: the key is absent
  int currentLevel;                // the argument of UpdateLevel
  int levelAfter;
  int savedAfter;
  std::optional<int> logged;       // the level in "Proceed to Level n", if any
};

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {
 protected:
  void SetUp() override {
    // Stored values could otherwise reach the next row, and the fresh-install row needs the saved
    // key to be absent, not merely zero.
    SettingsStore::Current().DeleteAll();
    progress = w.Make("hub").AddComponent<CLProgress>();
  }
  TestWorld w;
  CLProgress* progress = nullptr;
};

// The level key always takes the argument plus one, saturated at the largest int, even if that
// lowers it. The saved key takes the greater of its old value and that result, and the log line
// appears just when it rises.
TEST_P(ProgressTest, StoresTheNextLevelAndOnlyEverRaisesTheOpenedOne) {
  const ProgressCase c = GetParam();
  SettingsStore& store = SettingsStore::Current();
  if (c.savedBefore) store.SetInt(kSavedLevelKey, *c.savedBefore);
  progress->UpdateLevel(kLevelKey, c.currentLevel);
  EXPECT_EQ(store.GetInt(kLevelKey), c.levelAfter);
  EXPECT_EQ(store.GetInt(kSavedLevelKey), c.savedAfter);
  // The count uses the text without its number, so a line that names a wrong level is caught as
  // well.
  EXPECT_EQ(DebugLog::Get().Count("Proceed to Level "), c.logged ? 1 : 0);
  if (c.logged) {
    EXPECT_TRUE(testing_support::LoggedAt(platform::LogLevel::Info, "Proceed to Level " + std::to_string(*c.logged)));
  }
}

// A replay passes the played level minus one because the method adds one: 6 stores 7, and -1
// stores 0, which is how level 0 can be replayed.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgressTest,
    ::testing::Values(
        // Completing (current level = the level played).
        ProgressCase{"FirstLevelOnAFreshInstall", std::nullopt, 0, 1, 1, 1},
        ProgressCase{"CompletingTheHighestOpened", 5, 5, 6, 6, 6},
        ProgressCase{"CompletingAnOlderLevel", 10, 2, 3, 10, std::nullopt},
        ProgressCase{"CompletingTheLastLevel", 34, 34, 35, 35, 35},
        // Replaying from the success box (current level = the level played - 1).
        ProgressCase{"ReplayingLevel7AfterCompletingIt", 8, 6, 7, 8, std::nullopt},
        ProgressCase{"ReplayingLevel0", 1, -1, 0, 1, std::nullopt},
        // Saturation: no wrap round to the smallest int.
        ProgressCase{"LargestIntStaysLargest", 5, INT_MAX, INT_MAX, INT_MAX, INT_MAX}),
    [](const ::testing::TestParamInfo<ProgressCase>& p) { return std::string(p.param.name); });

TEST(Progress, CompletingTheSameLevelTwiceLogsOnce) {
  TestWorld w;
  SettingsStore::Current().DeleteAll();
  auto* progress = w.Make("hub").AddComponent<CLProgress>();
  progress->UpdateLevel(kLevelKey, 9);
  // The second call computes 10 again, which does not exceed the saved 10, so it must add no line.
  progress->UpdateLevel(kLevelKey, 9);
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 10);
  EXPECT_EQ(SettingsStore::Current().GetInt(kSavedLevelKey), 10);
  EXPECT_EQ(DebugLog::Get().Count("Proceed to Level 10"), 1);
}

// The key argument decides where the next level goes. The highest opened level goes to the saved
// key whichever key is given, so 3 leaves 4 in both places.
TEST(Progress, UsesTheKeyItIsGiven) {
  TestWorld w;
  SettingsStore::Current().DeleteAll();
  auto* progress = w.Make("hub").AddComponent<CLProgress>();
  progress->UpdateLevel("OtherLevel", 3);
  EXPECT_EQ(SettingsStore::Current().GetInt("OtherLevel"), 4);
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 0);
  EXPECT_EQ(SettingsStore::Current().GetInt(kSavedLevelKey), 4);
}

TEST(Progress, AfterTheResetEveryKeyReadsZeroAndLevelZeroStarts) {
  TestWorld w;
  SettingsStore& store = SettingsStore::Current();
  store.SetInt(kLevelKey, 12);
  store.SetInt(kSavedLevelKey, 20);
  store.SetInt(kTotalMoneyKey, 400);
  store.DeleteAll();  // the main menu's reset
  EXPECT_EQ(store.GetInt(kLevelKey), 0);
  EXPECT_EQ(store.GetInt(kSavedLevelKey), 0);
  EXPECT_EQ(store.GetInt(kTotalMoneyKey), 0);

  // No level is handed to the builder, so the hub's ID of 0 has to come from the emptied store.
  testing_support::GameplayScene scene = testing_support::BuildGameplayScene(w, {.storedLevel = std::nullopt});
  w.Frames(1);
  EXPECT_EQ(scene.hub->ID, 0);
  // Completing level 0 after the reset must raise both keys to 1, as on a fresh install; the old
  // 20 must not hold the saved level up.
  scene.hub->LevelUP();
  EXPECT_EQ(store.GetInt(kLevelKey), 1);
  EXPECT_EQ(store.GetInt(kSavedLevelKey), 1);
}

}  // namespace
}  // namespace game
