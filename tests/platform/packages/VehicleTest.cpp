// The arcade car: throttle along the heading up to its limits, braking before reversing,
// steering that needs speed, a frozen body that holds it, coasting under the body's drag,
// walls that stop it; and the AI driver along its route.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/packages/Vehicle.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::CaseName;
using testing_support::kFrame;
using testing_support::TestWorld;

// Full extents: 2 wide, 1 high, 4 long. With the centre at y = 0.5 the underside is level with the
// ground, and the nose is half the length, 2 m, ahead of the position.
constexpr Vec3 kCarBox{2, 1, 4};

// The arguments are (x, z), so yaw 0 points along +z and 90 along +x. The result lies in -180 to
// 180: a car placed at 225 reads back as -135.
float YawOf(Vec3 heading) { return std::atan2(heading.x, heading.z) / kDegToRad; }
// Degrees from `from` to `to`, in (-180, 180], positive to the right.
float YawDelta(float from, float to) {
  // fmod keeps the sign of its first argument, so d can lie anywhere between -360 and 360 and may
  // need one turn added or removed. From 350 to 10 it is -340, which becomes 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Deliberately not a gtest fixture itself, so that a suite can pair it with either Test or
// TestWithParam without inheriting testing::Test twice.
class VehicleScene {
 protected:
  // Input is static state that outlives a test. It is reset on both sides so that axes set here
  // neither come from an earlier test nor leak into a later one.
  VehicleScene() { Input::Reset(); }
  ~VehicleScene() { Input::Reset(); }

  // Gravity is off, so the car keeps its height without resting on anything. One frame runs before
  // returning, so a test that sets a velocity or reads the heading does so on a car that has
  // already been through an update.
  void MakeCar(float yaw = 0, Vec3 at = {0, 0.5f, 0}) {
    car = &w.Make("Car");
    car->SetPosition(at);
    car->SetEulerAngles({0, yaw, 0});
    car->AddComponent<BoxCollider>()->size = kCarBox;
    body = car->AddComponent<Rigidbody>();
    body->useGravity = false;
    vehicle = car->AddComponent<Vehicle>();
    w.Frames(1);
  }
  // The values hold until they are set again: a test sets them once and then runs many frames.
  void Axes(float vertical, float horizontal) {
    Input::SetAxis("Vertical", vertical);
    Input::SetAxis("Horizontal", horizontal);
  }
  float Speed() { return vehicle->ForwardSpeed(); }
  float Yaw() { return YawOf(vehicle->Heading()); }

  TestWorld w;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  Vehicle* vehicle = nullptr;
};

// --- Throttle -----------------------------------------------------------------------------

class VehicleHeadingTest : public VehicleScene, public ::testing::TestWithParam<float> {};

// The headings include two outside the range YawOf returns or on its far side, so the turn is
// compared through YawDelta. From rest, 8 m/s² for 1.5 s gives 12 m/s, still below the top speed
// of 20.
TEST_P(VehicleHeadingTest, ThrottleMovesItForwardAlongItsHeading) {
  const float yaw = GetParam();
  MakeCar(yaw);
  const Vec3 start = car->position();
  const Vec3 heading = vehicle->Heading();
  Axes(1, 0);
  w.Seconds(1.5);
  const Vec3 moved = car->position() - start;
  EXPECT_GT(moved.Length(), 5.0f) << "8 m/s² for 1.5 s covers about 9 m";
  EXPECT_GT(Dot(moved.Normalized(), heading), 0.999f);
  EXPECT_NEAR(moved.y, 0, 1e-3f);
  EXPECT_NEAR(Speed(), 12.0f, 0.5f);
  EXPECT_NEAR(YawDelta(yaw, Yaw()), 0, 0.01f) << "no steering, no turn";
}

INSTANTIATE_TEST_SUITE_P(Headings, VehicleHeadingTest, ::testing::Values(0.0f, 90.0f, 225.0f, -30.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                           // gtest accepts only letters, digits and underscores in a test name, so
                           // 360 is added to lose the minus sign: -30 becomes Yaw330.
                           return "Yaw" + std::to_string(static_cast<int>(std::lround(p.param + 360))) ;
                         });

// The heading lies on the ground whatever the car's pitch and roll, even tipped onto its
// nose or tail.
TEST(VehicleHeading, IsTheYawOnTheGroundWhateverThePitch) {
  TestWorld w;
  GameObject& car = w.Make("Car");
  auto* vehicle = car.AddComponent<Vehicle>();
  // At a pitch of 90 or -90 the nose points straight down or up and its shadow on the ground has
  // no length, so projecting the forward vector alone could not give the 30 degrees expected. No
  // frame runs between setting the angles and reading the heading.
  for (Vec3 euler : {Vec3{0, 30, 0}, Vec3{20, 30, 0}, Vec3{0, 30, 45}, Vec3{-90, 30, 0}, Vec3{90, 30, 0}}) {
    car.SetEulerAngles(euler);
    const Vec3 h = vehicle->Heading();
    EXPECT_NEAR(h.y, 0, 1e-5f);
    EXPECT_NEAR(h.Length(), 1, 1e-4f);
    EXPECT_NEAR(YawOf(h), 30, 0.05f) << euler.x << " " << euler.z;
  }
}

struct SpeedCase {
  const char* name;
  float throttle;
  double seconds;
  float speed;  // expected forward speed at the end
};

// gtest finds this by argument lookup and prints the case by name in its messages instead of
// dumping the struct's bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class VehicleSpeedTest : public VehicleScene, public ::testing::TestWithParam<SpeedCase> {};

TEST_P(VehicleSpeedTest, ReachesItsSpeed) {
  const SpeedCase c = GetParam();
  MakeCar(40);
  Axes(c.throttle, 0);
  w.Seconds(c.seconds);
  EXPECT_NEAR(Speed(), c.speed, 0.3f);
}

// Half throttle gives 0.5 × 8 × 1 s = 4. Full throttle reaches 20 after 2.5 of the 5 s, and
// reverse reaches 6 after 0.75 of the 3 s, so both end at their limits. An axis of 3 must count as
// 1: 8 after a second, not 20.
INSTANTIATE_TEST_SUITE_P(Limits, VehicleSpeedTest,
                         ::testing::Values(SpeedCase{"HalfThrottle", 0.5f, 1.0, 4.0f},
                                           SpeedCase{"TopSpeed", 1.0f, 5.0, 20.0f},
                                           SpeedCase{"ReverseLimit", -1.0f, 3.0, -6.0f},
                                           SpeedCase{"OutOfRangeAxis", 3.0f, 1.0, 8.0f}),
                         CaseName{});

struct BrakeCase {
  const char* name;
  float rolling;   // speed along the heading at the start
  float throttle;  // against the roll
};

void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.name; }

