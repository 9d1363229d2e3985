// The stick the autopilot pushes: for a target direction around the player (turned any
// way), the axes it feeds, and that the player's own movement then takes her that way; the
// car's steering and throttle for turns, straights and the arrival.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/Steering.h"
#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "support/TestWorld.h"

namespace {

using autopilot::Stick;
using platform::Quat;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::TestWorld;

// Both tests below run on each row: the first compares the axes with the expected stick, the
// second ignores that field and checks where the player really goes. The length of the direction
// does not matter, as 5 ahead and 6 ahead both give a full push.
struct WalkCase {
  const char* name;
  float yaw;      // the player's facing, degrees about the vertical
  Vec3 toward;    // world direction of the target
  Stick expected;
};

// Yaw 0 faces +z with +x on the right; yaw 90 faces +x with -z on the right.
const WalkCase kWalkCases[] = {
    {"AheadFacingNorth", 0, {0, 0, 5}, {0, 1}},
    {"RightFacingNorth", 0, {3, 0, 0}, {1, 0}},
    {"BehindFacingNorth", 0, {0, 0, -2}, {0, -1}},
    {"LeftFacingNorth", 0, {-1, 0, 0}, {-1, 0}},
    {"DiagonalFacingNorth", 0, {4, 0, 4}, {0.70710678f, 0.70710678f}},
    {"AheadFacingEast", 90, {6, 0, 0}, {0, 1}},
    {"WorldNorthFacingEastIsLeft", 90, {0, 0, 1}, {-1, 0}},
    {"WorldSouthFacingEastIsRight", 90, {0, 0, -1}, {1, 0}},
    {"HeightIgnored", 0, {0, 7, 1}, {0, 1}},
    {"StraightUpIsRest", 0, {0, 3, 0}, {0, 0}},
};

class WalkStickTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkStickTest, FeedsTheAxesOfTheDirectionInThePlayersFrame) {
  const WalkCase& c = GetParam();
  // The world direction is turned into the player's frame: at yaw 90, world north (0, 0, 1) lies
  // on her left and gives (-1, 0). The result has unit length, so (4, 0, 4) gives about 0.707 on
  // each axis. A direction straight up has no ground part and must give zeros; a NaN would fail
  // these checks.
  Stick s = autopilot::WalkStick(Quat::Euler({0, c.yaw, 0}), c.toward);
  EXPECT_NEAR(s.horizontal, c.expected.horizontal, 1e-4f);
  EXPECT_NEAR(s.vertical, c.expected.vertical, 1e-4f);
}

// Fed to the player's own movement, the stick walks her toward the target.
TEST_P(WalkStickTest, ThePlayerWalksThatWay) {
  const WalkCase& c = GetParam();
  const Vec3 flat{c.toward.x, 0, c.toward.z};
  // The StraightUpIsRest row has no ground direction to compare a walk with.
  if (flat.Length() < 1e-3f) GTEST_SKIP() << "no ground direction";
  TestWorld w;
  auto& player = w.Make("player");
  player.SetTag("Player");
  player.SetPosition({0, 1, 0});
  player.SetEulerAngles({0, c.yaw, 0});
  player.AddComponent<platform::CharacterController>();
  player.AddComponent<game::PlayerMove>();
  // Frames pass with the stick at rest before the start is read, so settling after the spawn is
  // not counted as walking.
  w.Frames(3);
  const Vec3 start = player.position();
  for (int i = 0; i < 30; ++i) {
    // The stick is worked out afresh from her present rotation, so the course would hold even if
    // her body turned on the way.
    Stick s = autopilot::WalkStick(player.rotation(), c.toward);
    platform::Input::SetAxis("Horizontal", s.horizontal);
    platform::Input::SetAxis("Vertical", s.vertical);
    w.Frames(1);
  }
  // The reset comes before the assertion, which would leave the test early and let the pushed axes
  // reach later tests.
  platform::Input::Reset();
  Vec3 moved = player.position() - start;
  moved.y = 0;
  // A minimum distance gives the direction check something to measure; a player who stood still
  // would have no heading.
  ASSERT_GT(moved.Length(), 1.0f);
  // The dot product of two unit vectors is the cosine of the angle between them, so 0.99 allows
  // about 8 degrees of drift.
  EXPECT_GT(platform::Dot(moved.Normalized(), flat.Normalized()), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkStickTest, ::testing::ValuesIn(kWalkCases), CaseName{});

// The turn is signed, right positive and left negative, and counts from the player's facing, not
// from world north.
struct TurnCase {
  const char* name;
  float yaw;
  Vec3 toward;
  float degrees;
};

class TurnAngleTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnAngleTest, SignedTurnOnTheGround) {
  const TurnCase& c = GetParam();
  EXPECT_NEAR(autopilot::TurnAngle(Quat::Euler({0, c.yaw, 0}), c.toward), c.degrees, 1e-3f);
}

