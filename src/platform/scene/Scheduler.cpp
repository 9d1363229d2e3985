/*
 * Queues timed calls on components in buckets keyed by due time, and keeps each bucket's order
 * lazily. An entry holds the target's handle, a sequence number and one tagged word that is either
 * an operation's address or an index into the stored callables. Cancelling leaves the queue alone:
 * it records a sequence mark, and Cancelled compares entries against it.
 */
#include "platform/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

// Keeps the address of `op`, not a copy, so the operation must outlive the entry.
void CallScheduler::Schedule(Component& target, const OperationInfo& op, double due) {
  Push(target, reinterpret_cast<uintptr_t>(&op), due);
}

// The negated test also catches NaN, which fails every comparison. Both limits are applied before
// the cast because converting a double outside int64_t's range is undefined.
int64_t CallScheduler::BucketOf(double due) {
  const double bucket = std::floor(due * kBucketsPerSecond);
  if (!(bucket < 9.0e18)) return std::numeric_limits<int64_t>::max();  // far off, or not a number
  if (bucket < -9.0e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(bucket);
}

void CallScheduler::Push(Component& target, uintptr_t what, double due) {
  const Entry entry{due, nextSeq_++, target.GetHandle(), what};
  const int64_t index = BucketOf(due);
  if (lastBucket_ == buckets_.end() || lastBucket_->first != index) lastBucket_ = buckets_.try_emplace(index).first;
  Bucket& bucket = lastBucket_->second;
  // Appending in due order keeps the bucket sorted; only an entry that belongs before the last one
  // forces a later sort.
  if (bucket.sorted && bucket.head < bucket.entries.size() && Earlier(entry, bucket.entries.back())) bucket.sorted = false;
  bucket.entries.push_back(entry);
  ++pending_;
  // Remembers the earliest due time among the calls pushed while a pass is running.
  if (inPass_ && (!newInPass_ || due < newInPassDue_)) {
    newInPass_ = true;
    newInPassDue_ = due;
  }
}

// Sorts from `head` on, so entries before it keep their places.
void CallScheduler::Order(Bucket& bucket) {
  if (bucket.sorted) return;
  std::sort(bucket.entries.begin() + static_cast<std::ptrdiff_t>(bucket.head), bucket.entries.end(), Earlier);
  bucket.sorted = true;
}

uintptr_t CallScheduler::StoreCallable(const Callable& callable) {
  uint32_t index;
  if (!freeCallables_.empty()) {
    index = freeCallables_.back();
    freeCallables_.pop_back();
    callables_[index] = callable;
  } else {
    index = static_cast<uint32_t>(callables_.size());
    callables_.push_back(callable);
  }
  // The low bit marks an index: slot 3 becomes 7, and 7 >> 1 gives 3 back. An operation's address
  // is aligned, so its low bit is clear.
  return (static_cast<uintptr_t>(index) << 1) | 1u;
}

void CallScheduler::Release(const Entry& entry) {
  if ((entry.what & 1u) != 0) freeCallables_.push_back(static_cast<uint32_t>(entry.what >> 1));
}

void CallScheduler::Call(Component& target, const Entry& entry) const {
  if (const OperationInfo* op = entry.op()) {
    op->call(target, OpArg{});
  } else {
    const Callable& callable = callables_[entry.what >> 1];
    callable.thunk(target, callable.payload);
  }
}

const char* CallScheduler::NameOf(const Entry& entry) {
  const OperationInfo* op = entry.op();
  return op != nullptr ? op->name.c_str() : "timed call";
}

Component* CallScheduler::Resolve(Handle handle) {
  return static_cast<Component*>(HandleTable::Get().Resolve(handle));
}

// A mark covers only entries numbered below it: with mark 7, entry 6 is cancelled and entry 7,
// pushed afterwards, still stands.
bool CallScheduler::Cancelled(const Entry& entry) const {
  if (!cancelAll_.empty()) {
    auto it = cancelAll_.find(entry.target);
    if (it != cancelAll_.end() && entry.seq < it->second) return true;
  }
  // Stored callables have no operation name, so only CancelAll reaches them.
  if (!cancelOne_.empty() && entry.op() != nullptr) {
    auto it = cancelOne_.find(std::make_pair(entry.target, entry.op()->name));
    if (it != cancelOne_.end() && entry.seq < it->second) return true;
  }
  return false;
}

void CallScheduler::CancelAll(const Component& target) { cancelAll_[target.GetHandle()] = nextSeq_; }

void CallScheduler::Cancel(const Component& target, std::string_view op) {
  cancelOne_[std::make_pair(target.GetHandle(), std::string(op))] = nextSeq_;
}

bool CallScheduler::IsPending(const Component& target, std::string_view op) const {
  const Handle h = target.GetHandle();
  for (const auto& [index, bucket] : buckets_) {
    for (size_t i = bucket.head; i < bucket.entries.size(); ++i) {
      const Entry& e = bucket.entries[i];
      if (e.target == h && e.op() != nullptr && e.op()->name == op && !Cancelled(e)) return true;
    }
  }
  return false;
}

void CallScheduler::Forget(Handle target) {
  if (!cancelAll_.empty()) cancelAll_.erase(target);
  if (!cancelOne_.empty()) {
    std::erase_if(cancelOne_, [target](const auto& item) { return item.first.first == target; });
  }
}

void CallScheduler::Clear() {
  buckets_.clear();
  // Clearing the buckets invalidates the cached iterator, which Push would otherwise dereference.
  lastBucket_ = buckets_.end();
  pending_ = 0;
  ++clears_;
  callables_.clear();
  freeCallables_.clear();
  cancelAll_.clear();
  cancelOne_.clear();
}

}  // namespace platform
