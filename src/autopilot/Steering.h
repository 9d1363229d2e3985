// How the autopilot holds the stick: the axes a person would push to walk toward a point,
// and to drive the car along a way. Pure functions of what is on screen (poses, speed).
#pragma once

#include "platform/core/Math.h"

namespace autopilot {

// The two named axes, each in [-1, 1].
struct Stick {
  float horizontal = 0;
  float vertical = 0;
};

// The stick that walks a body turned by `facing` toward world direction `toward` (only its
// ground part counts): the player's movement reads "Vertical" along her own forward and
// "Horizontal" along her own right, so the direction is taken into her frame and pushed
// fully (length 1). A direction with no ground part gives the stick at rest.
Stick WalkStick(platform::Quat facing, platform::Vec3 toward);

// Signed turn in degrees from the forward of `rotation` to `toward` on the ground:
// positive to the right, in (-180, 180].
float TurnAngle(platform::Quat rotation, platform::Vec3 toward);

// The car: steering ("Horizontal", positive turns right) toward the next place of the
// way, and throttle ("Vertical", negative brakes and then reverses) to hold a speed that
// suits the turn ahead and the distance left to the goal.
struct DriveState {
  platform::Quat rotation;
  float speed = 0;               // forward speed in m/s (negative: rolling back)
  float turnToNext = 0;          // TurnAngle toward the next place of the way
  float distanceToGoal = 0;      // metres left along the way
  float cornerAhead = 0;         // degrees the way turns at the next place (0: none)
  float distanceToCorner = 1e9f; // metres to that place
};
struct DriveTuning {
  float cruiseSpeed = 14.0f;     // m/s on a straight
  float turnSpeed = 5.0f;        // m/s through a sharp turn
  float arriveSpeed = 4.0f;      // m/s when rolling into the goal
  float slowDownDistance = 25.0f;
  float fullLockAngle = 30.0f;   // degrees of turn that take full steering
  float cornerSlowDistance = 18.0f; // metres before a corner where the car slows for it
};
Stick DriveStick(const DriveState& state, const DriveTuning& tuning = {});

}  // namespace autopilot
