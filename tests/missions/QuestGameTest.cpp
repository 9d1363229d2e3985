// The fight quest on the hub: the enemies of the stored level are counted at start-up, each
// death counts down with its log line, level 4 brings its third enemy in when one is left,
// and the last death starts the level's success sequence (success camera at once, the level
// recorded 2 s later).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "missions/QuestGame.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "support/GameplayFixture.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::DebugLog;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::TestWorld;

struct QuestCase {
  std::string name;
  int level;
  int enemies;       // in the level's QID entry
  int deaths;        // RemaningEnemies calls
  bool won;          // the success sequence ran
  std::string last;  // the last log line of the quest
  bool thirdIn;      // level 4's third enemy was brought in
  friend void PrintTo(const QuestCase& c, std::ostream* os) { *os << c.name; }
};

const QuestCase kCases[] = {
    {"Level4FirstDeathLeavesTwo", 4, 3, 1, false, "Remaning Enemies2", false},
    {"Level4SecondDeathBringsTheThirdIn", 4, 3, 2, false, "Remaning Enemies1", true},
    {"Level4ThirdDeathWins", 4, 3, 3, true, "All enemies Dead", true},
    {"TwoEnemiesElsewhereSecondWins", 29, 2, 2, true, "All enemies Dead", false},
    {"TwoEnemiesElsewhereFirstCounts", 29, 2, 1, false, "Remaning Enemies1", false},
    {"EmptyListFirstDeathWins", 12, 0, 1, true, "All enemies Dead", false},
    {"CallsAfterTheWinRunItAgain", 29, 2, 3, true, "All enemies Dead", false},
};

class QuestGameCount : public ::testing::TestWithParam<QuestCase> {};

TEST_P(QuestGameCount, CountsDownAndWinsAtZero) {
  const QuestCase& c = GetParam();
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = c.level});
  auto* quest = scene.hubObject->AddComponent<QuestGame>();
  quest->QID.resize(kLevelCount);
  std::vector<platform::GameObject*> enemies;
  for (int i = 0; i < c.enemies; ++i) {
    platform::GameObject& enemy = w.Make("Enemy" + std::to_string(i));
    enemy.SetActive(c.level != 4 || i != 2);  // level 4's third enemy waits
    quest->QID[static_cast<size_t>(c.level)].Enemies.emplace_back(&enemy);
    enemies.push_back(&enemy);
  }
  w.Frames(1);
  ASSERT_EQ(quest->LevelID, c.level);
  ASSERT_EQ(quest->value, c.enemies);

  for (int i = 0; i < c.deaths; ++i) quest->RemaningEnemies();
  EXPECT_EQ(quest->value, c.enemies - c.deaths);
  ASSERT_FALSE(DebugLog::Get().Lines().empty());
  EXPECT_EQ(DebugLog::Get().Lines().back().text, c.last);
  EXPECT_EQ(DebugLog::Get().Lines().back().level, platform::LogLevel::Info);
  if (c.level == 4) {
    EXPECT_EQ(enemies[2]->activeSelf(), c.thirdIn);
  }
  EXPECT_EQ(scene.successCamera->activeSelf(), c.won);
  w.Seconds(2.1);
  EXPECT_EQ(platform::SettingsStore::Current().GetInt("SavedLevel") > c.level, c.won);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestGameCount, ::testing::ValuesIn(kCases), CaseName{});

TEST(QuestGameContent, ALevelWithoutItsEntryIsOneLoggedErrorAndNoCount) {
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 20});
  auto* quest = scene.hubObject->AddComponent<QuestGame>();
  quest->QID.resize(5);
  w.Frames(1);
  EXPECT_EQ(DebugLog::Get().Count("QID has no entry 20"), 1);
  EXPECT_EQ(quest->value, 0);
}

}  // namespace
}  // namespace game
