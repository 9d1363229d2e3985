// Timed calls by name and stepped routines: ordering, removal, time scale and waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

std::vector<std::string> gCalls;

class CoreTimer final : public Component {
  GAME_COMPONENT(CoreTimer)
  std::string label = "t";
  Ref<GameObject> target;
  void A() { gCalls.push_back(label + ".A"); }
  void B() { gCalls.push_back(label + ".B"); }
  void C() { gCalls.push_back(label + ".C"); }
  void KillOther() {
    gCalls.push_back(label + ".KillOther");
    world().Destroy(*target);
  }
  void UseTarget() {
    gCalls.push_back(label + ".UseTarget");
    target->SetActive(false);  // throws when the reference is empty
    gCalls.push_back(label + ".after");
  }
  void AgainAtOnce() {
    gCalls.push_back(label + ".Again");
    Invoke("AgainAtOnce", 0);
  }
  Routine Steps(float wait) {
    gCalls.push_back(label + ".step0");
    co_await WaitSeconds{wait};
    gCalls.push_back(label + ".step1");
    co_await WaitSeconds{wait};
    gCalls.push_back(label + ".step2");
  }
  Routine Frames() {
    for (int i = 0;; ++i) {
      gCalls.push_back(label + ".frame" + std::to_string(i));
      co_await NextFrame{};
    }
  }
  Routine Inner() {
    gCalls.push_back(label + ".inner0");
    co_await WaitSeconds{0.1f};
    gCalls.push_back(label + ".inner1");
  }
  Routine Outer() {
    gCalls.push_back(label + ".outer0");
    co_await Inner();
    gCalls.push_back(label + ".outer1");
  }
  Routine Broken() {
    co_await NextFrame{};
    target->SetActive(false);
    gCalls.push_back(label + ".unreachable");
  }
};

GAME_REGISTER(CoreTimer) {
  type.Field("target", &CoreTimer::target)
      .Op("A", &CoreTimer::A)
      .Op("B", &CoreTimer::B)
      .Op("C", &CoreTimer::C)
      .Op("KillOther", &CoreTimer::KillOther)
      .Op("UseTarget", &CoreTimer::UseTarget)
      .Op("AgainAtOnce", &CoreTimer::AgainAtOnce);
}

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  CoreTimer& Timer(const std::string& label) {
    auto* t = w.Make(label).AddComponent<CoreTimer>();
    t->label = label;
    return *t;
  }
  TestWorld w;
};

TEST_F(TimingTest, SameDueTimeRunsInSchedulingOrderEarlierFirst) {
  CoreTimer& x = Timer("x");
  CoreTimer& y = Timer("y");
  x.Invoke("B", 1.0f);
  y.Invoke("A", 1.0f);
  x.Invoke("A", 1.0f);
  y.Invoke(&CoreTimer::C, 0.5f);
  x.Invoke("C", 2.0f);
  w.Frames(59);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"y.C"}));
  w.Frames(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"y.C", "x.B", "y.A", "x.A"}));
  w.Seconds(1.0);
  EXPECT_EQ(gCalls.back(), "x.C");
}

TEST_F(TimingTest, CallsDueInTheFrameOfARemovalStillRunLaterOnesNever) {
  CoreTimer& killer = Timer("killer");
  CoreTimer& victim = Timer("victim");
  killer.target = Ref<GameObject>(&victim.gameObject());
  killer.Invoke("KillOther", 0.5f);
  victim.Invoke("A", 0.5f);  // due in the same frame, after the removal was asked for
  victim.Invoke("B", 0.6f);  // due after the removal took effect
  w.Seconds(1.0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"killer.KillOther", "victim.A"}));
}

