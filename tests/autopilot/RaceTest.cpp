// The autopilot's racing: what on screen speaks of a race, and when the pilot holds the
// sprint button: only in a race, on a long run, stick fully forward, in plain sight of the
// step, with the button on screen, not by touch; and it lets go as soon as any of these
// ends or a frame makes no run at all.
#include "autopilot/Race.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "support/TestWorld.h"

namespace autopilot {
namespace {

using platform::GameObject;
using platform::Input;
using platform::Vec3;
using testing_support::TestWorld;

TEST(RaceWords, WhatSpeaksOfARace) {
  struct Case {
    const char* text;
    bool race;
  };
  const Case cases[] = {
      {"Help kids at swing, and have a friendly race with your husband.", true},
      {"Fancy a RACE, like the old days?", true},
      {"The kids are racing each other", true},
      {"Go back to home and pick your kids from school.", false},
      {"", false},
  };
  for (const Case& c : cases) {
    ScreenView screen;
    screen.texts = {"Level 20", c.text};
    EXPECT_EQ(SpeaksOfARace(screen), c.race) << c.text;
  }
}

class RacerTest : public ::testing::Test {
 protected:
  RacerTest() {
    me = &w.Make("Me");
    sprint.caption = "Sprint";
    withButton.buttons = {sprint};
    raceSpoken.texts = {"First to the finish line wins the race!"};
  }
  // One frame of running toward `goal`; true when the sprint button is held after it.
  bool Frame(const ScreenView& screen, Vec3 goal, Stick stick = {0, 1}, bool byTouch = false) {
    racer.Run(*w, screen, *me, goal, stick, byTouch);
    racer.EndFrame();
    w.Frames(1);
    return Input::GetButton("Sprint");
  }

  TestWorld w;
  GameObject* me = nullptr;
  ShownButton sprint;
  ScreenView withButton;
  ScreenView raceSpoken;
  Racer racer;
  const Vec3 far{0, 0, 30};
};

TEST_F(RacerTest, SprintsOnlyInARaceOnALongClearRun) {
  EXPECT_FALSE(Frame(withButton, far)) << "nothing has spoken of a race";
  racer.Look(raceSpoken);
  ASSERT_TRUE(racer.racing());
  racer.Look(withButton);
  EXPECT_TRUE(racer.racing()) << "remembered for the level";
  EXPECT_TRUE(Frame(withButton, far));
  EXPECT_TRUE(Frame(withButton, far)) << "held frame after frame";
  EXPECT_FALSE(Frame(withButton, {0, 0, Racer::kSprintFrom - 1})) << "near the step";
  EXPECT_TRUE(Frame(withButton, far));
  EXPECT_FALSE(Frame(withButton, far, {0.4f, 0.8f})) << "the stick is not fully forward";
  EXPECT_TRUE(Frame(withButton, far));
  EXPECT_FALSE(Frame(ScreenView{}, far)) << "no sprint button on screen";
  EXPECT_FALSE(Frame(withButton, far, {0, 1}, true)) << "by touch";
}

TEST_F(RacerTest, LetsGoWhenTheWayIsBlockedOrNoRunIsMade) {
  racer.Look(raceSpoken);
  EXPECT_TRUE(Frame(withButton, far));
  // A frame whose decision was no run (a button to press, a conversation): let go.
  racer.EndFrame();
  w.Frames(1);
  EXPECT_FALSE(Input::GetButton("Sprint"));
  EXPECT_TRUE(Frame(withButton, far));
  GameObject& wall = w.Make("Wall");
  wall.SetPosition({0, 1, 15});
  wall.AddComponent<platform::BoxCollider>()->size = {6, 3, 0.5f};
  w.Frames(1);
  EXPECT_FALSE(Frame(withButton, far)) << "a wall in the way";
  // A new level forgets the race.
  racer.Reset();
  platform::Destroy(wall);
  w.Frames(1);
  EXPECT_FALSE(Frame(withButton, far));
}

}  // namespace
}  // namespace autopilot
