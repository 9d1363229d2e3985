/*
 * Translates taps, stick pushes and look turns into touch events, which go to the sink at once and
 * in order. Each gesture has its own finger number, so walking, looking and tapping can overlap.
 * Between frames the class remembers which fingers are down and where, and sends an Up just for
 * those. Push and Look therefore expect a call each frame, with zero input to let go, or LiftAll
 * to end everything.
 */
#include "autopilot/Fingers.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Ui.h"

namespace autopilot {

using platform::ControlRole;
using platform::Vec2;

namespace {
constexpr int64_t kTapFinger = 0;
constexpr int64_t kStickFinger = 1;
constexpr int64_t kSteerFinger = 2;
constexpr int64_t kPedalFinger = 3;
constexpr int64_t kLookFinger = 4;
// The look finger goes down again at the pad's centre once it has been dragged this share
// of the screen's width away.
constexpr float kLookReach = 0.3f;
}  // namespace

std::optional<Vec2> Fingers::CentreOf(platform::World& world, ControlRole role) const {
  const platform::OnScreenControl* control = platform::OnScreenControl::FindShown(world, role);
  if (control == nullptr) return std::nullopt;
  return control->GetComponent<platform::RectTransform>()->ScreenRect(screen_).center();
}

void Fingers::Tap(Vec2 at) {
  sink_({Touch::Kind::Down, kTapFinger, at});
  sink_({Touch::Kind::Up, kTapFinger, at});
}

void Fingers::Push(platform::World& world, Stick stick, bool driving) {
  if (driving) {
    // An empty stick lifts the joystick finger before the dashboard is touched; the other branch
    // lifts both dashboard fingers before walking.
    Walk(world, {});
    Hold(world, kSteerFinger, steer_, stick.horizontal, ControlRole::SteerLeft, ControlRole::SteerRight);
    Hold(world, kPedalFinger, pedal_, stick.vertical, ControlRole::Brake, ControlRole::Accelerate);
  } else {
    Lift(kSteerFinger, steer_);
    Lift(kPedalFinger, pedal_);
    Walk(world, stick);
  }
}

void Fingers::Walk(platform::World& world, Stick stick) {
  const bool rest = stick.horizontal == 0 && stick.vertical == 0;
  const platform::OnScreenControl* joystick =
      rest ? nullptr : platform::OnScreenControl::FindShown(world, ControlRole::Joystick);
  if (joystick == nullptr) {
    if (stickFrom_) sink_({Touch::Kind::Up, kStickFinger, *stickFrom_});
    stickFrom_.reset();
    return;
  }
  const platform::Rect r = joystick->GetComponent<platform::RectTransform>()->ScreenRect(screen_);
  // Half the shorter side, so a full push stays within the control on both axes. On a 200 by 160
  // joystick the radius is 80, and a stick of (0.5, 1) drags the finger 40 right and 80 up.
  const float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
  if (!stickFrom_) {
    stickFrom_ = r.center();
    sink_({Touch::Kind::Down, kStickFinger, *stickFrom_});
  }
  sink_({Touch::Kind::Move, kStickFinger, *stickFrom_ + Vec2{stick.horizontal * radius, stick.vertical * radius}});
}

void Fingers::Hold(platform::World& world, int64_t finger, Held& held, float value, ControlRole negative,
                   ControlRole positive) {
  ControlRole want = ControlRole::Unset;
  if (value == 0) {
    held.share = 0;
  } else {
    // A steady 0.4 adds up to 0.4, 0.8, 1.2: the third frame presses and carries 0.2 over, then
    // 0.6 and 1.0 press again on the fifth, so two frames in five. The small tolerance lets
    // rounded sums that fall just under 1 still count.
    held.share += std::min(1.0f, std::fabs(value));
    if (held.share >= 1.0f - 1e-4f) {
      held.share -= 1.0f;
      want = value < 0 ? negative : positive;
    }
  }
  // A full push asks for the same control each frame, so the finger simply stays down with no new
  // events.
  if (want == held.role) return;
  Lift(finger, held);
  if (want == ControlRole::Unset) return;
  const std::optional<Vec2> at = CentreOf(world, want);
  // The role is still Unset here, so no Up will follow a Down that was never sent, and a later
  // frame can try again.
  if (!at) return;
  held.role = want;
  held.at = *at;
  sink_({Touch::Kind::Down, finger, held.at});
}

// The share is left alone, because Hold also lifts between the presses of a part-way push and the
// sum has to carry on.
void Fingers::Lift(int64_t finger, Held& held) {
  if (held.role == ControlRole::Unset) return;
  sink_({Touch::Kind::Up, finger, held.at});
  held.role = ControlRole::Unset;
}

void Fingers::Look(platform::World& world, float units) {
  const platform::OnScreenControl* pad =
      units == 0 ? nullptr : platform::OnScreenControl::FindShown(world, ControlRole::LookPad);
  if (pad == nullptr) {
    if (lookAt_) sink_({Touch::Kind::Up, kLookFinger, *lookAt_});
    lookAt_.reset();
    return;
  }
  const Vec2 home = pad->GetComponent<platform::RectTransform>()->ScreenRect(screen_).center();
  // Tested before this frame's drag is added: on a screen 1280 wide, a finger more than 384 pixels
  // from the centre is lifted and starts again there, keeping room to go on turning the same way.
  if (lookAt_ && std::fabs(lookAt_->x - home.x) > screen_.x * kLookReach) {
    sink_({Touch::Kind::Up, kLookFinger, *lookAt_});
    lookAt_.reset();
  }
  if (!lookAt_) {
    lookAt_ = home;
    sink_({Touch::Kind::Down, kLookFinger, *lookAt_});
  }
  // On a screen 720 high, 0.05 look units drag the finger 36 pixels.
  lookAt_->x += units * screen_.y;
  sink_({Touch::Kind::Move, kLookFinger, *lookAt_});
}

void Fingers::LiftAll() {
  if (stickFrom_) sink_({Touch::Kind::Up, kStickFinger, *stickFrom_});
  stickFrom_.reset();
  if (lookAt_) sink_({Touch::Kind::Up, kLookFinger, *lookAt_});
  lookAt_.reset();
  Lift(kSteerFinger, steer_);
  Lift(kPedalFinger, pedal_);
}

}  // namespace autopilot
