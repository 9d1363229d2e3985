/*
 * Stores timed calls in a heap and decides which of them still count. Push stamps each entry with
 * a rising sequence number, a cancel records the next number to be given out, and Cancelled
 * compares the two, so cancelling never searches the heap.
 */
#include "platform/Scheduler.h"

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace platform {

void CallScheduler::Schedule(Component& target, const OperationInfo& op, double due) {
  Push(target, &op, Callable{}, due);
}

void CallScheduler::Push(Component& target, const OperationInfo* op, const Callable& callable, double due) {
  heap_.push_back(Entry{due, nextSeq_++, target.GetHandle(), op, callable});
  // Later puts the later call first in the ordering, which makes the standard max-heap keep the
  // earliest due entry at the front.
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void CallScheduler::Call(Component& target, const Entry& entry) {
  if (entry.op != nullptr) {
    entry.op->call(target, OpArg{});
  } else {
    entry.callable.thunk(target, entry.callable.payload);
  }
}

Component* CallScheduler::Resolve(Handle handle) {
  return static_cast<Component*>(HandleTable::Get().Resolve(handle));
}

bool CallScheduler::Cancelled(const Entry& entry) const {
  if (!cancelAll_.empty()) {
    auto it = cancelAll_.find(entry.target);
    // A cancel recorded at 7 covers entries up to 6; a call scheduled afterwards gets 7 and still
    // runs.
    if (it != cancelAll_.end() && entry.seq < it->second) return true;
  }
  // Member-function entries have no name, so only CancelAll reaches them.
  if (!cancelOne_.empty() && entry.op != nullptr) {
    auto it = cancelOne_.find(std::make_pair(entry.target, entry.op->name));
    if (it != cancelOne_.end() && entry.seq < it->second) return true;
  }
  return false;
}

void CallScheduler::CancelAll(const Component& target) { cancelAll_[target.GetHandle()] = nextSeq_; }

void CallScheduler::Cancel(const Component& target, std::string_view op) {
  cancelOne_[std::make_pair(target.GetHandle(), std::string(op))] = nextSeq_;
}

bool CallScheduler::IsPending(const Component& target, std::string_view op) const {
  for (const Entry& e : heap_) {
    if (e.target == target.GetHandle() && e.op != nullptr && e.op->name == op && !Cancelled(e)) return true;
  }
  return false;
}

// nextSeq_ is not reset, so calls scheduled after a clear made during a RunDue pass still wait for
// the next pass.
void CallScheduler::Clear() {
  heap_.clear();
  cancelAll_.clear();
  cancelOne_.clear();
}

}  // namespace platform
