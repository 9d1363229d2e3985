// The level table read by column: for each per-level fact the components look up, the
// levels that have it, and the value every other level (and any ID outside 0 to 34) gets.
// A fact written on the wrong row shows here, whichever component reads it.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "levelcontrol/LevelTable.h"
#include "support/TestWorld.h"

namespace game {
namespace {

struct ColumnCase {
  const char* name;
  int (*read)(const LevelInfo& row);
  std::map<int, int> levels;  // level ID -> value, for the levels that differ from `others`
  int others;
};

class LevelTableColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(LevelTableColumn, HoldsItsValueOnExactlyItsLevels) {
  const ColumnCase& c = GetParam();
  for (int id = 0; id < kLevelCount; ++id) {
    const auto it = c.levels.find(id);
    EXPECT_EQ(c.read(LevelAt(id)), it != c.levels.end() ? it->second : c.others) << "level " << id;
  }
  for (int id : {-1, kLevelCount, INT_MAX, INT_MIN}) EXPECT_EQ(c.read(LevelAt(id)), c.others) << "ID " << id;
}

std::map<int, int> LevelsUpTo(int last, int value) {
  std::map<int, int> levels;
  for (int id = 0; id <= last; ++id) levels[id] = value;
  return levels;
}

INSTANTIATE_TEST_SUITE_P(
    Columns, LevelTableColumn,
    ::testing::Values(
        ColumnCase{"EnvPiece", [](const LevelInfo& r) { return r.envPiece; }, {{4, 5}}, kNoEnvPiece},
        ColumnCase{"FadedActionModel", [](const LevelInfo& r) { return r.fadedActionModel; },
                   {{3, 1}, {11, 1}, {10, 0}, {18, 0}, {27, 0}, {33, 0}}, kNoModelSwitch},
        ColumnCase{"DialogueButtonSet", [](const LevelInfo& r) { return r.dialogueButtonSet; },
                   {{5, 1}, {14, 1}, {19, 1}}, 0},
        ColumnCase{"HubButtonSet", [](const LevelInfo& r) { return r.buttonSet; },
                   {{5, 1}, {14, 1}, {19, 1}, {20, 1}, {29, 1}}, 0},
        ColumnCase{"LateEnemy", [](const LevelInfo& r) { return r.lateEnemy; }, {{4, 2}}, kNoLateEnemy},
        ColumnCase{"SelectorMarker", [](const LevelInfo& r) { return r.selectorMarker ? 1 : 0; },
                   LevelsUpTo(24, 1), 0},
        ColumnCase{"TunedCamera", [](const LevelInfo& r) { return r.tunesFollowCamera ? 1 : 0; },
                   {{24, 1}, {25, 1}, {26, 1}, {31, 1}}, 0},
        ColumnCase{"Final", [](const LevelInfo& r) { return r.isFinal ? 1 : 0; }, {{34, 1}}, 0}),
    testing_support::CaseName{});

}  // namespace
}  // namespace game
