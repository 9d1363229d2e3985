// Stepped routines: waits, ending with their object or component, and awaiting another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimerProbe.h"

using namespace platform;
using timer_probe::CoreTimer;
using timer_probe::gCalls;

namespace {

class RoutineTest : public timer_probe::TimerTest {};

struct WaitCase {
  float wait;
  int framesUntilStep1;  // at 60 fps
};

// The fixture already derives from a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class WaitSecondsTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesOnFirstFrameAtOrPastTheWait) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Steps(GetParam().wait));
  ASSERT_EQ(gCalls, (std::vector<std::string>{"t.step0"})) << "starting runs to the first wait at once";
  int frames = 0;
  // The cap turns a routine that never resumes into a failed count instead of a hang; the longest
  // wait listed needs 60 frames.
  while (gCalls.size() < 2 && frames < 1000) {
    w.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, GetParam().framesUntilStep1);
}

// The count is the wait in frames, rounded up, and at least 1: 0.02 s is 1.2 frames, so 2, while a
// zero wait still resumes on the next frame. The exact multiples (1/60, 0.5 and 1 s) catch
// rounding that would cost an extra frame.
INSTANTIATE_TEST_SUITE_P(Waits, WaitSecondsTest,
                         ::testing::Values(WaitCase{0.0f, 1}, WaitCase{0.005f, 1}, WaitCase{1.0f / 60.0f, 1},
                                           WaitCase{0.02f, 2}, WaitCase{0.5f, 30}, WaitCase{1.0f, 60}));

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Frames());
  w.Frames(2);
  t.gameObject().SetActive(false);
  // Gone at once, without waiting for a frame. Reactivating brings nothing back, so the calls stay
  // at frame0 from the start plus one for each of the two frames.
  EXPECT_EQ(w->RoutineCount(), 0u);
  t.gameObject().SetActive(true);
  w.Frames(3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.frame0", "t.frame1", "t.frame2"}));
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutines) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Frames());
  t.SetEnabled(false);
  w.Frames(2);
  // One call from starting and one for each of the two frames run while disabled.
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(RoutineTest, RemovingTheComponentEndsItsRoutines) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Frames());
  w->Destroy(t.gameObject());
  w.Frames(3);
  // The removal takes effect at the end of the frame: the routine's step of that frame runs.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.frame0", "t.frame1"}));
  EXPECT_EQ(w->RoutineCount(), 0u);
}

TEST_F(RoutineTest, AwaitedRoutineRunsInPlaceOfTheCaller) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Outer());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.outer0", "t.inner0"}));
  // Nine frames at 60 fps, enough for the inner wait to end and the caller to finish after it.
  w.Seconds(0.15);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.outer0", "t.inner0", "t.inner1", "t.outer1"}));
  EXPECT_EQ(w->RoutineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
  CoreTimer& t = Timer("t");
  t.gameObject().SetActive(false);
  // The refused start gives a false result, and not even the first step, which normally runs
  // inside StartRoutine, is logged.
  EXPECT_FALSE(t.StartRoutine(t.Steps(0.1f)));
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
