// The kids who follow her out of the house (level 3) and the family's game of catch in the
// park (level 20), played by the autopilot as a player would. In level 3 the kids come along
// from the moment they are told to, keep close behind her all the way to the front door and,
// carrying nothing solid and stopping short of her, never stand in her way. In level 20 two
// catches leave the level running; the third brings the success box; and a new play of the
// gameplay scene starts the count at 0 again with the whole family free.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "characters/RunFromPlayer.h"
#include "levelcontrol/CLProgress.h"
#include "missions/ThiefCatch.h"
#include "support/ShippedScenes.h"

namespace {

using platform::GameObject;

constexpr double kLevelSeconds = 120;

class FamilyFollowAndCatchTest : public testing_support::ShippedScenes {
 protected:
  // Plays `level` with the autopilot, calling `watch` after every frame; stops at its end.
  template <class Watch>
  void Play(int level, Watch watch) {
    store().SetInt(game::kLevelKey, level);
    Enter("MainScene");
    autopilot::Settings settings;
    settings.level = level;
    autopilot::Autopilot pilot(settings);
    double runTime = 0;
    for (int frame = 0; frame < kLevelSeconds * 60 && !pilot.Done(); ++frame) {
      pilot.BeforeFrame(*world_, runTime);
      world_->Step(testing_support::kFrame);
      runTime += testing_support::kFrame;
      watch();
    }
    ASSERT_EQ(pilot.ExitCode(), 0) << pilot.Summary();
  }
  float Distance(const std::string& a, const std::string& b) {
    return platform::Distance(Object(a).position(), Object(b).position());
  }
  bool Caught(const std::string& member) { return !Part<game::RunFromPlayer>(member).enabled(); }
};

TEST_F(FamilyFollowAndCatchTest, TheKidsKeepUpAndLeaveTheDoorToHer) {
  const std::vector<std::string> kids = {"L3.followSon", "L3.followDaughter"};
  float farthest = 0;
  float nearest = 1e9f;
  float farthestAtTheEnd = 0;
  double followingFrom = -1;
  Play(3, [&] {
    if (!Active(kids[0])) return;
    if (followingFrom < 0) followingFrom = platform::Time::time();
    farthestAtTheEnd = 0;
    for (const std::string& kid : kids) {
      const float d = Distance(kid, "player");
      // A second to get going once they are told.
      if (platform::Time::time() > followingFrom + 1.0) farthest = std::max(farthest, d);
      nearest = std::min(nearest, d);
      farthestAtTheEnd = std::max(farthestAtTheEnd, d);
    }
  });
  ASSERT_GE(followingFrom, 0) << "the kids never came along";
  for (const std::string& kid : kids) {
    for (const auto* collider : Object(kid).GetComponents<platform::Collider>()) {
      EXPECT_TRUE(collider->isTrigger) << kid << " carries a solid body";
    }
  }
  EXPECT_TRUE(Active("screens.success"));
  // She walks faster than they do, so they drop a little behind, never far.
  EXPECT_LT(farthest, 9.0f);
  EXPECT_LT(farthestAtTheEnd, 6.0f);
  // They stop short of her instead of walking into her.
  EXPECT_GT(nearest, 1.5f);
}

TEST_F(FamilyFollowAndCatchTest, TheThirdCatchWinsAndANewPlayStartsAtNought) {
  const std::vector<std::string> family = {"L20.husband", "L20.son", "L20.daughter"};
  int caughtBefore = 0;
  std::vector<int> countAtCatch;
  bool successBeforeThird = false;
  Play(20, [&] {
    int caught = 0;
    for (const std::string& member : family) caught += Caught(member) ? 1 : 0;
    if (caught > caughtBefore) countAtCatch.push_back(game::ThiefCatch::familymembers);
    caughtBefore = caught;
    if (caught < 3 && Active("screens.success")) successBeforeThird = true;
  });
  EXPECT_EQ(countAtCatch, (std::vector<int>{1, 2, 2}));
  EXPECT_FALSE(successBeforeThird);
  EXPECT_TRUE(Active("screens.success"));
  for (const std::string& member : family) {
    EXPECT_FALSE(Active(member + ".ring")) << member;
  }

  // Played again: nobody is caught and the count is back at 0.
  store().SetInt(game::kLevelKey, 20);
  Enter("MainScene");
  EXPECT_EQ(game::ThiefCatch::familymembers, 0);
  for (const std::string& member : family) {
    EXPECT_FALSE(Caught(member)) << member;
    EXPECT_TRUE(Active(member + ".ring")) << member;
  }
}

}  // namespace
