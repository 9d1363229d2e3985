// Timed calls by name: ordering, removal, time scale and a reference that has gone; and
// the scheduler itself against the plainest model of its contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TimerProbe.h"
#include "platform/scene/Registration.h"

using namespace platform;
using timer_probe::CoreTimer;
using timer_probe::gCalls;
using testing_support::TestWorld;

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


// --- The scheduler against a model --------------------------------------------------------
//
// The model: every pending call in one list; a pass repeatedly takes the call with the
// least (due time, scheduling order) and stops at the first that is not due or was
// scheduled during the pass. Random schedules with many equal due times, calls on the
// scheduler's bucket edges and inside the time tolerance, calls scheduled from inside
// calls, cancels and removed targets.

class SchedTestTarget final : public Component {
  GAME_COMPONENT(SchedTestTarget)
  int index = 0;
  void A() {}
  void B() {}
  void Member() {}
};
GAME_REGISTER(SchedTestTarget) { type.Op("A", &SchedTestTarget::A).Op("B", &SchedTestTarget::B); }

struct Fired {
  int target;
  std::string op;
  double due;
  friend bool operator==(const Fired&, const Fired&) = default;
};
std::ostream& operator<<(std::ostream& os, const Fired& f) { return os << f.target << "." << f.op << "@" << f.due; }

// The contract, written as plainly as possible.
class ModelScheduler {
 public:
  void Schedule(int target, std::string op, double due) { pending_.push_back({due, next_++, target, std::move(op)}); }
  void CancelAll(int target) { cancelAll_[target] = next_; }
  void Cancel(int target, const std::string& op) { cancelOne_[{target, op}] = next_; }
  void Remove(int target) { removed_.push_back(target); }
  template <class Run>
  void RunDue(double now, Run&& run) {
    const uint64_t passStart = next_;
    while (!pending_.empty()) {
      auto first = std::min_element(pending_.begin(), pending_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      if (first->due > now + kTimeEpsilon || first->seq >= passStart) return;
      Call call = *first;
      pending_.erase(first);
      if (std::count(removed_.begin(), removed_.end(), call.target) != 0 || Cancelled(call)) continue;
      run(call.target, call.op, call.due);
    }
  }
  size_t Pending() const { return pending_.size(); }

 private:
  struct Call {
    double due;
    uint64_t seq;
    int target;
    std::string op;
  };
  bool Cancelled(const Call& c) const {
    auto all = cancelAll_.find(c.target);
    if (all != cancelAll_.end() && c.seq < all->second) return true;
    auto one = cancelOne_.find({c.target, c.op});
    return one != cancelOne_.end() && c.seq < one->second;
  }
  std::vector<Call> pending_;
  uint64_t next_ = 1;
  std::map<int, uint64_t> cancelAll_;
  std::map<std::pair<int, std::string>, uint64_t> cancelOne_;
  std::vector<int> removed_;
};

TEST(CallScheduler, RunsWhatTheModelRunsInTheSameOrder) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TestWorld w;
    std::mt19937 rng(seed);
    std::vector<SchedTestTarget*> targets;
    for (int i = 0; i < 6; ++i) {
      auto* t = w.Make("T" + std::to_string(i)).AddComponent<SchedTestTarget>();
      t->index = i;
      targets.push_back(t);
    }
    const OperationInfo* opA = targets[0]->Type().FindOp("A");
    const OperationInfo* opB = targets[0]->Type().FindOp("B");
    CallScheduler real;
    ModelScheduler model;
    std::vector<bool> alive(targets.size(), true);
    double now = 0;
    double nextNow = 1.0 / 60;  // where the next frame will be: calls due just after it

