// The props: the self switch-off (at once, after a time, switched off early), the location
// map's 9 s, the spin about the object's own axes, and the move along any mix of its own
// axes with the forward-only turn toward a target.
#include <gtest/gtest.h>

#include <string>

#include "cutscenes/LocationMapController.h"
#include "cutscenes/OffItself.h"
#include "cutscenes/RotateCar.h"
#include "cutscenes/TranslaeObject.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Animation.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::kFrame;
using testing_support::TestWorld;

// Each test gets a new fixture and so a new world, but the time scale is static and outlives both.
// It is set to 1 before and after each test, so a changed scale cannot leak from one test into the
// next.
class PropTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::SetTimeScale(1); }
  void TearDown() override { Time::SetTimeScale(1); }
  TestWorld w;
};

// --- OffItself ---------------------------------------------------------------------------

struct OffCase {
  const char* name;
  float time;
  int framesOn;  // frames after the start-up frame during which the object is still on
};

// PropTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base. The other parameterised
// props fixtures do the same.
class OffItselfTest : public PropTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(OffItselfTest, SwitchesItsObjectOffAfterItsTime) {
  const OffCase c = GetParam();
  GameObject& o = w.Make("Smoke");
  auto* off = o.AddComponent<OffItself>();
  // The time is set before the first frame, so start-up already finds the case's value.
  off->time = c.time;
  w.Frames(1);  // start-up
  // Each round checks first and steps afterwards, so the object is seen on framesOn times and has
  // to be off right after the last step.
  for (int i = 0; i < c.framesOn; ++i) {
    EXPECT_TRUE(o.activeSelf()) << i;
    w.Frames(1);
  }
  EXPECT_FALSE(o.activeSelf());
  EXPECT_FALSE(off->enabled());
  // No waiting routine may be left behind once the object is off.
  EXPECT_EQ(w->RoutineCount(), 0u);
}

// At 60 frames a second, 1.5 s is 90 frames. A wait of 0 or 0.001 s still takes one frame, because
// it cannot end in the frame it began.
INSTANTIATE_TEST_SUITE_P(Times, OffItselfTest,
                         ::testing::Values(OffCase{"NoTimeIsTheNextFrame", 0.0f, 1},
                                           OffCase{"OneAndAHalfSeconds", 1.5f, 90},
                                           OffCase{"LessThanAFrame", 0.001f, 1}),
                         CaseName{});

// About 1 s of the 2 s wait is left when the object goes off. The 5 s after it returns would be
// enough for the rest of the wait or for a whole new one, so an object that is still on rules out
// both.
TEST_F(PropTest, OffItselfSwitchedOffEarlyIsNotResumedNorStartedAgain) {
  GameObject& o = w.Make("Sign");
  auto* off = o.AddComponent<OffItself>();
  off->time = 2.0f;
  w.Frames(1);
  w.Seconds(1.0);
  o.SetActive(false);
  w.Seconds(0.5);
  o.SetActive(true);
  w.Seconds(5.0);
  EXPECT_TRUE(o.activeSelf());
  EXPECT_TRUE(off->enabled());
}

// The 3 s spent inactive are longer than the wait itself and must not count. Counted from
// activation, the object is still on after 0.9 s and off after 1.1 s, which leaves room for frame
// rounding on either side of 1 s.
TEST_F(PropTest, OffItselfWaitsForItsObjectToBeActive) {
  GameObject& o = w.Make("Later");
  o.SetActive(false);
  o.AddComponent<OffItself>()->time = 1.0f;
  w.Seconds(3.0);
  o.SetActive(true);
  w.Seconds(0.9);
  EXPECT_TRUE(o.activeSelf());
  w.Seconds(0.2);
  EXPECT_FALSE(o.activeSelf());
}

// --- LocationMapController --------------------------------------------------------------

