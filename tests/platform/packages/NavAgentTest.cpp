// The navigation agent: it walks straight at its speed, turns to face its way, lands on
// the destination rather than past it, keeps its height, and stands while disabled, on an
// inactive object or while the game is paused.
#include <gtest/gtest.h>

#include "platform/packages/NavAgent.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;

struct AgentCase {
  const char* name;
  Vec3 destination;
  double seconds;
  Vec3 expected;
  bool arrived;
};

class NavAgentWalkTest : public ::testing::TestWithParam<AgentCase> {};

TEST_P(NavAgentWalkTest, WalksStraightAtItsSpeed) {
  const AgentCase& c = GetParam();
  Time::SetTimeScale(1);
  TestWorld w;
  GameObject& walker = w.Make("Walker");
  walker.SetPosition({0, 2, 0});
  auto* agent = walker.AddComponent<NavAgent>();
  agent->speed = 4.0f;
  agent->SetDestination(c.destination);
  w.Seconds(c.seconds, kStep);
  // An agent that has arrived stands within its stopping distance of the destination.
  EXPECT_TRUE(Near(walker.position(), c.expected, c.arrived ? agent->stoppingDistance : 1e-3f))
      << walker.position().x << ", " << walker.position().z;
  EXPECT_EQ(agent->hasPath(), !c.arrived);
  if (!c.arrived) {
    const Vec3 way{c.destination.x - walker.position().x, 0, c.destination.z - walker.position().z};
    EXPECT_TRUE(Near(walker.forward(), way.Normalized(), 1e-3f))
        << "faces its way";
  }
}

const AgentCase kWalks[] = {
    // Height is kept: the destination's y does not count.
    {"HalfWayAlongX", {20, 0, 0}, 2.5, {10, 2, 0}, false},
    {"DiagonalOnItsWay", {30, 5, 40}, 5.0, {12, 2, 16}, false},
    {"ArrivesAndStands", {8, 0, 0}, 4.0, {8, 2, 0}, true},
    {"BehindIt", {0, 0, -4}, 3.0, {0, 2, -4}, true},
};

INSTANTIATE_TEST_SUITE_P(Walks, NavAgentWalkTest, ::testing::ValuesIn(kWalks), testing_support::CaseName{});

TEST(NavAgentTest, StandsWhileDisabledInactiveOrPaused) {
  Time::SetTimeScale(1);
  TestWorld w;
  GameObject& walker = w.Make("Walker");
  auto* agent = walker.AddComponent<NavAgent>();
  agent->speed = 5.0f;
  agent->SetDestination({100, 0, 0});
  w.Seconds(1.0, kStep);
  EXPECT_NEAR(walker.position().x, 5.0f, 1e-3f);
  agent->SetEnabled(false);
  w.Seconds(1.0, kStep);
  EXPECT_NEAR(walker.position().x, 5.0f, 1e-3f) << "disabled";
  agent->SetEnabled(true);
  walker.SetActive(false);
  w.Seconds(1.0, kStep);
  EXPECT_NEAR(walker.position().x, 5.0f, 1e-3f) << "inactive";
  walker.SetActive(true);
  Time::SetTimeScale(0);
  w.Frames(50, kStep);
  EXPECT_NEAR(walker.position().x, 5.0f, 1e-3f) << "paused";
  Time::SetTimeScale(1);
  agent->ResetPath();
  w.Seconds(1.0, kStep);
  EXPECT_NEAR(walker.position().x, 5.0f, 1e-3f) << "no path";
  EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
}

}  // namespace
}  // namespace platform
