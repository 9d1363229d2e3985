// The player's road through the shipped scenes, from start-up to the second level and back
// home, driven only by scripted clicks on the objects a player would touch: the menu comes
// up after its loading picture, play opens the selector, a level goes through "Loading"
// into the gameplay scene, the success box goes on to the next level or replays this one,
// and home brings back the menu with its loading picture. Progress is read back from the
// settings store and the selector, as a player would see it.
#include <gtest/gtest.h>

#include <string>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "support/ShippedScenes.h"

namespace {

using game::GameManager;

class SceneFlow : public testing_support::ShippedScenes {
 protected:
  // From the menu: play, then the level button, through "Loading" into the gameplay scene.
  void PlayLevelFromMenu(int level) {
    Click("MainMenu.main.play");
    WaitForScene("LevelSelector");
    Click(testing_support::LevelButtonId(level));
    WaitForScene("Loading");
    WaitForScene("MainScene");
  }
  // The running gameplay scene has started `level`: only its root on, its mission shown.
  void ExpectLevelRunning(int level) {
    ASSERT_EQ(world_->sceneName(), "MainScene");
    ASSERT_TRUE(GameManager::Instance);
    GameManager& hub = *GameManager::Instance;
    EXPECT_EQ(hub.ID, level);
    for (int i = 0; i < game::kLevelCount; ++i) {
      EXPECT_EQ(hub.Levels[static_cast<size_t>(i)]->activeSelf(), i == level) << "level root " << i;
    }
    EXPECT_EQ(hub.InfoText->text, game::LevelAt(level).missionText);
  }
  // What the level's chain does at its end: the level is recorded and the success box
  // comes up (with its full-screen ad after it).
  void FinishLevel() {
    GameManager& hub = *GameManager::Instance;
    hub.LevelComplete();
    hub.ShowSuccessBox();
    world_.Seconds(2);
    ASSERT_TRUE(Active("screens.success"));
  }
};

TEST_F(SceneFlow, FromStartUpThroughTwoLevelsAndBackHome) {
  Enter("MainMenu");
  EXPECT_TRUE(Active("MainMenu.loadingCanvas"));
  world_.Seconds(9.1);
  ASSERT_TRUE(Active("MainMenu.main"));

  PlayLevelFromMenu(0);
  ExpectLevelRunning(0);
  EXPECT_EQ(store().GetInt("Level"), 0);

  FinishLevel();
  EXPECT_EQ(store().GetInt("SavedLevel"), 1);
  Click("screens.success.next");
  WaitForScene("Loading");
  WaitForScene("MainScene");
  ExpectLevelRunning(1);

  // Replay from the success box plays this level again, though completing it has opened
  // level 2 and made it the current one.
  FinishLevel();
  EXPECT_EQ(store().GetInt("SavedLevel"), 2);
  Click("screens.success.replay");
  WaitForScene("MainScene");
  ExpectLevelRunning(1);

  // Home: the menu opens with its loading picture again, and the selector shows the
  // progress: levels 0 to 2 open, the marker on level 2.
  FinishLevel();
  Click("screens.success.home");
  WaitForScene("MainMenu");
  EXPECT_TRUE(Active("MainMenu.loadingCanvas"));
  EXPECT_FALSE(Active("MainMenu.main"));
  world_.Seconds(9.1);
  Click("MainMenu.main.play");
  WaitForScene("LevelSelector");
  for (int level = 0; level < game::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(LevelButton(level).interactable, level <= 2);
    EXPECT_EQ(MarkerShown(level), level == 2);
  }
}

TEST_F(SceneFlow, PauseHomeLeavesNoFrozenMenuBehind) {
  EnterMenu();
  PlayLevelFromMenu(0);
  for (int i = 0; i < 20 * 60 && !Active("screens.info"); ++i) world_.Frames(1);  // the opening shot
  Click("screens.info.ok");
  Click("controls.pause");
  ASSERT_TRUE(Active("screens.pause"));
  ASSERT_FLOAT_EQ(platform::Time::timeScale(), 0.0f);
  Click("screens.pause.home");
  WaitForScene("MainMenu");
  world_.Seconds(9.1);
  EXPECT_TRUE(Active("MainMenu.main"));
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  // The menu works again: play opens the selector.
  Click("MainMenu.main.play");
  WaitForScene("LevelSelector");
}

}  // namespace
