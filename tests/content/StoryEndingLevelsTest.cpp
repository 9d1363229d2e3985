// The story's last levels as the player sees them. Level 30: each prisoner stands idle
// until she has talked to him and sweeps from the moment the talk is over, never before;
// at the end all three sweep. Level 32: the gifts go to the three prisoners in their cells,
// then to the chief, each one appearing in his hands only once she stands in front of him,
// in that order. Level 34: the story ends on the final panel, not the success
// box, and its button leads to the level selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

TEST_F(StoryEndingLevelsTest, TheGiftsGoToThePrisonersInTheirCellsThenToTheChief) {
  Start(32);
  // Holder, the step where she hands it over, and the cell he is in (none for the chief).
  struct Gift {
    std::string holder;
    std::string step;
    std::string cell;
  };
  const std::vector<Gift> gifts = {{"L32.prisoner1", "L32.giftCell1", "rooms.station.cells.north"},
                                   {"L32.prisoner2", "L32.giftCell2", "rooms.station.cells.south"},
                                   {"L32.prisoner3", "L32.giftCell3", "rooms.station.cells.south"},
                                   {"L32.chief", "L32.chiefTalk", ""}};
  // A cell reaches 6 m back from its bars (its local -z) and 2 m to each side.
  const auto insideCell = [&](const std::string& holder, const std::string& cell) {
    const platform::Vec3 local = world_->FindById(cell)->InverseTransformPoint(world_->FindById(holder)->position());
    return std::abs(local.x) < 2.0f && local.z < 0.0f && local.z > -6.0f;
  };
  std::vector<platform::Vec3> stepAt;  // the steps remove themselves once done
  for (const Gift& gift : gifts) {
    ASSERT_TRUE(Exists(gift.holder) && Exists(gift.holder + ".gift") && Exists(gift.step)) << gift.holder;
    stepAt.push_back(world_->FindById(gift.step)->position());
    if (!gift.cell.empty()) {
      EXPECT_TRUE(insideCell(gift.holder, gift.cell)) << gift.holder << " stands in " << gift.cell;
    }
  }
  std::size_t given = 0;
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot_->Done(); ++frame) {
    Step();
    for (std::size_t n = 0; n < gifts.size(); ++n) {
      if (!Shows(gifts[n].holder + ".gift") || n < given) continue;
      EXPECT_EQ(n, given) << gifts[n].holder << "'s gift shows before the one given first";
      // She is in the step's volume (3 m square; her body reaches half a metre) as his gift appears.
      const platform::Vec3 her = world_->FindById("player")->position();
      const platform::Vec3 at = stepAt[n];
      EXPECT_LT(std::max(std::abs(her.x - at.x), std::abs(her.z - at.z)), 2.0f)
          << gifts[n].holder << "'s gift shows while she is away from " << gifts[n].step;
      given = n + 1;
    }
  }
  ASSERT_EQ(pilot_->ExitCode(), 0) << pilot_->Summary();
  EXPECT_EQ(given, gifts.size());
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
