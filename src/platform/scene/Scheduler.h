// Timed calls by name. A call is due when game time reaches the time at which it was
// scheduled plus its delay. Due calls run in order of due time, and calls with the same
// due time in the order in which they were scheduled. A call never runs on a component
// that has been removed (its handle reads as empty); a call on a component whose object is
// inactive still runs. While the time scale is 0 nothing becomes due.
//
// Data structure: a calendar of buckets, each 1/kBucketsPerSecond of game time wide, kept
// in an ordered map by bucket number. A bucket holds 32-byte trivially copyable entries
// keyed by (due time, sequence number); it is sorted by that key when it is first reached,
// and again only if calls were added to it since. Scheduling appends to its bucket (the
// last bucket used is remembered, so a burst of calls costs no map search); firing reads
// the earliest buckets in order, front to back. So a frame touches only the calls it
// runs, in memory order, however many are pending. A member-function call keeps its
// callable in a side table so that every entry stays small. Entries hold the target's
// handle, never a pointer, so a removed target is skipped when its entry comes up.
// Cancelling is lazy: a per-target record of the sequence number at which its calls were
// cancelled, checked on firing.
//
// Calls scheduled while the due calls of a frame are being run wait for the next frame,
// so a call that reschedules itself with delay 0 cannot stall the loop; and, exactly as
// if every pending call were in one queue ordered by that key, the pass ends at the first
// call that is not due or that was scheduled during the pass: once a new call comes
// before the next old one (it is due earlier), the old one waits too.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"

namespace platform {

class Component;
struct OperationInfo;

class CallScheduler {
 public:
  CallScheduler() = default;
  CallScheduler(const CallScheduler&) = delete;  // it remembers a place in its own calendar
  CallScheduler& operator=(const CallScheduler&) = delete;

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
    Push(target, StoreCallable(callable), due);
  }

  // Runs every call due at `now`, each through `run` (which guards it against errors).
  // `run(Component&, entry)`; returns the number of calls run.
  template <class Run>
  int RunDue(double now, Run&& run);

  void CancelAll(const Component& target);
  void Cancel(const Component& target, std::string_view op);
  bool IsPending(const Component& target, std::string_view op) const;
  size_t PendingCount() const { return pending_; }
  // Forgets the cancel records of a removed component.
  void Forget(Handle target);
  void Clear();

  struct Entry {
    double due;
    uint64_t seq;
    Handle target;
    // An OperationInfo* for a by-name call; for a member-function call, the index of its
    // callable shifted left by one with the low bit set (operation records are aligned).
    uintptr_t what;
    const OperationInfo* op() const {
      return (what & 1u) != 0 ? nullptr : reinterpret_cast<const OperationInfo*>(what);
    }
  };
  static_assert(sizeof(uintptr_t) == 8);
  // Invokes the entry's operation on `target`.
  void Call(Component& target, const Entry& entry) const;
  // Name of the entry's operation for messages.
  static const char* NameOf(const Entry& entry);

 private:
  void Push(Component& target, uintptr_t what, double due);
  uintptr_t StoreCallable(const Callable& callable);
  void Release(const Entry& entry);
  std::vector<Callable> callables_;
  std::vector<uint32_t> freeCallables_;
  bool Cancelled(const Entry& entry) const;
  static Component* Resolve(Handle handle);
  static bool Earlier(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  }

  static constexpr double kBucketsPerSecond = 64;
  static int64_t BucketOf(double due);
  struct Bucket {
    std::vector<Entry> entries;
    size_t head = 0;      // entries before it have run
    bool sorted = true;   // entries from head on are in key order
  };
  using Buckets = std::map<int64_t, Bucket>;
  // Sorts what is left of the bucket, if anything was added out of order.
  static void Order(Bucket& bucket);
  Buckets buckets_;
  Buckets::iterator lastBucket_ = buckets_.end();  // where the last call went
  size_t pending_ = 0;
  uint64_t nextSeq_ = 1;
  uint64_t clears_ = 0;  // a Clear from inside a pass ends it
  bool inPass_ = false;
  double newInPassDue_ = 0;  // earliest due time scheduled during the pass
  bool newInPass_ = false;
  // Target handle -> sequence number before which all its calls are cancelled.
  std::map<Handle, uint64_t> cancelAll_;
  // (target, op name) -> sequence number before which its calls of that op are cancelled.
  std::map<std::pair<Handle, std::string>, uint64_t, std::less<>> cancelOne_;
};

}  // namespace platform

#include <algorithm>

#include "platform/core/Time.h"

namespace platform {

template <class Run>
int CallScheduler::RunDue(double now, Run&& run) {
  const uint64_t passStart = nextSeq_;
  const uint64_t clears = clears_;
  const double limit = now + kTimeEpsilon;
  const int64_t lastBucket = BucketOf(limit);
  struct Pass {
    CallScheduler& s;
    explicit Pass(CallScheduler& self) : s(self) {
      s.inPass_ = true;
      s.newInPass_ = false;
    }
    ~Pass() { s.inPass_ = false; }
  } pass(*this);
  int count = 0;
  while (!buckets_.empty()) {
    auto it = buckets_.begin();
    if (it->first > lastBucket) break;
    Bucket& bucket = it->second;  // map nodes stay put while calls are added
    Order(bucket);
    while (bucket.head < bucket.entries.size()) {
      const Entry entry = bucket.entries[bucket.head];  // a copy: the run may add to this bucket
      if (entry.due > limit || entry.seq >= passStart || (newInPass_ && newInPassDue_ < entry.due)) return count;
      ++bucket.head;
      --pending_;
      Component* target = Cancelled(entry) ? nullptr : Resolve(entry.target);
      if (target != nullptr) {
        run(*target, entry);
        ++count;
        if (clears_ != clears) return count;
      }
      Release(entry);
    }
    if (lastBucket_ == it) lastBucket_ = buckets_.end();
    buckets_.erase(it);
  }
  return count;
}

}  // namespace platform
