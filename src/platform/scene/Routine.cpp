/*
 * Keeps the state shared by a chain of routines pointing at its innermost frame, while control
 * passes directly between parent and child frames.
 */
#include "platform/scene/Routine.h"

#include "platform/core/Time.h"

namespace platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(FrameHandle self) noexcept {
  promise_type& p = self.promise();
  if (p.parent) {
    // Must precede the parent's resumption, which may destroy this finished child's frame.
    if (p.state != nullptr) p.state->leaf = p.parent;
    return p.parent;
  }
  // With no parent, control returns to whoever resumed the chain.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(FrameHandle parent) noexcept {
  promise_type& childPromise = child.frame_.promise();
  childPromise.parent = parent;
  // Nested awaits pass the same state down, one level at a time.
  childPromise.state = parent.promise().state;
  if (childPromise.state != nullptr) {
    childPromise.state->leaf = child.frame_;
    childPromise.state->wait = RoutineState::Wait::None;
  }
  return child.frame_;
}

void WaitSeconds::await_suspend(Routine::FrameHandle frame) const noexcept {
  RoutineState* state = frame.promise().state;
  // Returning void still suspends the frame; only the wait goes unrecorded.
  if (state == nullptr) return;
  state->wait = RoutineState::Wait::Seconds;
  state->waitStart = Time::time();
  state->waitSeconds = static_cast<double>(seconds);
  state->waitFrame = Time::frameCount();
  state->leaf = frame;
}

void NextFrame::await_suspend(Routine::FrameHandle frame) const noexcept {
  RoutineState* state = frame.promise().state;
  if (state == nullptr) return;
  state->wait = RoutineState::Wait::Frame;
  state->waitFrame = Time::frameCount();
  state->leaf = frame;
}

}  // namespace platform
