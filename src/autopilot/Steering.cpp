#include "autopilot/Steering.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

using platform::Quat;
using platform::Vec3;

Stick WalkStick(Quat facing, Vec3 toward) {
  Vec3 local = facing.Inverse() * Vec3{toward.x, 0, toward.z};
  const float length = std::sqrt(local.x * local.x + local.z * local.z);
  if (length < 1e-5f) return {};
  return {local.x / length, local.z / length};
}

float TurnAngle(Quat rotation, Vec3 toward) {
  Vec3 local = rotation.Inverse() * Vec3{toward.x, 0, toward.z};
  if (std::abs(local.x) < 1e-6f && std::abs(local.z) < 1e-6f) return 0;
  float degrees = std::atan2(local.x, local.z) * platform::kRadToDeg;
  return degrees <= -180.0f ? 180.0f : degrees;
}

Stick DriveStick(const DriveState& s, const DriveTuning& t) {
  Stick stick;
  stick.horizontal = platform::Clamp(s.turnToNext / t.fullLockAngle, -1.0f, 1.0f);
  float turn = std::abs(s.turnToNext);
  // A corner coming up is taken at the speed of its turn.
  if (s.distanceToCorner < t.cornerSlowDistance) turn = std::max(turn, std::abs(s.cornerAhead));
  // Sharper turns want less speed, straight on the full cruise.
  float wanted = turn >= 60.0f ? t.turnSpeed : platform::LerpF(t.cruiseSpeed, t.turnSpeed, turn / 60.0f);
  if (s.distanceToGoal < t.slowDownDistance) {
    wanted = std::min(wanted, platform::LerpF(t.arriveSpeed, t.cruiseSpeed, s.distanceToGoal / t.slowDownDistance));
  }
  stick.vertical = platform::Clamp((wanted - s.speed) * 0.25f, -1.0f, 1.0f);
  // Never stand still short of the goal: a little throttle gets a stopped car rolling.
  if (stick.vertical < 0.2f && s.speed < t.arriveSpeed * 0.5f) stick.vertical = 0.2f;
  return stick;
}

}  // namespace autopilot
