// The autopilot's fingers: a tap is a press and a release in one place, the stick is the
// joystick's drag, the car's part-way pushes are the dashboard's controls held on that
// share of the frames, and a turn is a sideways drag on the look pad.
#include "autopilot/Fingers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/PlayScreen.h"

namespace autopilot {
namespace {

using platform::Vec2;
using testing_support::PlayScreen;

class FingersTest : public ::testing::Test {
 protected:
  FingersTest() { screen.AddDashboard(); }
  std::vector<Touch> Frame(Stick stick, bool driving) {
    touches.clear();
    fingers.Push(*w, stick, driving);
    return touches;
  }
  static Vec2 Centre(const platform::GameObject* o) {
    return o->GetComponent<platform::RectTransform>()->anchoredPosition;  // PlayScreen lays out by centre
  }

  testing_support::TestWorld w;
  PlayScreen screen{w};
  std::vector<Touch> touches;
  Fingers fingers{[this](const Touch& t) { touches.push_back(t); }, PlayScreen::kScreen};
};

using K = Touch::Kind;

TEST_F(FingersTest, ATapIsAPressAndAReleaseAtTheSamePlace) {
  fingers.Tap({640, 600});
  EXPECT_EQ(touches, (std::vector<Touch>{{K::Down, 0, {640, 600}}, {K::Up, 0, {640, 600}}}));
}

TEST_F(FingersTest, WalkingDragsTheJoystickFromItsCentreAndLiftsAtRest) {
  // The joystick: centre (170, 170), radius 120.
  EXPECT_EQ(Frame({0.5f, 1}, false), (std::vector<Touch>{{K::Down, 1, {170, 170}}, {K::Move, 1, {230, 290}}}));
  EXPECT_EQ(Frame({-1, 0}, false), (std::vector<Touch>{{K::Move, 1, {50, 170}}}));
  EXPECT_EQ(Frame({}, false), (std::vector<Touch>{{K::Up, 1, {170, 170}}}));
  EXPECT_TRUE(Frame({}, false).empty());
  screen.joystick->SetActive(false);
  EXPECT_TRUE(Frame({1, 1}, false).empty()) << "a hidden joystick is not touched";
}

TEST_F(FingersTest, DrivingHoldsTheControlsForTheShareOfFramesThePushAsks) {
  const Vec2 right = Centre(screen.steerRight), gas = Centre(screen.accelerate), brake = Centre(screen.brake);
  // Full throttle, half right: the pedal held throughout, the steering every other frame.
  int steeringHeld = 0;
  std::vector<Touch> first = Frame({0.5f, 1}, true);
  EXPECT_NE(std::find(first.begin(), first.end(), Touch{K::Down, 3, gas}), first.end());
  for (int frame = 0; frame < 8; ++frame) {
    for (const Touch& t : frame == 0 ? first : Frame({0.5f, 1}, true)) {
      if (frame > 0) {
        EXPECT_NE(t.finger, 3) << "the pedal stays down";
      }
      if (t.finger == 2 && t.kind == K::Down) {
        EXPECT_EQ(t.at, right);
        ++steeringHeld;
      }
    }
  }
  EXPECT_EQ(steeringHeld, 4);
  // Braking: the gas is let go where it was pressed and the brake pressed.
  std::vector<Touch> braking = Frame({0, -1}, true);
  EXPECT_NE(std::find(braking.begin(), braking.end(), Touch{K::Up, 3, gas}), braking.end());
  EXPECT_NE(std::find(braking.begin(), braking.end(), Touch{K::Down, 3, brake}), braking.end());
  // Out of the car: every driving finger lifted.
  std::vector<Touch> out = Frame({}, false);
  EXPECT_NE(std::find(out.begin(), out.end(), Touch{K::Up, 3, brake}), out.end());
  fingers.LiftAll();
  EXPECT_TRUE(Frame({}, false).empty());
}

TEST_F(FingersTest, TurningDragsTheLookPadSidewaysAndLiftsWhenDone) {
  screen.AddLookPad();  // the right half: centre (960, 360)
  auto look = [&](float units) {
    touches.clear();
    fingers.Look(*w, units);
    return touches;
  };
  // A look unit is one screen height (720) of drag.
  EXPECT_EQ(look(0.05f), (std::vector<Touch>{{K::Down, 4, {960, 360}}, {K::Move, 4, {996, 360}}}));
  EXPECT_EQ(look(-0.025f), (std::vector<Touch>{{K::Move, 4, {978, 360}}}));
  // Dragged far from the centre, the finger is put down at the centre again.
  for (int i = 0; i < 11; ++i) look(0.05f);  // 978 + 11 x 36 = 1374: beyond 0.3 of the width
  std::vector<Touch> again = look(0.05f);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0].kind, K::Up);
  EXPECT_EQ(again[1], (Touch{K::Down, 4, {960, 360}}));
  EXPECT_EQ(again[2], (Touch{K::Move, 4, {996, 360}}));
  EXPECT_EQ(look(0), (std::vector<Touch>{{K::Up, 4, {996, 360}}}));
  EXPECT_TRUE(look(0).empty());
  screen.pad->SetActive(false);
  EXPECT_TRUE(look(0.05f).empty()) << "a hidden look pad is not touched";
}

}  // namespace
}  // namespace autopilot
