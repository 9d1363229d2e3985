// A waypoint patrol: leads the NavAgent on its object from point to point of its route,
// in order, while it is enabled. After a first wait (startDelay, counted from the first
// Update it gets) it sends the agent to the first point, and on to the next one each time
// the agent arrives; after the last one it starts over (loop) or stops there. While the
// agent is on the way the Animator bool named movingBool (if any) is on, and it goes off
// when the patrol stops at its end. Disabled, it leaves the agent as it is: disable the
// agent too to stop the walker where it stands.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"

namespace platform {

class NavAgent;

class WaypointPatrol final : public Component {
  GAME_COMPONENT(WaypointPatrol)

  // The route, in order; empty entries are skipped.
  std::vector<Ref<GameObject>> points;
  // Back to the first point after the last one.
  bool loop = false;
  // Seconds of game time it waits before setting off.
  float startDelay = 0.0f;
  // The bool of the object's Animator that is on while walking ("" for none).
  std::string movingBool;

  // The index of the point it is heading for (points.size() once it has stopped at the end).
  size_t target() const { return next_; }
  // True once it has stopped at the end of a route that does not loop.
  bool finished() const { return finished_; }

  void Update() override;

 private:
  NavAgent& Agent() const;
  void SetMoving(bool moving);
  // The next point from index `from` on that is set, or points.size().
  size_t NextSet(size_t from) const;

  float waited_ = 0.0f;
  bool started_ = false;
  bool finished_ = false;
  size_t next_ = 0;
};

}  // namespace platform