class VehicleBrakeTest : public VehicleScene, public ::testing::TestWithParam<BrakeCase> {};

// Pushing against the roll brakes (20 m/s²) to a stand first, then drives the other way
// (8 m/s²): the speed falls steadily through zero, never jumps.
TEST_P(VehicleBrakeTest, BrakesToAStandBeforeGoingTheOtherWay) {
  const BrakeCase c = GetParam();
  MakeCar(0);
  body->velocity = vehicle->Heading() * c.rolling;
  Axes(c.throttle, 0);
  // Measuring along the original roll lets both cases share the checks: the speed starts positive,
  // falls, and ends negative.
  const float sign = c.rolling > 0 ? 1.0f : -1.0f;
  float last = Speed() * sign;
  const double start = Time::time();
  double stoppedAt = -1;
  while (Time::time() < start + 1.0) {
    w.Frames(1);
    const float now = Speed() * sign;
    EXPECT_LE(now, last + 1e-4f);
    EXPECT_GE(now, last - static_cast<float>(20.0 * kFrame) - 0.05f) << "decelerates no faster than the brake";
    // Takes the first frame at or below zero. If the car never stops, the -1 stays and fails the
    // comparison with the braking time.
    if (stoppedAt < 0 && now <= 0) stoppedAt = Time::time() - start;
    last = now;
  }
  // 10 m/s takes 0.5 s to brake and 5 m/s takes 0.25 s, so the one-second loop leaves time to pick
  // up speed the other way.
  const double braking = static_cast<double>(std::fabs(c.rolling)) / 20.0;
  EXPECT_NEAR(stoppedAt, braking, 0.05);
  EXPECT_LT(last, 0) << "then it drives the other way";
}

INSTANTIATE_TEST_SUITE_P(Rolls, VehicleBrakeTest,
                         ::testing::Values(BrakeCase{"ForwardThenReverse", 10, -1}, BrakeCase{"BackwardThenForward", -5, 1}),
                         CaseName{});

// --- Steering -----------------------------------------------------------------------------

struct SteerCase {
  const char* name;
  float throttle;
  float steering;
  int turn;  // sign of the heading change: +1 right, -1 left, 0 none
};

void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class VehicleSteerTest : public VehicleScene, public ::testing::TestWithParam<SteerCase> {};