class MapTest : public PropTest {
 protected:
  // The order matters: the hub needs its start-up frame before ShowCanvas is called, and the
  // controls must be up before the map can be seen to hide them. The controller is made last and
  // no frame follows, so its start-up falls in the first frame the test itself steps.
  void Build(bool withAnimator = true) {
    scene = BuildGameplayScene(w, {.storedLevel = 4});
    w.Frames(1);
    hub().ShowCanvas();  // the player is playing: controls up
    GameObject& panelObject = w.Make("MapPanel");
    panel = panelObject.AddComponent<platform::Image>();
    if (withAnimator) {
      animator = panelObject.AddComponent<platform::Animator>();
      // The animator starts disabled and the panel starts off, so finding them on later proves
      // that the controller switched them.
      animator->SetEnabled(false);
    }
    panelObject.SetActive(false);
    controller = &w.Make("MapController");
    controller->AddComponent<LocationMapController>()->MapPanel = panel;
  }
  GameManager& hub() { return *scene.hub; }
  // The controls count as shown when both parts are on. A false result therefore means that at
  // least one is hidden, not necessarily both.
  bool ControlsShown() {
    return hub().ButonsCanvas->gameObject().activeSelf() && hub().Joystick->activeSelf();
  }

  GameplayScene scene;
  platform::Image* panel = nullptr;
  platform::Animator* animator = nullptr;
  GameObject* controller = nullptr;
};

TEST_F(MapTest, MapShownWithItsAnimationForNineSecondsWithoutControls) {
  Build();
  w.Frames(1);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(ControlsShown());
  // The frame above began the wait. With 9 s at 60 frames a second, this steps 538 of the 540
  // frames, so the map is still up just before the end, and the two frames further down reach it.
  w.Seconds(static_cast<double>(LocationMapController::kShowSeconds) - 2 * kFrame);
  EXPECT_FALSE(ControlsShown());
  EXPECT_TRUE(controller->activeSelf());
  w.Seconds(2 * kFrame);
  EXPECT_TRUE(ControlsShown());
  EXPECT_FALSE(controller->activeSelf());
  EXPECT_TRUE(panel->gameObject().activeSelf());  // the panel's own animation takes it away
}

TEST_F(MapTest, SwitchedOffEarlyTheControlsStayHiddenAndItDoesNotStartOver) {
  Build();
  w.Frames(1);
  w.Seconds(3.0);
  controller->SetActive(false);
  w.Seconds(10.0);
  EXPECT_FALSE(ControlsShown());
  controller->SetActive(true);
  // The controls are brought back by hand here, as the interrupted controller will not do it.
  hub().ShowCanvas();
  w.Seconds(10.0);
  EXPECT_TRUE(ControlsShown());
  // This is the check that rules out a second run. A restarted map would also have given the
  // controls back after 9 s, but it would have switched its controller off as well.
  EXPECT_TRUE(controller->activeSelf());
}

TEST_F(MapTest, PanelWithoutAnimatorStillGivesTheControlsBack) {
  Build(false);
  w.Frames(1);
  // The missing animator is logged once, and the controls are still hidden and later returned on
  // the normal schedule.
  EXPECT_EQ(platform::DebugLog::Get().Count("MapPanel has no Animator"), 1);
  EXPECT_FALSE(ControlsShown());
  w.Seconds(static_cast<double>(LocationMapController::kShowSeconds));
  EXPECT_TRUE(ControlsShown());
  EXPECT_FALSE(controller->activeSelf());
}

// --- RotateCar --------------------------------------------------------------------------

struct SpinCase {
  const char* name;
  float speed;
  int x, y, z;
  Vec3 axis;            // the own axis of the spin (unused when degreesPerSecond is 0)
  float degreesPerSecond;
};

class RotateCarTest : public PropTest, public ::testing::WithParamInterface<SpinCase> {};

// From a turned start, one second of spin is the start followed by the rate about the
// object's own axis.
TEST_P(RotateCarTest, SpinsAboutItsOwnAxesAtTheRate) {
  const SpinCase c = GetParam();
  GameObject& o = w.Make("Wheel");
  // The quarter turn makes the object's own X and Z axes differ from the world's, so the X and Z
  // cases can tell a spin about own axes from one about world axes. The Y axis is the same in
  // both.
  const Quat start = Quat::Euler({0, 90, 0});
  o.SetRotation(start);
  auto* spin = o.AddComponent<RotateCar>();
  spin->speed = c.speed;
  spin->x = c.x;
  spin->y = c.y;
  spin->z = c.z;
  w.Seconds(1.0);
  // Multiplying on the right applies the spin in the object's own axes; on the left it would be
  // about the world's.
  const Quat expected = start * Quat::AngleAxis(c.degreesPerSecond, c.axis);
  // The slowest spin here turns 0.375 degrees a frame, so a tolerance of 0.1 notices even one
  // frame too many or too few. The first frame must therefore already turn the object.
  EXPECT_LT(platform::Angle(o.rotation(), expected), 0.1f);
  // This matters for the case with speed 0, where dividing by the speed would ruin the rotation.
  EXPECT_FALSE(std::isnan(o.rotation().w));
}

