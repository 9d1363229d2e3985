// Chasing a step that drives away, by car: the fleeing car of a chase shows as a marked
// step volume that moves. A person rams it, drops back until the cars have parted, and
// rams it again; the pilot does the same, reading only where the volume is from frame to
// frame (its speed and heading come from that), never the chase's own state.
//
// Closing in: straight at the volume, aimed a little ahead of it by its speed, on full
// throttle, whenever nothing solid stands between; otherwise along the roads (Traveller).
// Touching: the pedal off and a touch of the brake, so the volume draws away, until the
// car is clear of it by a margin; then in again. Stuck against something (hardly moving
// for a while): back up, turning, and try again.
#pragma once

#include "autopilot/Steering.h"
#include "autopilot/Travel.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace autopilot {

class Chaser {
 public:
  // Watches `step` (the goal of this frame) and tells whether it is on the move: it has
  // gone more than a few metres from where it was first seen. A new goal starts afresh.
  bool Flees(const StepVolume& step, double now);
  // The stick that rams `step` with `car` this frame. `touching`: the car's body overlaps
  // the volume now.
  Stick Ram(platform::World& world, platform::GameObject& car, const StepVolume& step, bool touching,
            Traveller& traveller, double now);
  void Reset();

  // Rams that touched the volume since the goal was taken.
  int rams() const { return rams_; }

  // Metres of clear ground between the car and the volume's centre before it rams again.
  static constexpr float kPartDistance = 10.0f;
  // Seconds it drops back at most before going in again.
  static constexpr double kPartFor = 3.0;

 private:
  enum class Phase { Closing, Parting, BackingUp };

  platform::Handle target_;
  platform::Vec3 firstSeen_;
  platform::Vec3 last_;
  double lastAt_ = 0;
  platform::Vec3 velocity_;  // of the volume, smoothed
  bool fleeing_ = false;

  Phase phase_ = Phase::Closing;
  double phaseSince_ = 0;
  double slowSince_ = -1;  // closing in, but hardly moving since
  int rams_ = 0;
  int backUps_ = 0;
};

}  // namespace autopilot
