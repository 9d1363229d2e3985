// Sprint control: when a sprint starts (stick fully forward, on the ground, one of the two
// sprint buttons), what ends it, and the speed it writes into PlayerMove.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::Input;
using testing_support::TestWorld;

using testing_support::CaseName;

// Presses buttons and moves the stick, runs frames, and reads the two sprint flags and the speed
// that the sprint component writes into PlayerMove. Starting takes two frames, one for the flag
// and one for the speed, while ending changes both in the same frame. Three different speeds tell
// who wrote last: 6 is PlayerMove's own, 11 the sprint's, and 5 what an ended sprint leaves. Input
// stays as set until a test changes it, so a held button or stick carries over into later frames.
class SprintTest : public ::testing::Test {
 protected:
  // The speeds are set before any frame runs. The three frames put the body on the ground, without
  // which no sprint could start.
  SprintTest() {
    player = &w.Make("player");
    player->SetTag("Player");
    player->SetPosition({0, 1, 0});
    player->AddComponent<platform::CharacterController>();
    move = player->AddComponent<PlayerMove>();
    input = player->AddComponent<PlayerInputControllerC>();
    input->walkSpeed = 5;  // apart from PlayerMove's own 6, to see who wrote the speed
    input->sprintSpeed = 11;
    w.Frames(3);
  }

  // The frame has to lie between press and release, or the component would never see the button
  // down. The release itself is seen in the next frame the caller runs.
  void Tap(const std::string& button) {
    Input::PressButton(button);
    w.Frames(1);
    Input::ReleaseButton(button);
  }
  // Starts a sprint with `button`, the stick fully forward, held.
  void StartSprint(const std::string& button) {
    // Returns with the stick at 1 and the button still down, so the sprint goes on until the
    // caller ends it.
    Input::SetAxis("Vertical", 1);
    Input::PressButton(button);
    w.Frames(2);  // the flag on the first frame, the speed on the second
  }

  TestWorld w;
  platform::GameObject* player = nullptr;
  PlayerMove* move = nullptr;
  PlayerInputControllerC* input = nullptr;
};

// A press under given conditions and the flags it should raise. A refused start expects both
// false, and each button raises its own flag and not the other's.
struct StartCase {
  const char* name;
  const char* button;
  float vertical;
  bool airborne;
  bool sprint;   // flags after the press
  bool sprint1;
};