// The rate is the axis value divided by speed: 90 / 4 = 22.5, 180 / 2 = 90 and -30 / 1 = -30
// degrees a second. With speed 0 the object stands still whatever the axis values are.
INSTANTIATE_TEST_SUITE_P(Rates, RotateCarTest,
                         ::testing::Values(SpinCase{"AboutX", 4, 90, 0, 0, Vec3::Right(), 22.5f},
                                           SpinCase{"AboutY", 4, 0, 90, 0, Vec3::Up(), 22.5f},
                                           SpinCase{"AboutZ", 4, 0, 0, 90, Vec3::Forward(), 22.5f},
                                           SpinCase{"FasterWithSmallerSpeed", 2, 0, 180, 0, Vec3::Up(), 90.0f},
                                           SpinCase{"Backwards", 1, 0, -30, 0, Vec3::Up(), -30.0f},
                                           SpinCase{"NoSpeedStandsStill", 0, 90, 90, 90, Vec3::Up(), 0.0f}),
                         CaseName{});

TEST_F(PropTest, RotateCarDefaultsSpinTwentyTwoAndAHalfDegreesASecondAboutEachAxis) {
  GameObject& o = w.Make("Car");
  auto* spin = o.AddComponent<RotateCar>();
  EXPECT_EQ(spin->speed, 4.0f);
  EXPECT_EQ(spin->x, 90);
  EXPECT_EQ(spin->y, 90);
  EXPECT_EQ(spin->z, 90);
  w.Frames(1);
  // One frame turns 22.5 / 60 = 0.375 degrees about each axis. The comparison is made after a
  // single frame because small turns about three axes, repeated, do not add up to one set of Euler
  // angles.
  const float step = 22.5f * static_cast<float>(kFrame);
  EXPECT_LT(platform::Angle(o.rotation(), Quat::Euler({step, step, step})), 1e-3f);
  // Disabled, it stops; enabled, it goes on.
  const Quat held = o.rotation();
  spin->SetEnabled(false);
  w.Frames(30);
  EXPECT_EQ(o.rotation(), held);
  spin->SetEnabled(true);
  w.Frames(1);
  // One frame about all three axes comes to roughly 0.65 degrees, well above this limit.
  EXPECT_GT(platform::Angle(o.rotation(), held), 0.1f);
}

// --- TranslaeObject ---------------------------------------------------------------------

struct MoveCase {
  const char* name;
  bool forward, backward, left, right;
  Vec3 ownDirection;  // the sum of the set directions in the object's own axes
};

class TranslaeObjectTest : public PropTest, public ::testing::WithParamInterface<MoveCase> {};

