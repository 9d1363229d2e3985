// The story's last levels as the player sees them. Level 30: each prisoner stands idle
// until she has talked to him and sweeps from the moment the talk is over, never before;
// at the end all three sweep. Level 34: the story ends on the final panel, not the success
// box, and its button leads to the level selector.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autopilot/Autopilot.h"
#include "levelcontrol/CLProgress.h"
#include "platform/media/Animation.h"
#include "support/ShippedScenes.h"

namespace {

constexpr double kLevelSeconds = 240;

class StoryEndingLevelsTest : public testing_support::ShippedScenes {
 protected:
  // Starts level `level` in the gameplay scene with the autopilot playing it.
  void Start(int level) {
    store().SetInt(game::kLevelKey, level);
    Enter("MainScene");
    autopilot::Settings settings;
    settings.level = level;
    pilot_ = std::make_unique<autopilot::Autopilot>(settings);
  }
  void Step() {
    pilot_->BeforeFrame(*world_, runTime_);
    world_->Step(testing_support::kFrame);
    runTime_ += testing_support::kFrame;
  }
  bool Exists(const std::string& id) { return world_->FindById(id) != nullptr; }
  bool Shows(const std::string& id) { return Exists(id) && Active(id); }

  std::unique_ptr<autopilot::Autopilot> pilot_;
  double runTime_ = 0;
};

TEST_F(StoryEndingLevelsTest, EachPrisonerSweepsOnceHisTalkIsOver) {
  Start(30);
  const std::string kPanel = "dialogue.panel";
  int talked = 0;  // the talks that are over, which is how many may sweep
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot_->Done(); ++frame) {
    Step();
    for (int n = 1; n <= 3; ++n) {
      const std::string idle = "L30.idle" + std::to_string(n);
      const std::string sweeper = "L30.sweeper" + std::to_string(n);
      const bool sweeps = Shows(sweeper);
      // One of the two at every moment: the idle prisoner goes as his sweeping self comes.
      EXPECT_NE(Shows(idle), sweeps) << "prisoner " << n << " at " << platform::Time::time() << " s";
      if (sweeps && n > talked) {
        EXPECT_EQ(n, talked + 1) << "prisoner " << n << " sweeps before the one talked to first";
        EXPECT_FALSE(Shows(kPanel)) << "prisoner " << n << " sweeps while the talk is still open";
        talked = n;
      }
    }
  }
  ASSERT_EQ(pilot_->ExitCode(), 0) << pilot_->Summary();
  EXPECT_EQ(talked, 3);
  for (int n = 1; n <= 3; ++n) {
    const std::string sweeper = "L30.sweeper" + std::to_string(n);
    ASSERT_TRUE(Shows(sweeper)) << sweeper;
    EXPECT_EQ(Part<platform::Animator>(sweeper).currentState(), "sweep") << sweeper;
    EXPECT_TRUE(Shows(sweeper + ".handle")) << sweeper << " has his broom";
  }
}

TEST_F(StoryEndingLevelsTest, TheLastLevelEndsOnTheFinalPanelWhichLeadsToTheSelector) {
  Start(34);
  bool successBoxSeen = false;
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot_->Done(); ++frame) {
    Step();
    if (Shows("screens.success")) successBoxSeen = true;
  }
  ASSERT_EQ(pilot_->ExitCode(), 0) << pilot_->Summary();
  ASSERT_TRUE(Shows("screens.final"));
  EXPECT_FALSE(successBoxSeen) << "the story's end shows the final panel, not the success box";
  EXPECT_EQ(Part<platform::Text>("screens.final.title").text, "All levels complete!");
  // The presents were given and lunch is on the table.
  EXPECT_TRUE(Shows("L34.toyCar"));
  EXPECT_TRUE(Shows("L34.teddy"));
  EXPECT_FALSE(Shows("L34.parcelSon"));
  EXPECT_FALSE(Shows("L34.parcelDaughter"));
  EXPECT_TRUE(Shows("L34.roastOnTable"));
  EXPECT_TRUE(Shows("L34.sonSeated"));
  EXPECT_FALSE(Shows("L34.son"));

  world_.Seconds(2);
  Click("screens.final.next");
  WaitForScene("LevelSelector");
}

}  // namespace
