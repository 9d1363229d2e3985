// Ref<T>: how a component holds another scene object or component. It is a weak handle:
// once the target has been removed it reads as empty. Testing it (`if (ref)`, Get()) is
// how optional references are used; dereferencing an empty one (-> or *) is a content
// fault, which aborts the current callback with one logged error naming the object, the
// component and the field, and lets the game go on.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/Handle.h"

namespace platform {

// Thrown by dereferencing an empty Ref; caught by the frame loop around every callback.
class MissingReference : public std::exception {
 public:
  explicit MissingReference(const void* where) : where_(where) {}
  const char* what() const noexcept override { return "empty reference"; }
  // Address of the Ref that was used; the catcher maps it back to a field name.
  const void* where() const { return where_; }

 private:
  const void* where_;
};

[[noreturn]] void ThrowMissingReference(const void* where);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  // The target, or nullptr when there is none or it has been removed.
  T* Get() const { return static_cast<T*>(HandleTable::Get().Resolve(handle_)); }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Required(); }
  T& operator*() const { return *Required(); }
  // The target; throws MissingReference when there is none.
  T* Required() const {
    T* target = Get();
    if (target == nullptr) ThrowMissingReference(this);
    return target;
  }
  void Reset() { handle_ = {}; }
  Handle GetHandle() const { return handle_; }
  static Ref FromHandle(Handle handle) {
    Ref ref;
    ref.handle_ = handle;
    return ref;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  Handle handle_;
};

}  // namespace platform
