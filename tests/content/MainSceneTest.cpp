// The real gameplay scene, loaded from the game's content folder: for every level the
// start-up switches on only that level's root, writes its mission into the info box, puts
// the player at the level's own spawn point (and the car at its slot in driving levels),
// and a few seconds of play log no broken reference or failed callback. The info box's OK
// button and the pause and resume buttons drive the hub as wired in the scene data.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "platform/FileSystem.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"
#include "platform/SettingsStore.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using testing_support::TestWorld;

std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// The gameplay scene started with `level` stored as the current level.
class MainSceneFixture {
 public:
  explicit MainSceneFixture(int level) : store_("settings", files_) {
    platform::SettingsStore::SetCurrent(&store_);
    store_.SetInt(kLevelKey, level);
    platform::Time::SetTimeScale(1);
    platform::SceneLibrary library(*w, GAME_SOURCE_CONTENT_DIR);
    platform::StagedScene staged;
    const auto errors = library.LoadNow("MainScene", staged);
    for (const auto& error : errors) ADD_FAILURE() << error.Text();
    loaded = errors.empty();
    if (!loaded) return;
    w->ReplaceScene(std::move(staged));
    w.Frames(1);
  }
  ~MainSceneFixture() { platform::SettingsStore::SetCurrent(nullptr); }
  MainSceneFixture(const MainSceneFixture&) = delete;
  MainSceneFixture& operator=(const MainSceneFixture&) = delete;

  platform::GameObject& Object(const std::string& id) {
    platform::GameObject* object = w->FindById(id);
    if (object == nullptr) throw std::runtime_error("no object " + id);
    return *object;
  }
  bool Active(const std::string& id) { return Object(id).activeInHierarchy(); }
  // Clicks the UI object with content id `id` and lets the frame handle it.
  void Click(const std::string& id) {
    platform::Input::Click(id);
    w.Frames(1);
  }

  TestWorld w;
  bool loaded = false;

 private:
  platform::NullFileSystem files_;
  platform::SettingsStore store_;
};

struct LevelCase {
  std::string name;
  int level;
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<LevelCase> AllLevels() {
  std::vector<LevelCase> cases;
  for (int i = 0; i < kLevelCount; ++i) cases.push_back({"Level" + TwoDigits(i), i});
  return cases;
}

class MainSceneLevelStart : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MainSceneLevelStart, StartsTheStoredLevelAtItsOwnPlaces) {
  const int level = GetParam().level;
  const LevelInfo& row = LevelAt(level);
  MainSceneFixture scene(level);
  ASSERT_TRUE(scene.loaded);

  for (int i = 0; i < kLevelCount; ++i) {
    EXPECT_EQ(scene.Active("level" + TwoDigits(i)), i == level) << "level root " << i;
  }
  auto* info = scene.Object("screens.info.text").GetComponent<platform::Text>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text, row.missionText);
  EXPECT_TRUE(scene.Active("screens.info"));
  EXPECT_TRUE(scene.Active("player.model" + std::to_string(row.model)));
  EXPECT_FALSE(scene.Active("controls.joystick"));

  platform::GameObject& player = scene.Object("player");
  platform::GameObject& spawn = scene.Object("spawn" + TwoDigits(level));
  EXPECT_LT(platform::Distance(player.position(), spawn.position()), 0.01f);
  platform::GameObject& car = scene.Object("car");
  if (row.carSlot != kNoCarSlot) {
    EXPECT_TRUE(car.activeInHierarchy());
    EXPECT_LT(platform::Distance(car.position(), scene.Object("carSlot" + std::to_string(row.carSlot)).position()), 0.01f);
  } else {
    EXPECT_FALSE(car.activeInHierarchy());
  }
  EXPECT_EQ(scene.Active("env.schoolDropOff"), level == 4);

  // A few seconds of play: nobody sinks, is pushed out of a wall or slides off, and no
  // callback fails on the scene's data.
  scene.w.Seconds(3.0);
  EXPECT_LT(platform::Distance(player.position(), spawn.position()), 0.05f) << "the spawn point is not free ground";
  if (row.carSlot != kNoCarSlot) {
    EXPECT_LT(platform::Distance(car.position(), scene.Object("carSlot" + std::to_string(row.carSlot)).position()), 0.05f);
  }
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Missing reference"));
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error in"));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, MainSceneLevelStart, ::testing::ValuesIn(AllLevels()),
                         testing_support::CaseName{});

struct ControlsCase {
  std::string name;
  int level;
  const char* shownSet;
  const char* hiddenSet;
  friend void PrintTo(const ControlsCase& c, std::ostream* os) { *os << c.name; }
};

const ControlsCase kControlsCases[] = {
    {"WalkingLevel", 0, "controls.set0", "controls.set1"},
    {"FightLevel", 5, "controls.set1", "controls.set0"},
};

class MainSceneButtons : public ::testing::TestWithParam<ControlsCase> {};

TEST_P(MainSceneButtons, InfoOkShowsTheLevelsControls) {
  MainSceneFixture scene(GetParam().level);
  ASSERT_TRUE(scene.loaded);
  scene.Click("screens.info.ok");
  EXPECT_FALSE(scene.Active("screens.info"));
  EXPECT_FALSE(scene.Active("screens.popupback"));
  EXPECT_TRUE(scene.Active("controls"));
  EXPECT_TRUE(scene.Active("controls.joystick"));
  EXPECT_TRUE(scene.Active(GetParam().shownSet));
  EXPECT_FALSE(scene.Active(GetParam().hiddenSet));
}

TEST_P(MainSceneButtons, PauseStopsTheGameAndResumeBringsItBack) {
  MainSceneFixture scene(GetParam().level);
  ASSERT_TRUE(scene.loaded);
  scene.Click("screens.info.ok");
  scene.Click("hud.pause");
  EXPECT_TRUE(scene.Active("screens.pause"));
  EXPECT_TRUE(scene.Active("screens.popupback"));
  EXPECT_FALSE(scene.Active("controls.joystick"));
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);

  scene.Click("screens.pause.resume");
  EXPECT_FALSE(scene.Active("screens.pause"));
  EXPECT_FALSE(scene.Active("screens.popupback"));
  EXPECT_TRUE(scene.Active("controls.joystick"));
  EXPECT_TRUE(scene.Active(GetParam().shownSet));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, MainSceneButtons, ::testing::ValuesIn(kControlsCases),
                         testing_support::CaseName{});

}  // namespace
}  // namespace game