TEST_P(VehicleSteerTest, SteeringTurnsItWhenItRolls) {
  const SteerCase c = GetParam();
  MakeCar(10);
  const float before = Yaw();
  Axes(c.throttle, c.steering);
  w.Seconds(1.5);
  const float turned = YawDelta(before, Yaw());
  if (c.turn == 0) {
    EXPECT_NEAR(turned, 0, 0.01f);
  } else {
    EXPECT_GT(turned * static_cast<float>(c.turn), 20.0f) << turned;
    // 90 degrees a second for 1.5 s is 135, with one degree of slack.
    EXPECT_LT(std::fabs(turned), 90.0f * 1.5f + 1) << "no faster than the turn rate";
  }
  // The car grips: it moves where it points.
  if (body->velocity.Length() > 0.5f) {
    EXPECT_GT(std::fabs(Dot(body->velocity.Normalized(), vehicle->Heading())), 0.999f);
  }
  // Upright all along.
  EXPECT_NEAR(car->up().y, 1.0f, 1e-4f);
}

// With the wheel to the right, reversing swings the nose to the left, hence the -1 in the last
// case.
INSTANTIATE_TEST_SUITE_P(Wheel, VehicleSteerTest,
                         ::testing::Values(SteerCase{"RightWhileDriving", 1, 1, +1},
                                           SteerCase{"LeftWhileDriving", 1, -1, -1},
                                           SteerCase{"StandingStill", 0, 1, 0},
                                           SteerCase{"RightWhileReversing", -1, 1, -1}),
                         CaseName{});

// --- Frozen, coasting, walls --------------------------------------------------------------

class VehicleBodyTest : public VehicleScene, public ::testing::Test {};

// A body with every axis frozen holds the car against the pedals and the wheel; freed, it
// starts from a stand rather than with the speed it had when it was frozen.
TEST_F(VehicleBodyTest, FrozenConstraintsHoldIt) {
  MakeCar(30);
  Axes(1, 0);
  w.Seconds(1);
  ASSERT_GT(Speed(), 5.0f);
  body->SetConstraints(RigidbodyConstraints::FreezeAll);
  const Vec3 at = car->position();
  const float yaw = Yaw();
  Axes(1, 1);
  w.Seconds(1);
  EXPECT_TRUE(Near(car->position(), at));
  EXPECT_NEAR(YawDelta(yaw, Yaw()), 0, 1e-3f);
  EXPECT_EQ(body->velocity, Vec3{});
  // The pedals are released before the body is freed; otherwise the throttle would move the car
  // and hide whether its old speed had come back.
  Axes(0, 0);
  body->SetConstraints(RigidbodyConstraints::None);
  w.Frames(3);
  EXPECT_LT(Distance(car->position(), at), 0.01f) << "freed with no throttle, it stands";
}

struct CoastCase {
  const char* name;
  float drag;
  float speedAfter;  // after 2 s without throttle, from 10 m/s
  float tolerance;
};

void PrintTo(const CoastCase& c, std::ostream* os) { *os << c.name; }

class VehicleCoastTest : public VehicleScene, public ::testing::TestWithParam<CoastCase> {};

TEST_P(VehicleCoastTest, WithoutThrottleOnlyTheDragSlowsIt) {
  const CoastCase c = GetParam();
  MakeCar(0);
  body->velocity = vehicle->Heading() * 10.0f;
  body->drag = c.drag;
  const Vec3 start = car->position();
  Axes(0, 0);
  w.Seconds(2);
  EXPECT_NEAR(Speed(), c.speedAfter, c.tolerance);
  EXPECT_GT(Dot(car->position() - start, vehicle->Heading()), 1.0f) << "it rolls on before stopping";
}

// A drag of 5 over 2 s leaves about 10·e^-10 m/s, practically nothing, after rolling about 10 / 5
// = 2 m. That is why the test can ask for more than 1 m of travel in both cases.
INSTANTIATE_TEST_SUITE_P(Drag, VehicleCoastTest,
                         ::testing::Values(CoastCase{"NoDragRollsOn", 0, 10.0f, 0.01f},
                                           CoastCase{"HubBrakeDragFiveStops", 5, 0.0f, 0.05f}),
                         CaseName{});

TEST_F(VehicleBodyTest, AWallStopsIt) {
  MakeCar(0, {0, 0.5f, 0});
  GameObject& wall = w.Make("Wall");
  wall.SetPosition({0, 1, 20});
  wall.AddComponent<BoxCollider>()->size = {20, 2, 1};
  // The wall's centre is at z = 20 and it is 1 thick. The nose starts at z = 2 and needs about 2.1
  // s for the 17.5 m, so the throttle pushes against the wall for most of the 6 s.
  const float face = 19.5f;
  Axes(1, 0);
  const double start = Time::time();
  float furthest = 0;
  while (Time::time() < start + 6) {
    w.Frames(1);
    // Keeping the maximum catches a nose that dips into the wall for a frame and is pushed out
    // again, which the final position would not show.
    furthest = std::max(furthest, car->position().z + kCarBox.z / 2);
  }
  EXPECT_LT(furthest, face + 0.05f) << "the car's nose went into the wall";
  EXPECT_GT(furthest, face - 0.2f) << "it drove up to the wall";
  EXPECT_LT(std::fabs(Speed()), 1.0f) << "held at the wall";
}

