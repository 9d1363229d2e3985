// Timed calls by name: ordering, removal, time scale and a reference that has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimerProbe.h"

using namespace platform;
using timer_probe::CoreTimer;
using timer_probe::gCalls;

namespace {

class SchedulerTest : public timer_probe::TimerTest {};

TEST_F(SchedulerTest, SameDueTimeRunsInSchedulingOrderEarlierFirst) {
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

TEST_F(SchedulerTest, CallsDueInTheFrameOfARemovalStillRunLaterOnesNever) {
  CoreTimer& killer = Timer("killer");
  CoreTimer& victim = Timer("victim");
  killer.target = Ref<GameObject>(&victim.gameObject());
  killer.Invoke("KillOther", 0.5f);
  victim.Invoke("A", 0.5f);  // due in the same frame, after the removal was asked for
  victim.Invoke("B", 0.6f);  // due after the removal took effect
  w.Seconds(1.0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"killer.KillOther", "victim.A"}));
}

TEST_F(SchedulerTest, CallOnInactiveObjectStillRuns) {
  CoreTimer& t = Timer("t");
  t.Invoke("A", 0.1f);
  t.gameObject().SetActive(false);
  w.Seconds(0.2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t.A"}));
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesCallsAndWaits) {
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

TEST_F(SchedulerTest, CallThatReschedulesItselfAtOnceWaitsForTheNextFrame) {
  CoreTimer& t = Timer("t");
  t.Invoke("AgainAtOnce", 0);
  w.Frames(3);
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(SchedulerTest, CancelInvokeDropsPendingCalls) {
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

TEST_F(SchedulerTest, UnknownOperationNameIsLoggedAndIgnored) {
  CoreTimer& t = Timer("t");
  t.Invoke("NoSuchThing", 0.1f);
  w.Seconds(0.2);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(DebugLog::Get().Contains("has no operation 'NoSuchThing'"));
}

TEST_F(SchedulerTest, EmptyRequiredReferenceAbortsOneCallbackWithOneLine) {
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