// Straight behind is expected as +180, so an answer of -180 would fail although it is the same
// turn. In the last row she faces +x, and (1, 0, -1) lies 45 degrees to her right.
INSTANTIATE_TEST_SUITE_P(Cases, TurnAngleTest,
                         ::testing::Values(TurnCase{"Ahead", 0, {0, 0, 1}, 0}, TurnCase{"Right", 0, {1, 0, 0}, 90},
                                           TurnCase{"Left", 0, {-1, 0, 0}, -90}, TurnCase{"Behind", 0, {0, 0, -1}, 180},
                                           TurnCase{"HalfRightFacingEast", 90, {1, 0, -1}, 45}),
                         CaseName{});

// Rows give bounds instead of exact values, so the driving can be retuned within them. A negative
// throttle is braking.
struct DriveCase {
  const char* name;
  float speed;
  float turn;
  float distance;
  // Expected signs / ranges.
  float minSteer, maxSteer;
  float minThrottle, maxThrottle;
  float cornerAhead = 0;
  // The default puts the corner so far off that rows without one are not slowed by it.
  float distanceToCorner = 1e9f;
};

class DriveStickTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveStickTest, SteersAndHoldsASpeedThatSuitsTheWay) {
  const DriveCase& c = GetParam();
  // The values are matched by position and nearly all are floats, so a changed field order in
  // DriveState would still compile and feed the wrong numbers. The heading is the same in each row
  // because the turn is given separately.
  autopilot::DriveState state{Quat::Identity(), c.speed, c.turn, c.distance, c.cornerAhead, c.distanceToCorner};
  Stick s = autopilot::DriveStick(state);
  EXPECT_GE(s.horizontal, c.minSteer);
  EXPECT_LE(s.horizontal, c.maxSteer);
  EXPECT_GE(s.vertical, c.minThrottle);
  EXPECT_LE(s.vertical, c.maxThrottle);
}

// Speed 14 on an open straight is held with almost no throttle, and the other rows at 14 change
// one thing each. A 90 degree corner 10 ahead demands at least half braking, while the same corner
// 80 ahead changes nothing. A turn of 80 degrees takes full steering and one of -15 about half.
// Stopped 3 short of the goal, the car must still get some throttle, or it would never arrive.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveStickTest,
    ::testing::Values(DriveCase{"StandingOnAStraightPullsAway", 0, 0, 200, -0.01f, 0.01f, 0.99f, 1},
                      DriveCase{"CruisingStraightHoldsOn", 14, 0, 200, -0.01f, 0.01f, -0.05f, 0.05f},
                      DriveCase{"SharpRightTurnAtSpeedBrakes", 14, 80, 200, 0.99f, 1, -1, -0.5f},
                      DriveCase{"GentleLeftSteersPartly", 10, -15, 200, -0.6f, -0.4f, -1, 1},
                      DriveCase{"FastIntoTheGoalBrakes", 14, 0, 5, -0.01f, 0.01f, -1, -0.5f},
                      DriveCase{"StoppedShortOfTheGoalCreepsOn", 0, 0, 3, -0.01f, 0.01f, 0.19f, 1},
                      DriveCase{"SlowsForACornerComingUp", 14, 0, 200, -0.01f, 0.01f, -1, -0.5f, 90, 10},
                      DriveCase{"ACornerFarOffDoesNotSlowIt", 14, 0, 200, -0.01f, 0.01f, -0.05f, 0.05f, 90, 80}),
    CaseName{});

}  // namespace
