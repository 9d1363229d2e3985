/*
 * Moves an object in a straight line over the ground plane. SetDestination only stores the point;
 * each Update steps and turns toward it, and clears it on arrival, which is what hasPath reports.
 */
#include "platform/packages/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registration.h"

namespace platform {

namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

void NavAgent::SetDestination(Vec3 point) { destination_ = point; }

void NavAgent::ResetPath() { destination_.reset(); }

float NavAgent::remainingDistance() const {
  return destination_ ? Flat(*destination_ - gameObject().position()).Length() : 0.0f;
}

void NavAgent::Update() {
  if (!destination_) return;
  GameObject& self = gameObject();
  const Vec3 toward = Flat(*destination_ - self.position());
  const float left = toward.Length();
  // Leaving here also keeps the division below from seeing a zero length when stoppingDistance is
  // 0.
  if (left <= stoppingDistance) {
    destination_.reset();
    return;
  }
  const float dt = Time::deltaTime();
  const Vec3 way = toward / left;
  // The last step lands on the destination rather than past it.
  self.SetPosition(self.position() + way * std::min(left, speed * dt));
  const Quat facing = Quat::LookRotation(way);
  const float angle = Angle(self.rotation(), facing);
  if (angle > 1e-3f) {
    // At 720 degrees a second and a 1/60 s frame the step is 12 degrees, so a 90 degree turn
    // blends by 12/90.
    self.SetRotation(Slerp(self.rotation(), facing, std::min(1.0f, angularSpeed * dt / angle)));
  }
  // Checking again after the step ends the path in the frame of arrival, not one Update later.
  if (Flat(*destination_ - self.position()).Length() <= stoppingDistance) destination_.reset();
}

GAME_REGISTER(NavAgent) {
  type.Field("speed", &NavAgent::speed)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Op("ResetPath", &NavAgent::ResetPath);
}

}  // namespace platform
