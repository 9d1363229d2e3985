// Stepped routines: C++20 coroutines that wait between their steps.
//
//   Routine Blink() {
//     image->SetEnabled(false);
//     co_await WaitSeconds{0.5f};
//     image->SetEnabled(true);
//   }
//   StartRoutine(Blink());
//
// A routine is lazy until started; StartRoutine runs it at once up to its first wait.
// `co_await WaitSeconds{s}` resumes on the first frame at which game time has advanced by
// at least s since the wait began (never in the same frame, and never while the time
// scale is 0); `co_await NextFrame{}` resumes on the next frame. A routine may await
// another routine, which then runs in its place until it ends. The world owns started
// routines and resumes them from the frame loop (see World.h).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId a, RoutineId b) = default;
};

struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using FrameHandle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(FrameHandle self) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine{FrameHandle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    std::exception_ptr exception;
    FrameHandle parent;              // the routine awaiting this one, if any
    RoutineState* state = nullptr;   // shared by the whole chain of awaiting routines
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      frame_ = std::exchange(other.frame_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(frame_); }
  bool Done() const { return !frame_ || frame_.done(); }
  FrameHandle Frame() const { return frame_; }
  void Reset() {
    if (frame_) frame_.destroy();
    frame_ = {};
  }

  // Awaiting a routine runs it in place of the awaiting one until it ends.
  struct Awaiter {
    Routine& child;
    bool await_ready() const noexcept { return child.Done(); }
    std::coroutine_handle<> await_suspend(FrameHandle parent) noexcept;
    void await_resume() const {
      if (child.frame_ && child.frame_.promise().exception) {
        std::rethrow_exception(child.frame_.promise().exception);
      }
    }
  };
  Awaiter operator co_await() & { return Awaiter{*this}; }
  Awaiter operator co_await() && { return Awaiter{*this}; }

 private:
  explicit Routine(FrameHandle frame) : frame_(frame) {}
  FrameHandle frame_;
};

// What the chain of a started routine is waiting for; owned by the world.
struct RoutineState {
  enum class Wait { None, Seconds, Frame };
  Wait wait = Wait::None;
  double waitStart = 0;
  double waitSeconds = 0;
  uint64_t waitFrame = 0;
  Routine::FrameHandle leaf;  // the innermost routine, the one to resume
};

struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::FrameHandle frame) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::FrameHandle frame) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace platform
