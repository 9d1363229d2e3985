// The waypoint patrol: it waits its start delay, leads the agent through the points in
// order (skipping empty ones), loops or stops at the end, keeps the Animator's moving bool
// in step with the walking, and leaves the agent alone while disabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Animation.h"
#include "platform/packages/NavAgent.h"
#include "platform/packages/WaypointPatrol.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;

class PatrolTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::SetTimeScale(1); }

  // A walker at the origin, 10 m/s, with route points at `xs` along x (NaN: an empty entry).
  WaypointPatrol& Make(const std::vector<float>& xs) {
    walker = &w.Make("Walker");
    animator = walker->AddComponent<Animator>();
    animator->states = {"idle"};
    agent = walker->AddComponent<NavAgent>();
    agent->speed = 10.0f;
    auto* patrol = walker->AddComponent<WaypointPatrol>();
    patrol->movingBool = "run";
    for (float x : xs) {
      if (x != x) {
        patrol->points.emplace_back();
        continue;
      }
      GameObject& p = w.Make("Point" + std::to_string(patrol->points.size()));
      p.SetPosition({x, 0, 0});
      patrol->points.emplace_back(&p);
    }
    return *patrol;
  }
  float X() const { return walker->position().x; }

  TestWorld w;
  GameObject* walker = nullptr;
  Animator* animator = nullptr;
  NavAgent* agent = nullptr;
};

// At 10 m/s after a 1 s wait: 10 at 2 s, 20 at 3 s, then (the empty entry skipped) back
// to -10 at 6 s.
TEST_F(PatrolTest, WaitsThenWalksThePointsInOrderAndStopsAtTheEnd) {
  WaypointPatrol& patrol = Make({10, 20, NAN, -10});
  patrol.startDelay = 1.0f;
  w.Seconds(0.9, kStep);
  EXPECT_FLOAT_EQ(X(), 0.0f) << "still waiting";
  EXPECT_FALSE(animator->GetBool("run"));
  w.Seconds(1.6, kStep);  // 2.5 s
  EXPECT_TRUE(animator->GetBool("run"));
  EXPECT_EQ(patrol.target(), 1u);
  EXPECT_NEAR(X(), 15.0f, 0.5f);
  w.Seconds(1.5, kStep);  // 4 s
  EXPECT_EQ(patrol.target(), 3u);
  EXPECT_NEAR(X(), 10.0f, 0.5f) << "on the way back";
  w.Seconds(2.5, kStep);  // 6.5 s
  EXPECT_NEAR(X(), -10.0f, agent->stoppingDistance);
  EXPECT_TRUE(patrol.finished());
  EXPECT_FALSE(animator->GetBool("run")) << "stopped at the end";
  const float end = X();
  w.Seconds(2.0, kStep);
  EXPECT_FLOAT_EQ(X(), end);
}

// Out to 5 by 0.5 s, back to 0 by 1 s, out again.
TEST_F(PatrolTest, ALoopStartsOver) {
  WaypointPatrol& patrol = Make({5, 0});
  patrol.loop = true;
  w.Seconds(0.75, kStep);
  EXPECT_EQ(patrol.target(), 1u);
  EXPECT_NEAR(X(), 2.5f, 0.5f);
  w.Seconds(0.5, kStep);  // 1.25 s
  EXPECT_EQ(patrol.target(), 0u) << "round again";
  EXPECT_NEAR(X(), 2.5f, 0.5f);
  EXPECT_FALSE(patrol.finished());
  EXPECT_TRUE(animator->GetBool("run"));
}

// Disabling the patrol and the agent stops the walker where he is; the patrol alone
// leaves the agent on its way to the point it was given.
TEST_F(PatrolTest, DisabledItLeavesTheAgentAlone) {
  WaypointPatrol& patrol = Make({10, 20});
  w.Seconds(0.5, kStep);
  patrol.SetEnabled(false);
  w.Seconds(1.5, kStep);
  EXPECT_NEAR(X(), 10.0f, 1e-3f) << "the agent went on to its point, no further";
  patrol.SetEnabled(true);
  w.Seconds(0.3, kStep);
  patrol.SetEnabled(false);
  agent->SetEnabled(false);
  const float stoppedAt = X();
  w.Seconds(2.0, kStep);
  EXPECT_FLOAT_EQ(X(), stoppedAt);
}

TEST_F(PatrolTest, WithoutAnAgentOneError) {
  GameObject& lone = w.Make("Lone");
  lone.AddComponent<WaypointPatrol>();
  w.Frames(1, kStep);
  EXPECT_GE(DebugLog::Get().Count(LogLevel::Error), 1);
  EXPECT_GE(DebugLog::Get().Count("has a WaypointPatrol but no NavAgent"), 1);
}

}  // namespace
}  // namespace platform
