// The seating cue: anything moving into its volume (the player, her car, someone walking)
// switches the seated versions on, on every entry, and switches nothing off.
#include <gtest/gtest.h>

#include <vector>

#include "activities/CueTestBodies.h"
#include "activities/Walk2Sit.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

using namespace testing_support;

class Walk2SitTest : public ::testing::TestWithParam<MoverCase> {
 protected:
  void Build(int seated) {
    cue = MakeCueVolume(w).AddComponent<Walk2Sit>();
    cue->SitInPassanger = MakeVersions(w, "Seated", seated, false);
    mover = &MakeMover(w, GetParam().mover);
    w.Frames(1, kCueStep);
  }
  void MoveTo(platform::Vec3 p) {
    mover->SetPosition(p);
    w.Frames(1, kCueStep);
  }

  TestWorld w;
  Walk2Sit* cue = nullptr;
  platform::GameObject* mover = nullptr;
};

TEST_P(Walk2SitTest, EveryEntrySeatsThemAll) {
  Build(3);
  const auto& seated = cue->SitInPassanger;
  EXPECT_EQ(ActiveFlags(seated), std::vector<bool>(3, false));
  MoveTo(kCueAt);
  EXPECT_EQ(ActiveFlags(seated), std::vector<bool>(3, true));
  // Put away by something else: staying inside does not bring them back, a new entry does.
  seated[1]->SetActive(false);
  w.Frames(5, kCueStep);
  EXPECT_FALSE(seated[1]->activeSelf());
  MoveTo(kCueAway);
  EXPECT_TRUE(seated[0]->activeSelf()) << "leaving switches nothing off";
  MoveTo(kCueAt);
  EXPECT_EQ(ActiveFlags(seated), std::vector<bool>(3, true));
}

TEST_P(Walk2SitTest, AnEmptyListDoesNothing) {
  Build(0);
  MoveTo(kCueAt);
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, Walk2SitTest, ::testing::ValuesIn(kMovers), CaseName{});

TEST(Walk2SitNames, AsScenesNameThem) {
  ExpectRegisteredNames({"Walk2Sit", &Walk2Sit::StaticType, {{"GM", "null"}, {"SitInPassanger", "[]"}}, {}});
}

}  // namespace
}  // namespace game