// Turned a quarter to the right, the object's forward is world +X and its right world -Z;
// one second at 3 units per second moves it 3 units along each set direction.
TEST_P(TranslaeObjectTest, MovesAlongTheSumOfTheSetDirections) {
  const MoveCase c = GetParam();
  GameObject& o = w.Make("Ball");
  const Vec3 start{5, 1, -2};
  const Quat turned = Quat::Euler({0, 90, 0});
  o.SetPosition(start);
  o.SetRotation(turned);
  auto* move = o.AddComponent<TranslaeObject>();
  move->forward = c.forward;
  move->backward = c.backward;
  move->left = c.left;
  move->right = c.right;
  move->speed = 3;
  w.Seconds(1.0);
  // For ForwardAndRight the own direction (1, 0, 1) times 3 becomes (3, 0, -3) in the world, so
  // the ball ends at (8, 1, -5). The sum is not normalised: a diagonal covers about 4.24 units in
  // the second, not 3.
  EXPECT_TRUE(platform::Near(o.position(), start + turned * (c.ownDirection * 3.0f), 1e-3f))
      << o.position().x << " " << o.position().y << " " << o.position().z;
  // Without a LookAtObject, moving must leave the rotation alone.
  EXPECT_LT(platform::Angle(o.rotation(), turned), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, TranslaeObjectTest,
    ::testing::Values(MoveCase{"None", false, false, false, false, {0, 0, 0}},
                      MoveCase{"Forward", true, false, false, false, {0, 0, 1}},
                      MoveCase{"Backward", false, true, false, false, {0, 0, -1}},
                      MoveCase{"Left", false, false, true, false, {-1, 0, 0}},
                      MoveCase{"Right", false, false, false, true, {1, 0, 0}},
                      MoveCase{"ForwardAndRight", true, false, false, true, {1, 0, 1}},
                      MoveCase{"BackwardAndLeft", false, true, true, false, {-1, 0, -1}},
                      MoveCase{"ForwardAndBackwardCancel", true, true, false, false, {0, 0, 0}},
                      MoveCase{"AllFour", true, true, true, true, {0, 0, 0}}),
    CaseName{});

// A direction flag alone moves nothing, because speed starts at 0 and has to be set as well.
TEST_F(PropTest, TranslaeObjectStandsStillByDefault) {
  GameObject& o = w.Make("Ball");
  o.SetPosition({1, 2, 3});
  auto* move = o.AddComponent<TranslaeObject>();
  move->forward = true;
  EXPECT_EQ(move->speed, 0.0f);
  w.Seconds(1.0);
  EXPECT_EQ(o.position(), (Vec3{1, 2, 3}));
}

struct TurnCase {
  const char* name;
  bool forward, right;
  bool turns;
};

class TranslaeObjectTurnTest : public PropTest, public ::testing::WithParamInterface<TurnCase> {};

// The target is set in all the cases, so the forward flag alone decides whether the ball turns.
// Moving right with a target must leave the rotation exactly as it was.
TEST_P(TranslaeObjectTurnTest, OnlyTheForwardMotionFacesTheTarget) {
  const TurnCase c = GetParam();
  GameObject& goal = w.Make("Goal");
  goal.SetPosition({20, 0, 40});
  GameObject& o = w.Make("Ball");
  auto* move = o.AddComponent<TranslaeObject>();
  move->forward = c.forward;
  move->right = c.right;
  move->speed = 2;
  move->LookAtObject = &goal;
  w.Frames(1);
  if (c.turns) {
    // Faced after its forward step; the right step then uses the turned axes.
    EXPECT_GT(Dot(o.forward(), (goal.position() - o.position()).Normalized()), 0.999f);
  } else {
    EXPECT_EQ(o.rotation(), Quat::Identity());
  }
  // Heading for the goal, it gets there.
  if (c.forward && !c.right) {
    // The goal is about 44.7 units away, which takes some 22.4 s at 2 units a second. In the time
    // left over the ball has to stay near the goal, turning back when it overshoots.
    w.Seconds(30.0);
    EXPECT_LT(Distance(o.position(), goal.position()), 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, TranslaeObjectTurnTest,
                         ::testing::Values(TurnCase{"Forward", true, false, true},
                                           TurnCase{"ForwardAndRight", true, true, true},
                                           TurnCase{"RightOnly", false, true, false}),
                         CaseName{});

TEST_F(PropTest, TranslaeObjectWithItsTargetGoneMovesOnStraight) {
  GameObject& goal = w.Make("Goal");
  goal.SetPosition({10, 0, 10});
  GameObject& o = w.Make("Ball");
  auto* move = o.AddComponent<TranslaeObject>();
  move->forward = true;
  move->speed = 1;
  move->LookAtObject = &goal;
  // This frame turns the ball toward the goal, so the heading it must keep later differs from the
  // one it started with.
  w.Frames(1);
  w->Destroy(goal);
  w.Frames(1);  // the goal goes at the end of this frame
  // The heading and position are taken once the goal is gone. From then on the reference reads as
  // null, and the ball has to cover 1 unit along this heading in the next second without turning.
  const Quat facing = o.rotation();
  const Vec3 before = o.position();
  w.Seconds(1.0);
  EXPECT_EQ(o.rotation(), facing);
  EXPECT_TRUE(platform::Near(o.position(), before + facing * Vec3::Forward(), 1e-3f));
}

}  // namespace
}  // namespace game