    // Due times on a grid of 1/128 s (many equal, many on bucket edges), sometimes just
    // inside the tolerance, sometimes far off.
    auto randomDue = [&](double from) {
      switch (rng() % 8) {
        case 0: return from;
        case 1: return from + 0.5 * kTimeEpsilon;
        case 6: return nextNow + 0.5 * kTimeEpsilon;  // due within the tolerance, after the
        case 7: return nextNow;                       // calls made at once inside that pass
        case 2: return from + 1000.0 + static_cast<double>(rng() % 4);
        default: return std::ceil(from * 128.0) / 128.0 + static_cast<double>(rng() % 200) / 128.0;
      }
    };
    auto schedule = [&](double from) {
      int t = static_cast<int>(rng() % targets.size());
      if (!alive[static_cast<size_t>(t)]) return;
      double due = randomDue(from);
      switch (rng() % 3) {
        case 0: real.Schedule(*targets[static_cast<size_t>(t)], *opA, due); model.Schedule(t, "A", due); break;
        case 1: real.Schedule(*targets[static_cast<size_t>(t)], *opB, due); model.Schedule(t, "B", due); break;
        case 2:
          real.Schedule(*targets[static_cast<size_t>(t)], &SchedTestTarget::Member, due);
          model.Schedule(t, "timed call", due);
          break;
      }
    };
    auto disturb = [&] {
      int t = static_cast<int>(rng() % targets.size());
      if (!alive[static_cast<size_t>(t)]) return;
      SchedTestTarget& target = *targets[static_cast<size_t>(t)];
      switch (rng() % 10) {
        case 0: real.CancelAll(target); model.CancelAll(t); break;
        case 1: real.Cancel(target, "A"); model.Cancel(t, "A"); break;
        case 2:
          if (t != 0) {  // target 0 stays, so there is always someone to schedule on
            alive[static_cast<size_t>(t)] = false;
            model.Remove(t);
            w->DestroyImmediate(target.gameObject());
          }
          break;
        default: break;
      }
    };

    for (int i = 0; i < 300; ++i) schedule(0);
    for (int frame = 0; frame < 400; ++frame) {
      now = nextNow;
      const double frames[] = {1.0 / 60, 1.0 / 144, 1.0 / 30, 0.1, 1.0 / 64};
      nextNow = now + frames[rng() % 5] + (frame == 200 ? 1000.0 : 0.0);  // then the far-off ones come due
      std::vector<Fired> got, expected;
      // Calls made from inside calls: every third call of a pass schedules one more, due
      // at once, inside the tolerance or a little later, chosen from its place in the pass
      // (the same on both sides while they agree).
      auto react = [&](size_t n, auto&& add) {
        if (n % 3 != 0) return;
        const int t = static_cast<int>(n / 3 % targets.size());
        if (!alive[static_cast<size_t>(t)]) return;
        const double dues[] = {now, now + 0.5 * kTimeEpsilon, std::ceil(now * 128.0) / 128.0 + 1.0 / 128.0};
        add(t, dues[n / 3 % 3]);
      };
      real.RunDue(now, [&](Component& c, const CallScheduler::Entry& e) {
        got.push_back({static_cast<SchedTestTarget&>(c).index, CallScheduler::NameOf(e), e.due});
        real.Call(c, e);
        react(got.size(), [&](int t, double due) { real.Schedule(*targets[static_cast<size_t>(t)], *opA, due); });
      });
      model.RunDue(now, [&](int t, const std::string& op, double due) {
        expected.push_back({t, op, due});
        react(expected.size(), [&](int target, double d) { model.Schedule(target, "A", d); });
      });
      ASSERT_EQ(got, expected) << "seed " << seed << ", frame " << frame;
      ASSERT_EQ(real.PendingCount(), model.Pending()) << "seed " << seed << ", frame " << frame;
      const int more = static_cast<int>(rng() % 4);
      for (int k = 0; k < more; ++k) schedule(now);
      if (rng() % 3 == 0) disturb();
    }
  }
}

// Clearing from inside a call ends the pass; nothing cleared runs later.
TEST(CallScheduler, ClearFromInsideACallEndsThePass) {
  TestWorld w;
  auto* t = w.Make("T").AddComponent<SchedTestTarget>();
  const OperationInfo* op = t->Type().FindOp("A");
  CallScheduler scheduler;
  for (int i = 0; i < 10; ++i) scheduler.Schedule(*t, *op, 0.5);
  int runs = 0;
  scheduler.RunDue(1.0, [&](Component&, const CallScheduler::Entry&) {
    ++runs;
    scheduler.Clear();
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(scheduler.PendingCount(), 0u);
  EXPECT_EQ(scheduler.RunDue(2.0, [&](Component&, const CallScheduler::Entry&) { ++runs; }), 0);
}

}  // namespace