class SprintStartTest : public SprintTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SprintStartTest, StartsOnlyFullyForwardOnTheGround) {
  const StartCase& c = GetParam();
  // Two frames up here let the controller register that it has left the ground before the button
  // goes down.
  if (c.airborne) {
    player->SetPosition({0, 8, 0});
    w.Frames(2);
  }
  Input::SetAxis("Vertical", c.vertical);
  Input::PressButton(c.button);
  w.Frames(1);
  EXPECT_EQ(input->sprint, c.sprint);
  EXPECT_EQ(input->sprint1, c.sprint1);
  EXPECT_EQ(move->speed, 6.0f) << "the sprinting speed comes a frame later";
  w.Frames(1);
  // A refused start leaves 6 and not 5, because walkSpeed is written when a sprint ends, not
  // whenever the player is walking.
  EXPECT_EQ(move->speed, c.sprint || c.sprint1 ? 11.0f : 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SprintStartTest,
                         ::testing::Values(StartCase{"Sprint", "Sprint", 1, false, true, false},
                                           StartCase{"Sprint1", "Sprint1", 1, false, false, true},
                                           StartCase{"JustAbove", "Sprint", 0.91f, false, true, false},
                                           StartCase{"AtThreshold", "Sprint", 0.9f, false, false, false},
                                           StartCase{"HalfStick", "Sprint1", 0.5f, false, false, false},
                                           StartCase{"Airborne", "Sprint", 1, true, false, false},
                                           StartCase{"Airborne1", "Sprint1", 1, true, false, false}),
                         CaseName());

// What is done to a running sprint. StickTo is the one that uses the row's `stick`; under the
// others the stick stays fully forward, so their 0 is never applied.
enum class Ender { ReleaseOwn, ReleaseOther, StickTo, Fire1, ShiftUp };

struct EndCase {
  const char* name;
  const char* button;  // started with
  Ender ender;
  float stick;         // for StickTo
  bool ends;
};

class SprintEndTest : public SprintTest, public ::testing::WithParamInterface<EndCase> {};

// Either sprint ends on its own button, a low stick, the attack or the shift key. Starting needs
// more than 0.9 of stick, but a running sprint holds down to 0.02: at 0.5 it goes on, at 0.019 it
// ends.
TEST_P(SprintEndTest, EndsOnItsButtonTheStickTheAttackOrShift) {
  const EndCase& c = GetParam();
  const std::string own = c.button;
  const std::string other = own == "Sprint" ? "Sprint1" : "Sprint";
  // The other button is pressed a frame early so that its press is used up before the stick goes
  // forward. Pressed together with `own`, it would raise its flag too, and its release would end a
  // sprint of its own.
  if (c.ender == Ender::ReleaseOther) {
    Input::PressButton(other);  // held from before the sprint, with the stick at rest
    w.Frames(1);
  }
  StartSprint(own);
  // Without a sprint at full speed first, the rows that expect an end would prove nothing.
  ASSERT_EQ(move->speed, 11.0f);
  switch (c.ender) {
    case Ender::ReleaseOwn: Input::ReleaseButton(own); break;
    case Ender::ReleaseOther: Input::ReleaseButton(other); break;
    case Ender::StickTo: Input::SetAxis("Vertical", c.stick); break;
    case Ender::Fire1: Input::PressButton("Fire1"); break;
    case Ender::ShiftUp:
      // The key must be down for a frame before it can be released; the frame after the switch is
      // the one that sees it come up.
      Input::PressKey("LeftShift");
      w.Frames(1);
      Input::ReleaseKey("LeftShift");
      break;
  }
  w.Frames(1);
  const bool flag = own == "Sprint" ? input->sprint : input->sprint1;
  EXPECT_EQ(flag, !c.ends);
  // An ended sprint writes walkSpeed, 5, and does not go back to the 6 from before.
  EXPECT_EQ(move->speed, c.ends ? 5.0f : 11.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SprintEndTest,
    ::testing::Values(EndCase{"ReleaseSprint", "Sprint", Ender::ReleaseOwn, 0, true},
                      EndCase{"ReleaseSprint1", "Sprint1", Ender::ReleaseOwn, 0, true},
                      EndCase{"OtherButtonReleased", "Sprint", Ender::ReleaseOther, 0, false},
                      EndCase{"OtherButtonReleased1", "Sprint1", Ender::ReleaseOther, 0, false},
                      EndCase{"StickBelowLimit", "Sprint", Ender::StickTo, 0.019f, true},
                      EndCase{"StickAtLimit", "Sprint", Ender::StickTo, 0.02f, false},
                      EndCase{"StickHalfKeepsSprint", "Sprint1", Ender::StickTo, 0.5f, false},
                      EndCase{"StickBack1", "Sprint1", Ender::StickTo, -1, true},
                      EndCase{"Attack", "Sprint", Ender::Fire1, 0, true},
                      EndCase{"Attack1", "Sprint1", Ender::Fire1, 0, true},
                      EndCase{"ShiftReleased", "Sprint", Ender::ShiftUp, 0, true},
                      EndCase{"ShiftReleased1", "Sprint1", Ender::ShiftUp, 0, true}),
    CaseName());

// Both flags can be raised when the presses share a frame, as neither sprint is running yet. Each
// then ends with its own button, and the speed drops to 5 when the last one does.
TEST_F(SprintTest, BothButtonsOnOneFrameSetBothAndOneReleaseKeepsSprinting) {
  Input::SetAxis("Vertical", 1);
  Input::PressButton("Sprint");
  Input::PressButton("Sprint1");
  w.Frames(2);
  EXPECT_TRUE(input->sprint);
  EXPECT_TRUE(input->sprint1);
  Input::ReleaseButton("Sprint");
  w.Frames(1);
  EXPECT_FALSE(input->sprint);
  EXPECT_TRUE(input->sprint1);
  EXPECT_EQ(move->speed, 11.0f) << "walkSpeed is written, then sprintSpeed again in the same frame";
  Input::ReleaseButton("Sprint1");
  w.Frames(1);
  EXPECT_EQ(move->speed, 5.0f);
}

// The first button is still held, so its sprint is running when the second press arrives, and that
// press is ignored.
TEST_F(SprintTest, ASecondButtonDuringASprintStartsNothing) {
  StartSprint("Sprint");
  Tap("Sprint1");
  EXPECT_FALSE(input->sprint1);
}

TEST_F(SprintTest, OwnSpeedStaysUntilTheFirstSprintEnds) {
  // Stands for a speed set from outside. It survives ten frames of walking, but the sprint does
  // not remember it: afterwards the speed is 5, not 7.
  move->speed = 7;
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(10);
  EXPECT_EQ(move->speed, 7.0f) << "walking alone never writes walkSpeed";
  StartSprint("Sprint");
  Input::ReleaseButton("Sprint");
  w.Frames(1);
  EXPECT_EQ(move->speed, 5.0f);
}

TEST_F(SprintTest, SprintMovesTheBodyAtSprintSpeed) {
  StartSprint("Sprint1");
  // Measured after StartSprint's two frames, when the speed is already 11, so one second covers 11
  // units. The tolerance is a little more than one frame's travel, 11 / 60 or about 0.18.
  const float z = player->position().z;
  w.Seconds(1.0);
  EXPECT_NEAR(player->position().z - z, 11.0f, 0.25f);
}

}  // namespace
}  // namespace game
