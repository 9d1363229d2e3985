/*
 * Steps a patrol through waiting, walking and finished, with next_ naming the point being walked
 * to. Arrival is not signalled: once started, an agent without a path counts as arrived.
 */
#include "platform/packages/WaypointPatrol.h"

#include <stdexcept>

#include "platform/media/Animation.h"
#include "platform/packages/NavAgent.h"
#include "platform/scene/Registration.h"

namespace platform {

NavAgent& WaypointPatrol::Agent() const {
  auto* agent = GetComponent<NavAgent>();
  if (agent == nullptr) throw std::runtime_error("'" + Describe(gameObject()) + "' has a WaypointPatrol but no NavAgent");
  return *agent;
}

void WaypointPatrol::SetMoving(bool moving) {
  if (movingBool.empty()) return;
  if (auto* animator = GetComponent<Animator>()) animator->SetBool(movingBool, moving);
}

size_t WaypointPatrol::NextSet(size_t from) const {
  while (from < points.size() && !points[from]) ++from;
  return from;
}

void WaypointPatrol::Update() {
  if (finished_) return;
  NavAgent& agent = Agent();
  if (!started_) {
    waited_ += Time::deltaTime();
    // The margin accepts a sum of frame times that rounding left just short of startDelay.
    if (waited_ + 1e-6f < startDelay) return;
    started_ = true;
    next_ = NextSet(0);
  } else if (agent.hasPath()) {
    SetMoving(true);
    return;
  } else {
    // The agent has arrived at points[next_].
    next_ = NextSet(next_ + 1);
    // With entries 0 and 2 of three set, the walk goes 0, 2, then next_ is 3 and a loop returns to
    // 0; without loop, 3 ends the patrol.
    if (next_ == points.size() && loop) next_ = NextSet(0);
  }
  if (next_ >= points.size()) {
    finished_ = true;
    SetMoving(false);
    return;
  }
  agent.SetDestination(points[next_]->position());
  SetMoving(true);
}

GAME_REGISTER(WaypointPatrol) {
  type.Field("points", &WaypointPatrol::points)
      .Field("loop", &WaypointPatrol::loop)
      .Field("startDelay", &WaypointPatrol::startDelay)
      .Field("movingBool", &WaypointPatrol::movingBool);
}

}  // namespace platform
