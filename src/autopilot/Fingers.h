// The autopilot's hands on a touch screen: what it would do with a click or the stick, done
// with fingers as a person playing by touch does, handed over as pointer events on the
// screen it reads (UI pixels, origin bottom-left):
//   finger 0  taps: down and up at a button's centre in one frame;
//   finger 1  the joystick: down at its centre, then dragged to the stick's offset (the
//             radius for a full push), lifted when the stick is at rest;
//   finger 2  the dashboard's steering, finger 3 its pedals: a control is either held or
//             not, so a part-way push is held on that share of the frames (the shares add
//             up frame by frame, so the car gets the push on average);
//   finger 4  the look pad: down at its centre and dragged sideways by the turn wanted
//             (one screen height a look unit), put down again at the centre when it has
//             gone far, lifted when no turn is wanted.
// A finger is lifted where it went down; a control that is not shown is not touched.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "autopilot/Steering.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"
#include "platform/ui/OnScreenControl.h"

namespace autopilot {

struct Touch {
  enum class Kind { Down, Move, Up } kind = Kind::Down;
  int64_t finger = 0;
  platform::Vec2 at;
  friend bool operator==(const Touch&, const Touch&) = default;
};
using TouchSink = std::function<void(const Touch&)>;

class Fingers {
 public:
  Fingers(TouchSink sink, platform::Vec2 screen) : sink_(std::move(sink)), screen_(screen) {}

  void Tap(platform::Vec2 at);
  // This frame's stick: walking on the joystick, or driving on the dashboard.
  void Push(platform::World& world, Stick stick, bool driving);
  // This frame's turn on the look pad, in look units ("LookX"); 0 lifts the finger.
  void Look(platform::World& world, float units);
  void LiftAll();

 private:
  struct Held {
    platform::ControlRole role = platform::ControlRole::Unset;
    platform::Vec2 at;
    float share = 0;  // the pushes not yet given
  };
  void Walk(platform::World& world, Stick stick);
  void Hold(platform::World& world, int64_t finger, Held& held, float value, platform::ControlRole negative,
            platform::ControlRole positive);
  void Lift(int64_t finger, Held& held);
  std::optional<platform::Vec2> CentreOf(platform::World& world, platform::ControlRole role) const;

  TouchSink sink_;
  platform::Vec2 screen_;
  std::optional<platform::Vec2> stickFrom_;  // where the joystick's finger went down
  std::optional<platform::Vec2> lookAt_;     // where the look finger is now
  Held steer_;
  Held pedal_;
};

}  // namespace autopilot