TEST_F(TimingTest, CallOnInactiveObjectStillRuns) {
  CoreTimer& t = Timer("t");
  t.Invoke("A", 0.1f);
  t.gameObject().SetActive(false);
  w.Seconds(0.2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.A"}));
}

TEST_F(TimingTest, TimeScaleZeroFreezesCallsAndWaits) {
  CoreTimer& t = Timer("t");
  t.Invoke("A", 0.5f);
  t.StartRoutine(t.Steps(0.5f));
  w.Seconds(0.25);
  Time::SetTimeScale(0);
  t.Invoke("B", 0);  // nothing becomes due while frozen, not even a call without delay
  w.Frames(300);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.step0"}));
  Time::SetTimeScale(1);
  w.Frames(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.step0", "t.B"}));
  w.Seconds(0.3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.step0", "t.B", "t.A", "t.step1"}));
}

TEST_F(TimingTest, CallThatReschedulesItselfAtOnceWaitsForTheNextFrame) {
  CoreTimer& t = Timer("t");
  t.Invoke("AgainAtOnce", 0);
  w.Frames(3);
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(TimingTest, CancelInvokeDropsPendingCalls) {
  CoreTimer& t = Timer("t");
  t.Invoke("A", 0.1f);
  t.Invoke("B", 0.1f);
  EXPECT_TRUE(t.IsInvoking("A"));
  t.CancelInvoke("A");
  EXPECT_FALSE(t.IsInvoking("A"));
  t.Invoke("A", 0.2f);  // scheduled after the cancel: runs
  w.Seconds(0.3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.B", "t.A"}));
  t.Invoke("C", 0.1f);
  t.CancelInvoke();
  w.Seconds(0.3);
  EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(TimingTest, UnknownOperationNameIsLoggedAndIgnored) {
  CoreTimer& t = Timer("t");
  t.Invoke("NoSuchThing", 0.1f);
  w.Seconds(0.2);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(DebugLog::Get().Contains("has no operation 'NoSuchThing'"));
}

struct WaitCase {
  float wait;
  int framesUntilStep1;  // at 60 fps
};

class WaitSecondsTest : public TimingTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesOnFirstFrameAtOrPastTheWait) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Steps(GetParam().wait));
  ASSERT_EQ(gCalls, (std::vector<std::string>{"t.step0"})) << "starting runs to the first wait at once";
  int frames = 0;
  while (gCalls.size() < 2 && frames < 1000) {
    w.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, GetParam().framesUntilStep1);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitSecondsTest,
                         ::testing::Values(WaitCase{0.0f, 1}, WaitCase{0.005f, 1}, WaitCase{1.0f / 60.0f, 1},
                                           WaitCase{0.02f, 2}, WaitCase{0.5f, 30}, WaitCase{1.0f, 60}));

TEST_F(TimingTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Frames());
  w.Frames(2);
  t.gameObject().SetActive(false);
  EXPECT_EQ(w->RoutineCount(), 0u);
  t.gameObject().SetActive(true);
  w.Frames(3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.frame0", "t.frame1", "t.frame2"}));
}

TEST_F(TimingTest, DisablingTheComponentAloneKeepsItsRoutines) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Frames());
  t.SetEnabled(false);
  w.Frames(2);
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(TimingTest, RemovingTheComponentEndsItsRoutines) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Frames());
  w->Destroy(t.gameObject());
  w.Frames(3);
  // The removal takes effect at the end of the frame: the routine's step of that frame runs.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.frame0", "t.frame1"}));
  EXPECT_EQ(w->RoutineCount(), 0u);
}

TEST_F(TimingTest, AwaitedRoutineRunsInPlaceOfTheCaller) {
  CoreTimer& t = Timer("t");
  t.StartRoutine(t.Outer());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.outer0", "t.inner0"}));
  w.Seconds(0.15);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.outer0", "t.inner0", "t.inner1", "t.outer1"}));
  EXPECT_EQ(w->RoutineCount(), 0u);
}

TEST_F(TimingTest, StartingOnAnInactiveObjectDoesNothing) {
  CoreTimer& t = Timer("t");
  t.gameObject().SetActive(false);
  EXPECT_FALSE(t.StartRoutine(t.Steps(0.1f)));
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(TimingTest, EmptyRequiredReferenceAbortsOneCallbackWithOneLine) {
  CoreTimer& t = Timer("t");
  CoreTimer& other = Timer("other");
  t.target = Ref<GameObject>(&other.gameObject());
  w->Destroy(other.gameObject());
  w.Frames(1);
  t.Invoke("UseTarget", 0);
  t.Invoke("A", 0);
  t.StartRoutine(t.Broken());
  w.Frames(3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.UseTarget", "t.A"}));
  EXPECT_EQ(DebugLog::Get().Count("Missing reference: field 'target' of CoreTimer on 't' is empty"), 2);
  EXPECT_TRUE(DebugLog::Get().Contains("(UseTarget of CoreTimer on 't' stopped)"));
  EXPECT_TRUE(DebugLog::Get().Contains("(routine of CoreTimer on 't' stopped)"));
  EXPECT_EQ(w->RoutineCount(), 0u);
}

}  // namespace
