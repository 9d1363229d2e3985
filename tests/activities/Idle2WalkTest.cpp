// The walking cue: while anything (the player, her car, someone walking) stays in its
// volume, each physics step swaps the standing versions for the walking ones, so one put
// back meanwhile goes again; walking versions past the standing list are never touched.
#include <gtest/gtest.h>

#include <vector>

#include "activities/CueTestBodies.h"
#include "activities/Idle2Walk.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

using namespace testing_support;

class Idle2WalkTest : public ::testing::TestWithParam<MoverCase> {
 protected:
  void Build(int standing, int walking) {
    cue = MakeCueVolume(w).AddComponent<Idle2Walk>();
    cue->IdlePassangers = MakeVersions(w, "Standing", standing, true);
    cue->WalkPassangers = MakeVersions(w, "Walking", walking, false);
    mover = &MakeMover(w, GetParam().mover);
    w.Frames(1, kCueStep);
  }
  void MoveTo(platform::Vec3 p) {
    mover->SetPosition(p);
    w.Frames(1, kCueStep);
  }
  std::vector<bool> Standing() const { return ActiveFlags(cue->IdlePassangers); }
  std::vector<bool> Walking() const { return ActiveFlags(cue->WalkPassangers); }

  TestWorld w;
  Idle2Walk* cue = nullptr;
  platform::GameObject* mover = nullptr;
};

TEST_P(Idle2WalkTest, InsideTheyWalkAndAStandingOnePutBackGoesAgain) {
  Build(2, 3);
  w.Frames(3, kCueStep);
  EXPECT_EQ(Standing(), (std::vector<bool>{true, true})) << "nothing inside, nothing switched";
  MoveTo(kCueAt);
  EXPECT_EQ(Standing(), (std::vector<bool>{true, true})) << "the step of entry sends no stay yet";
  w.Frames(1, kCueStep);
  EXPECT_EQ(Standing(), (std::vector<bool>{false, false}));
  EXPECT_EQ(Walking(), (std::vector<bool>{true, true, false})) << "the third walking version is never touched";
  // Switched back on by something else while the mover stays: off again on the next step.
  cue->IdlePassangers[0]->SetActive(true);
  cue->WalkPassangers[1]->SetActive(false);
  w.Frames(1, kCueStep);
  EXPECT_EQ(Standing(), (std::vector<bool>{false, false}));
  EXPECT_EQ(Walking(), (std::vector<bool>{true, true, false}));
  // Once it has left, nothing swaps them any more.
  MoveTo(kCueAway);
  cue->IdlePassangers[0]->SetActive(true);
  w.Frames(3, kCueStep);
  EXPECT_TRUE(cue->IdlePassangers[0]->activeSelf());
}

TEST_P(Idle2WalkTest, AnEmptyListDoesNothing) {
  Build(0, 2);
  MoveTo(kCueAt);
  w.Frames(2, kCueStep);
  EXPECT_EQ(Walking(), (std::vector<bool>{false, false}));
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, Idle2WalkTest, ::testing::ValuesIn(kMovers), CaseName{});

// Fewer walking versions than standing ones breaks the content's contract: one error names
// the cue, the pairs before the gap are swapped and the game goes on.
TEST(Idle2WalkContract, MissingWalkingVersionIsOneClearError) {
  TestWorld w;
  auto* cue = MakeCueVolume(w).AddComponent<Idle2Walk>();
  cue->IdlePassangers = MakeVersions(w, "Standing", 2, true);
  cue->WalkPassangers = MakeVersions(w, "Walking", 1, false);
  w.Frames(1, kCueStep);
  w->Guard(*cue, "WalkPlayers", [&] { cue->WalkPlayers(); });
  EXPECT_EQ(ActiveFlags(cue->IdlePassangers), (std::vector<bool>{false, false}));
  EXPECT_TRUE(cue->WalkPassangers[0]->activeSelf());
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 1);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("Cue"));
}

TEST(Idle2WalkNames, AsScenesNameThem) {
  ExpectRegisteredNames({"Idle2Walk",
                         &Idle2Walk::StaticType,
                         {{"GM", "null"}, {"IdlePassangers", "[]"}, {"WalkPassangers", "[]"}, {"Park", "false"}},
                         {{"WalkPlayers", platform::ArgKind::None}}});
}

}  // namespace
}  // namespace game