// --- Other drivers ------------------------------------------------------------------------

TEST_F(VehicleBodyTest, ACarNotDrivenByThePlayerIgnoresTheAxesAndTakesItsDriversInput) {
  MakeCar(0);
  vehicle->playerDriven = false;
  Axes(1, 1);
  w.Seconds(0.5);
  // Full axes for half a second must leave no trace at all, so the comparison is exact.
  EXPECT_EQ(Speed(), 0.0f);
  // One input, one Update: it speeds up once, then coasts.
  vehicle->SetDriverInput(1, 0);
  w.Frames(1);
  const float once = Speed();
  EXPECT_NEAR(once, 8.0 * kFrame, 1e-3);
  w.Frames(5);
  EXPECT_NEAR(Speed(), once, 1e-4f);
}

class VehicleAITest : public VehicleScene, public ::testing::Test {
 protected:
  // The car starts at the origin facing +z. The points are scene objects that the route refers to,
  // and the axes are switched off so the AI's input alone drives.
  void MakeRoute(std::vector<Vec3> points, bool loop) {
    MakeCar(0);
    vehicle->playerDriven = false;
    ai = car->AddComponent<VehicleAI>();
    ai->loop = loop;
    for (Vec3 p : points) {
      GameObject& point = w.Make("Point");
      point.SetPosition(p);
      ai->route.emplace_back(&point);
    }
  }
  VehicleAI* ai = nullptr;
};

// Round an L-shaped route and to a stand at its end.
TEST_F(VehicleAITest, DrivesThroughEveryPointAndStopsAtTheEnd) {
  const std::vector<Vec3> points{{0, 0.5f, 40}, {40, 0.5f, 40}, {40, 0.5f, 0}};
  MakeRoute(points, false);
  std::vector<float> closest(points.size(), 1e9f);
  const double start = Time::time();
  // Finishing the route is not enough to leave the loop, because the car may still be rolling. The
  // 40 s limit ends a run that never arrives.
  while (Time::time() < start + 40 && !(ai->finished() && std::fabs(Speed()) < 0.01f)) {
    w.Frames(1);
    for (size_t i = 0; i < points.size(); ++i) {
      closest[i] = std::min(closest[i], Distance(car->position(), points[i]));
    }
  }
  for (size_t i = 0; i < points.size(); ++i) EXPECT_LE(closest[i], ai->arriveDistance + 0.1f) << i;
  EXPECT_TRUE(ai->finished());
  EXPECT_LT(std::fabs(Speed()), 0.01f);
  const Vec3 parked = car->position();
  // Braking input held after the car has stopped would turn into reverse, so it is watched for two
  // more seconds.
  w.Seconds(2);
  EXPECT_TRUE(Near(car->position(), parked, 0.01f)) << "stays at the end, does not reverse";
}

TEST_F(VehicleAITest, ALoopingRouteGoesRoundAgain) {
  MakeRoute({{0, 0.5f, 30}, {30, 0.5f, 30}, {30, 0.5f, 0}, {0, 0.5f, 0}}, true);
  bool reachedLast = false;
  bool roundAgain = false;
  const double start = Time::time();
  while (Time::time() < start + 60 && !roundAgain) {
    w.Frames(1);
    if (ai->currentPoint() == 3) reachedLast = true;
    // Point 1 counts only after point 3 has been the target, since the first lap passes through 1
    // as well. Going from 3 to 1 means the index has wrapped round.
    if (reachedLast && ai->currentPoint() == 1) roundAgain = true;
  }
  EXPECT_TRUE(roundAgain);
  EXPECT_FALSE(ai->finished());
}

// Disabled (the chase is over), the AI leaves the wheel: the car rolls on under its drag.
TEST_F(VehicleAITest, DisabledItLetsTheCarRollToAStop) {
  // At 20 m/s at most, 3 s cover no more than 60 m, so the AI is still driving toward the point
  // when it is disabled.
  MakeRoute({{0, 0.5f, 500}}, false);
  w.Seconds(3);
  const float cruising = Speed();
  ASSERT_GT(cruising, 8.0f);
  ai->SetEnabled(false);
  body->drag = 2;
  const Vec3 at = car->position();
  // A drag of 2 leaves about 67% of the speed after 0.2 s, above the 50% bound. After 4 s more,
  // less than a thousandth is left.
  w.Seconds(0.2);
  EXPECT_LT(Speed(), cruising);
  EXPECT_GT(Speed(), cruising * 0.5f) << "rolling, not braked";
  w.Seconds(4);
  EXPECT_LT(Speed(), 0.05f);
  EXPECT_GT(car->position().z - at.z, 2.0f);
}

}  // namespace
}  // namespace platform
