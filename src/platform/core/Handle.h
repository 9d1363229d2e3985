// Weak handles with a generation. Every scene object and component owns one slot in the
// process-wide handle table; removing it bumps the slot's generation, so every handle and
// every Ref<T> that still names it reads as empty from then on. Queues (timed calls,
// routines, button handlers, trigger overlaps) hold handles, never raw pointers.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Object;

struct Handle {
  uint32_t index = 0;  // 0 is the empty handle
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(Handle a, Handle b) = default;
  friend bool operator<(Handle a, Handle b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }
};

class HandleTable {
 public:
  static HandleTable& Get() {
    static HandleTable table;
    return table;
  }
  Handle Add(Object* object);
  void Remove(Handle handle);
  // The live object behind `handle`, or nullptr once it has been removed.
  Object* Resolve(Handle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  size_t LiveCount() const { return slots_.size() - 1 - free_.size(); }

 private:
  HandleTable() : slots_(1) {}
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

inline Handle HandleTable::Add(Object* object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].object = object;
  return {index, slots_[index].generation};
}

inline void HandleTable::Remove(Handle handle) {
  if (Resolve(handle) == nullptr) return;
  Slot& slot = slots_[handle.index];
  slot.object = nullptr;
  ++slot.generation;
  free_.push_back(handle.index);
}

// Base of everything a handle can name: scene objects and components.
class Object {
 public:
  Object() : handle_(HandleTable::Get().Add(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { HandleTable::Get().Remove(handle_); }

  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace platform
