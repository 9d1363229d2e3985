// Timed calls by name. A call is due when game time reaches the time at which it was
// scheduled plus its delay. Due calls run in order of due time, and calls with the same
// due time in the order in which they were scheduled. A call never runs on a component
// that has been removed (its handle reads as empty); a call on a component whose object is
// inactive still runs. While the time scale is 0 nothing becomes due.
//
// Data structure: a binary heap of small trivially copyable entries keyed by
// (due time, sequence number). Entries hold the target's handle, never a pointer, so a
// removed target is skipped when its entry comes up. Cancelling is lazy: a per-target
// record of the sequence number at which its calls were cancelled, checked on firing.
// Calls scheduled while the due calls of a frame are being run wait for the next frame,
// so a call that reschedules itself with delay 0 cannot stall the loop.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"

namespace platform {

class Component;
struct OperationInfo;

class CallScheduler {
 public:
  // A callable stored in place: a thunk and up to 16 bytes of payload.
  struct Callable {
    void (*thunk)(Component& target, const unsigned char* payload) = nullptr;
    unsigned char payload[16] = {};
  };

  // Schedules operation `op` of `target` to run at game time `due`.
  void Schedule(Component& target, const OperationInfo& op, double due);
  // Schedules a member function (no argument) of the target's class.
  template <class T>
  void Schedule(T& target, void (T::*fn)(), double due) {
    static_assert(sizeof(fn) <= sizeof(Callable::payload));
    Callable callable;
    std::memcpy(callable.payload, &fn, sizeof fn);
    callable.thunk = [](Component& c, const unsigned char* payload) {
      void (T::*member)();
      std::memcpy(&member, payload, sizeof member);
      (static_cast<T&>(c).*member)();
    };
    Push(target, nullptr, callable, due);
  }

  // Runs every call due at `now`, each through `run` (which guards it against errors).
  // `run(Component&, entry)`; returns the number of calls run.
  template <class Run>
  int RunDue(double now, Run&& run);

  void CancelAll(const Component& target);
  void Cancel(const Component& target, std::string_view op);
  bool IsPending(const Component& target, std::string_view op) const;
  size_t PendingCount() const { return heap_.size(); }
  void Clear();

  struct Entry {
    double due;
    uint64_t seq;
    Handle target;
    const OperationInfo* op;  // by-name calls
    Callable callable;        // member-function calls
  };
  // Invokes the entry's operation on `target`.
  static void Call(Component& target, const Entry& entry);

 private:
  void Push(Component& target, const OperationInfo* op, const Callable& callable, double due);
  bool Cancelled(const Entry& entry) const;
  static Component* Resolve(Handle handle);
  static bool Later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  std::vector<Entry> heap_;
  uint64_t nextSeq_ = 1;
  // Target handle -> sequence number before which all its calls are cancelled.
  std::map<Handle, uint64_t> cancelAll_;
  // (target, op name) -> sequence number before which its calls of that op are cancelled.
  std::map<std::pair<Handle, std::string>, uint64_t, std::less<>> cancelOne_;
};

}  // namespace platform

#include <algorithm>

#include "platform/Time.h"

namespace platform {

template <class Run>
int CallScheduler::RunDue(double now, Run&& run) {
  const uint64_t passStart = nextSeq_;
  int count = 0;
  while (!heap_.empty()) {
    const Entry& top = heap_.front();
    if (top.due > now + kTimeEpsilon || top.seq >= passStart) break;
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    Entry entry = heap_.back();
    heap_.pop_back();
    if (Cancelled(entry)) continue;
    Component* target = Resolve(entry.target);
    if (target == nullptr) continue;
    run(*target, entry);
    ++count;
  }
  return count;
}

}  // namespace platform
