// A simple arcade car on the runtime's physics, and an AI driver for it.
//
// The car is a Vehicle on an object with a Rigidbody. Each Update it turns the driver's
// throttle (-1..1) and steering (-1..1) into the body's velocity along the car's heading
// and into a turn of the object about the vertical axis; the physics step then moves the
// body, applies its drag and stops it at solid colliders, and the next Update starts from
// the velocity the physics left. The driver is the player (the axes "Vertical" and
// "Horizontal") when `playerDriven`, otherwise whatever SetDriverInput was given since
// the last Update (an AI driver's, say); no input at all means coasting.
//
// A body whose constraints freeze all axes holds the car: it stands (its velocity is
// zeroed, so it does not shoot off when freed again) and no input turns it. Throttle
// accelerates up to `topSpeed`, and brakes first while the car rolls backwards; negative
// throttle brakes a car rolling forwards, then reverses up to `reverseSpeed`. Without
// throttle the car keeps its speed along its heading and only the body's drag slows it
// (the hub's brake sets drag 5). Steering turns at up to `turnRate` degrees a second,
// scaled down below `fullTurnSpeed` so a standing car does not spin, and reversed when
// rolling backwards. Vertical velocity (gravity) is left to the body.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace platform {

class Vehicle final : public Component {
  GAME_COMPONENT(Vehicle)
  // Read the player's axes; off for cars driven by an AI driver.
  bool playerDriven = true;
  // Metres a second forwards and backwards.
  float topSpeed = 20.0f;
  float reverseSpeed = 6.0f;
  // Metres a second squared: gaining speed, and braking against the direction of travel.
  float acceleration = 8.0f;
  float brakeDeceleration = 20.0f;
  // Degrees a second at full steering and at least `fullTurnSpeed` metres a second.
  float turnRate = 90.0f;
  float fullTurnSpeed = 5.0f;

  // The input of a driver other than the player, used by the next Update only.
  void SetDriverInput(float throttle, float steering);
  // The signed speed along the heading (negative when rolling backwards).
  float ForwardSpeed() const;
  // The heading on the ground (unit length, y = 0).
  Vec3 Heading() const;
  // Whether a driver can move it now: a body that is not frozen or kinematic.
  bool CanDrive() const;

  void Update() override;

 private:
  Rigidbody* Body() const;
  void Drive(Rigidbody& body, float throttle, float steering, float dt);

  float pendingThrottle_ = 0;
  float pendingSteering_ = 0;
  bool hasPending_ = false;
  bool warnedNoBody_ = false;
};

// Drives the Vehicle on its object along `route`: it steers towards the current point,
// holds `cruiseSpeed` (half of it in turns sharper than `slowTurnAngle`), and takes the
// next point once within `arriveDistance`. After the last point it goes round again when
// `loop`, else it brakes to a stand and stays there. Disabling the component takes its
// hands off the wheel: the car coasts under its body's drag.
class VehicleAI final : public Component {
  GAME_COMPONENT(VehicleAI)
  std::vector<Ref<GameObject>> route;
  float cruiseSpeed = 12.0f;
  float arriveDistance = 4.0f;
  float slowTurnAngle = 60.0f;
  bool loop = true;

  // Starts the route again from its first point.
  void RestartRoute();
  // The route point being driven to; route.size() once a route without loop is done.
  size_t currentPoint() const { return current_; }
  bool finished() const { return current_ >= route.size(); }

  void Update() override;

 private:
  size_t current_ = 0;
  bool warnedNoVehicle_ = false;
};

}  // namespace platform
