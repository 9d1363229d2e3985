// A navigation agent: walks its object over open ground toward a destination at a steady
// speed, turning to face the way it goes, and stands once it is within stoppingDistance.
// It keeps its height and meets nothing on the way (no collision, no path search): the
// route is the caller's, a waypoint patrol's points say where to turn. It moves only in
// Update, so a disabled agent, or one on an inactive object, stands where it is.
#pragma once

#include <optional>

#include "platform/Runtime.h"

namespace platform {

class NavAgent final : public Component {
  GAME_COMPONENT(NavAgent)

  // Metres per second of game time.
  float speed = 3.5f;
  // Degrees per second it turns toward the way it goes.
  float angularSpeed = 720.0f;
  // It has arrived once this close (on the ground plane) to the destination.
  float stoppingDistance = 0.1f;

  // Heads for `point` from the next Update.
  void SetDestination(Vec3 point);
  // Forgets the destination: it stands.
  void ResetPath();
  // True while it has a destination it has not reached.
  bool hasPath() const { return destination_.has_value(); }
  // Ground-plane distance left to the destination (0 without one).
  float remainingDistance() const;

  void Update() override;

 private:
  std::optional<Vec3> destination_;
};

}  // namespace platform
