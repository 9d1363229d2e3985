// Controls follow the screen: the player's axes reach her only while the joystick is shown
// (on foot) or the dashboard's driving controls are (driving), the look axis only while the
// look pad is, and a closed axis keeps what was fed to it.
#include "app/AxisGate.h"

#include <gtest/gtest.h>

#include "support/PlayScreen.h"

namespace {

using platform::Input;
using testing_support::PlayScreen;

struct ScreenState {
  bool joystickActive = true;
  bool controlsCanvasOn = true;
  bool carFree = false;  // the car's body unfrozen: she is driving
  bool dashboardActive = false;
  bool dashboardCanvasOn = true;
};

struct GateCase {
  const char* name;
  ScreenState state;
  bool open;
};

const GateCase kGateCases[] = {
    {"OnFootWithTheJoystick", {}, true},
    {"OnFootJoystickHidden", {.joystickActive = false}, false},
    {"OnFootControlsCanvasOff", {.controlsCanvasOn = false}, false},
    {"DrivingWithTheDashboard", {.joystickActive = false, .carFree = true, .dashboardActive = true}, true},
    {"DrivingDashboardHidden", {.joystickActive = false, .carFree = true}, false},
    {"DrivingDashboardCanvasOff",
     {.joystickActive = false, .carFree = true, .dashboardActive = true, .dashboardCanvasOn = false},
     false},
    // An arrival that ends the level: the car held, its dashboard left up, the joystick hidden.
    {"ArrivedDashboardLeftUp", {.joystickActive = false, .dashboardActive = true}, false},
    // An arrival that goes on on foot: the car held, the dashboard left up, the joystick back.
    {"ArrivedOnFootJoystickBack", {.dashboardActive = true}, true},
    // The dashboard cannot walk her: driving controls move only a car that can move.
    {"DrivingWithTheJoystickOnly", {.carFree = true}, false},
};

class AxisGate : public ::testing::TestWithParam<GateCase> {
 protected:
  AxisGate() {
    screen.AddDashboard();
    car = &w.Make("car");
    body = car->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    car->AddComponent<platform::Vehicle>();
  }
  ~AxisGate() override { Input::Reset(); }
  void Show(const ScreenState& s) {
    screen.joystick->SetActive(s.joystickActive);
    screen.canvas->GetComponent<platform::Canvas>()->SetEnabled(s.controlsCanvasOn);
    body->freezeAll = !s.carFree;
    screen.dashboard->SetActive(s.dashboardActive);
    screen.dashboard->GetComponent<platform::Canvas>()->SetEnabled(s.dashboardCanvasOn);
  }

  testing_support::TestWorld w;
  PlayScreen screen{w};
  app::AxisGate gate;
  platform::GameObject* car = nullptr;
  platform::Rigidbody* body = nullptr;
};

TEST_P(AxisGate, TheAxesReachThePlayerOnlyWhileTheirControlsAreShown) {
  const GateCase& c = GetParam();
  Show(c.state);
  Input::SetAxis("Horizontal", 0.5f);
  Input::SetAxis("Vertical", -1);
  gate.Apply(*w);
  EXPECT_EQ(gate.AxesShown(*w), c.open);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.open ? 0.5f : 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.open ? -1.0f : 0.0f);
}

TEST(AxisGateLook, TheLookAxisTurnsHerOnlyWhileTheLookPadIsShown) {
  testing_support::TestWorld w;
  PlayScreen screen{w};
  app::AxisGate gate;
  screen.AddLookPad();
  Input::SetAxis("LookX", 0.25f);
  gate.Apply(*w);
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.25f);
  screen.pad->SetActive(false);
  gate.Apply(*w);
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  screen.pad->SetActive(true);
  screen.joystick->SetActive(false);  // the look pad alone: she turns but does not walk
  Input::SetAxis("Vertical", 1);
  gate.Apply(*w);
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  Input::Reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, AxisGate, ::testing::ValuesIn(kGateCases), testing_support::CaseName{});

TEST(AxisGateHold, AKeyHeldWhileTheJoystickIsHiddenWalksAgainOnceItIsBack) {
  testing_support::TestWorld w;
  PlayScreen screen{w};
  app::AxisGate gate;
  Input::SetAxis("Vertical", 1);  // held from before the conversation
  screen.joystick->SetActive(false);
  gate.Apply(*w);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  Input::SetAxis("Vertical", 0.75f);  // fed while closed: kept
  screen.joystick->SetActive(true);
  gate.Apply(*w);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.75f);
  Input::Reset();
  EXPECT_TRUE(Input::IsAxisOpen("Vertical"));
}

}  // namespace

namespace {

// The gate lists the scene's controls once per scene shape: a joystick made after its first
// look is seen, a removed one is not.
TEST(AxisGateListing, ControlsMadeOrRemovedLaterAreSeen) {
  testing_support::TestWorld w;
  app::AxisGate gate;
  EXPECT_FALSE(gate.AxesShown(*w));
  PlayScreen screen{w};
  EXPECT_TRUE(gate.AxesShown(*w));
  w->Destroy(*screen.joystick);
  w.Frames(1);
  EXPECT_FALSE(gate.AxesShown(*w));
  Input::Reset();
}

}  // namespace
