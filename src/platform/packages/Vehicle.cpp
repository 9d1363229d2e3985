/*
 * Turns throttle and steering into a body's velocity and a turn of its object, and drives such a
 * car along a route of points. Input from the player or a driver component meets in
 * Vehicle::Update, which drops it when the body cannot be driven and otherwise passes it to Drive.
 * The route driver reads heading and speed back from the car and answers through SetDriverInput,
 * without touching the body. Either component may update first: the input waits in the pending
 * fields until the car's next Update takes it.
 */
#include "platform/packages/Vehicle.h"

#include <cmath>

#include "platform/scene/Registration.h"

namespace platform {

namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// Degrees from `from` to `to` about the vertical axis, positive to the right.
float SignedYaw(Vec3 from, Vec3 to) {
  // From (0,0,1) to (1,0,0) this gives cross 1 and dot 0, so 90 degrees to the right. Neither
  // vector needs unit length, because atan2 uses only the ratio and the signs.
  const float cross = from.z * to.x - from.x * to.z;
  const float dot = from.x * to.x + from.z * to.z;
  return std::atan2(cross, dot) / kDegToRad;
}

}  // namespace

GAME_REGISTER(Vehicle) {
  type.Field("playerDriven", &Vehicle::playerDriven)
      .Field("topSpeed", &Vehicle::topSpeed)
      .Field("reverseSpeed", &Vehicle::reverseSpeed)
      .Field("acceleration", &Vehicle::acceleration)
      .Field("brakeDeceleration", &Vehicle::brakeDeceleration)
      .Field("turnRate", &Vehicle::turnRate)
      .Field("fullTurnSpeed", &Vehicle::fullTurnSpeed);
}

Rigidbody* Vehicle::Body() const { return GetComponent<Rigidbody>(); }

bool Vehicle::CanDrive() const {
  const Rigidbody* body = Body();
  return body != nullptr && body->isActiveAndEnabled() && !body->freezeAll && !body->isKinematic;
}

Vec3 Vehicle::Heading() const {
  Vec3 f = Flat(gameObject().forward());
  const float length = f.Length();
  // Nose straight up or down: the roof then faces back (pitched up) or ahead (pitched
  // down), which gives the heading the car had before it tipped.
  if (length < 1e-5f) f = Flat(gameObject().up() * (gameObject().forward().y > 0 ? -1.0f : 1.0f));
  const float l2 = f.Length();
  return l2 < 1e-5f ? Vec3::Forward() : f * (1.0f / l2);
}

float Vehicle::ForwardSpeed() const {
  const Rigidbody* body = Body();
  return body == nullptr ? 0.0f : Dot(body->velocity, Heading());
}

// Stores the values unchecked, since Drive limits them; of several calls before an Update the last
// one wins.
void Vehicle::SetDriverInput(float throttle, float steering) {
  pendingThrottle_ = throttle;
  pendingSteering_ = steering;
  hasPending_ = true;
}

void Vehicle::Update() {
  float throttle = 0;
  float steering = 0;
  if (playerDriven) {
    throttle = Input::GetAxis("Vertical");
    steering = Input::GetAxis("Horizontal");
  } else if (hasPending_) {
    throttle = pendingThrottle_;
    steering = pendingSteering_;
  }
  // Cleared before the early returns below and also when the player drives, so an old input cannot
  // act once the body is freed or the driver changes.
  hasPending_ = false;

  Rigidbody* body = Body();
  if (body == nullptr) {
    if (!warnedNoBody_) LogError("Vehicle on '" + gameObject().name() + "' has no Rigidbody; it cannot move");
    warnedNoBody_ = true;
    return;
  }
  // Tested before the kinematic and active checks, so a frozen body loses its velocity in those
  // states too.
  if (body->freezeAll) {
    body->velocity = {};
    return;
  }
  if (body->isKinematic || !body->isActiveAndEnabled()) return;
  Drive(*body, throttle, steering, Time::deltaTime());
}

void Vehicle::Drive(Rigidbody& body, float throttle, float steering, float dt) {
  if (!(dt > 0)) return;
  // Non-finite input becomes 0 before the clamp; a NaN would otherwise spread into the velocity
  // and the rotation.
  throttle = Clamp(std::isfinite(throttle) ? throttle : 0.0f, -1.0f, 1.0f);
  steering = Clamp(std::isfinite(steering) ? steering : 0.0f, -1.0f, 1.0f);
  const float vertical = body.velocity.y;
  // Only the part of the velocity along the heading is kept, so sideways drift is gone when the
  // velocity is rebuilt below.
  float speed = Dot(body.velocity, Heading());

  if (throttle > 0) {
    if (speed < 0) {
      // Braking ends exactly at 0 and gaining speed starts in a later frame: at -0.3 with full
      // throttle, 20 * 0.02 = 0.4 would overshoot, so the result is 0.
      speed = std::min(0.0f, speed + brakeDeceleration * throttle * dt);
    } else if (speed < topSpeed) {
      speed = std::min(topSpeed, speed + acceleration * throttle * dt);
    }
  } else if (throttle < 0) {
    if (speed > 0) {
      speed = std::max(0.0f, speed + brakeDeceleration * throttle * dt);
    } else if (speed > -reverseSpeed) {
      speed = std::max(-reverseSpeed, speed + acceleration * throttle * dt);
    }
  }

  if (steering != 0) {
    // Uses the speed after throttle. At 2.5 with fullTurnSpeed 5 the grip is 0.5, so full steering
    // turns 45 of the 90 degrees a second. With fullTurnSpeed 0 the car turns fully even at rest.
    const float grip = fullTurnSpeed > 0 ? Clamp(speed / fullTurnSpeed, -1.0f, 1.0f) : (speed >= 0 ? 1.0f : -1.0f);
    const float yaw = steering * turnRate * grip * dt;
    if (yaw != 0) gameObject().SetRotation(Quat::AngleAxis(yaw, Vec3::Up()) * gameObject().rotation());
  }
  // Heading() is read again after the turn, so the speed follows the new nose direction within the
  // same frame.
  body.velocity = Heading() * speed + Vec3{0, vertical, 0};
}

// --- AI driver ----------------------------------------------------------------------------

GAME_REGISTER(VehicleAI) {
  type.Field("route", &VehicleAI::route)
      .Field("cruiseSpeed", &VehicleAI::cruiseSpeed)
      .Field("arriveDistance", &VehicleAI::arriveDistance)
      .Field("slowTurnAngle", &VehicleAI::slowTurnAngle)
      .Field("loop", &VehicleAI::loop)
      .Op("RestartRoute", &VehicleAI::RestartRoute);
}

void VehicleAI::RestartRoute() { current_ = 0; }

void VehicleAI::Update() {
  auto* vehicle = GetComponent<Vehicle>();
  if (vehicle == nullptr) {
    if (!warnedNoVehicle_) LogError("VehicleAI on '" + gameObject().name() + "' has no Vehicle to drive");
    warnedNoVehicle_ = true;
    return;
  }
  const Vec3 here = gameObject().position();
  // Passes the points already within reach (and empty entries), at most once round.
  const GameObject* goal = nullptr;
  // The bound on tries ends the search when a looping route has no point out of reach; goal then
  // stays null and the car brakes.
  for (size_t tries = 0; tries <= route.size() && current_ < route.size(); ++tries) {
    const GameObject* point = route[current_].Get();
    if (point != nullptr && Flat(point->position() - here).Length() > arriveDistance) {
      goal = point;
      break;
    }
    ++current_;
    if (current_ == route.size() && loop) current_ = 0;
  }
  const float speed = vehicle->ForwardSpeed();
  if (goal == nullptr) {
    // Done (or nowhere left to go): brake to a stand; braking stops at zero, never reverses.
    vehicle->SetDriverInput(speed > 0 ? -1.0f : (speed < 0 ? 1.0f : 0.0f), 0.0f);
    return;
  }
  const Vec3 toPoint = Flat(goal->position() - here);
  const float angle = SignedYaw(vehicle->Heading(), toPoint);
  // Full steering from 30 degrees off; 15 degrees gives 0.5.
  const float steering = Clamp(angle / 30.0f, -1.0f, 1.0f);
  const float wanted = std::fabs(angle) > slowTurnAngle ? cruiseSpeed * 0.5f : cruiseSpeed;
  float throttle = 0;
  if (speed < wanted) {
    throttle = 1;
  } else if (speed > wanted + 1.0f) {
    throttle = -0.5f;
  }
  // Takes effect only with playerDriven off; otherwise the Vehicle discards it.
  vehicle->SetDriverInput(throttle, steering);
}

}  // namespace platform
