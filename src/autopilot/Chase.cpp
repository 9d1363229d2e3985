#include "autopilot/Chase.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"

namespace autopilot {

using platform::GameObject;
using platform::Vec3;

namespace {

constexpr float kFleeingAfter = 3.0f;    // metres from where it was first seen
constexpr float kCarHalfWidth = 1.2f;
constexpr float kLeadSeconds = 1.2f;     // furthest ahead of the volume it aims
constexpr float kShortOfVolume = 4.0f;   // the clear line is tested this far short of it
constexpr float kSlowSpeed = 1.5f;       // m/s: hardly moving
constexpr double kStuckAfter = 1.5;
constexpr double kBackUpFor = 1.2;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

float ForwardSpeed(const GameObject& car) {
  const auto* body = car.GetComponent<platform::Rigidbody>();
  return body == nullptr ? 0.0f : platform::Dot(body->velocity, car.forward());
}

}  // namespace

void Chaser::Reset() {
  target_ = {};
  fleeing_ = false;
  velocity_ = {};
  phase_ = Phase::Closing;
  slowSince_ = -1;
  rams_ = 0;
  backUps_ = 0;
}

bool Chaser::Flees(const StepVolume& step, double now) {
  if (step.collider != target_) {
    Reset();
    target_ = step.collider;
    firstSeen_ = last_ = step.centre;
    lastAt_ = now;
    phaseSince_ = now;
    return false;
  }
  const double dt = now - lastAt_;
  if (dt > 1e-6) {
    const Vec3 seen = Flat(step.centre - last_) / static_cast<float>(dt);
    velocity_ = velocity_ * 0.8f + seen * 0.2f;
  }
  last_ = step.centre;
  lastAt_ = now;
  if (Flat(step.centre - firstSeen_).Length() > kFleeingAfter) fleeing_ = true;
  return fleeing_;
}

Stick Chaser::Ram(platform::World& world, GameObject& car, const StepVolume& step, bool touching,
                  Traveller& traveller, double now) {
  const Vec3 here = car.position();
  const Vec3 toVolume = Flat(step.centre - here);
  const float distance = toVolume.Length();
  const float speed = ForwardSpeed(car);

  if (touching && phase_ != Phase::Parting) {
    ++rams_;
    phase_ = Phase::Parting;
    phaseSince_ = now;
  }
  if (phase_ == Phase::Parting) {
    if (!touching && (distance > kPartDistance || now - phaseSince_ > kPartFor)) {
      phase_ = Phase::Closing;
      phaseSince_ = now;
      slowSince_ = -1;
      traveller.Reset();
    } else {
      // Off the pedal, a touch of the brake while still on it; keep the wheel on its way.
      const float turn = TurnAngle(car.rotation(), toVolume);
      return {platform::Clamp(turn / 30.0f, -1.0f, 1.0f), touching && speed > 2.0f ? -0.6f : 0.0f};
    }
  }
  if (phase_ == Phase::BackingUp) {
    if (now - phaseSince_ < kBackUpFor) return {backUps_ % 2 == 0 ? 1.0f : -1.0f, -1.0f};
    phase_ = Phase::Closing;
    phaseSince_ = now;
    slowSince_ = -1;
    traveller.Reset();
  }

  // Closing in. Hardly moving for a while (against a wall, a kerb of solids): back up.
  if (std::fabs(speed) < kSlowSpeed) {
    if (slowSince_ < 0) slowSince_ = now;
    if (now - slowSince_ > kStuckAfter) {
      ++backUps_;
      phase_ = Phase::BackingUp;
      phaseSince_ = now;
      return {backUps_ % 2 == 0 ? 1.0f : -1.0f, -1.0f};
    }
  } else {
    slowSince_ = -1;
  }

  const Vec3 shortOf = distance > kShortOfVolume ? here + toVolume * ((distance - kShortOfVolume) / distance) : here;
  if (!ClearLine(world, here, shortOf, kCarHalfWidth, &car)) {
    // Something solid between: round it by the roads, toward where the volume is.
    Vec3 goal = step.centre;
    goal.y = here.y;
    return traveller.Toward(world, car, goal, true, now);
  }
  // In plain sight: at it, aimed ahead of it by the time it takes to get there.
  const float closing = std::max(4.0f, speed);
  const float lead = std::min(kLeadSeconds, distance / closing);
  const Vec3 aim = Flat(step.centre + velocity_ * lead - here);
  const float turn = TurnAngle(car.rotation(), aim);
  const float steer = platform::Clamp(turn / 30.0f, -1.0f, 1.0f);
  // Sharp turns at a moderate speed, else flat out.
  float throttle = 1.0f;
  if (std::fabs(turn) > 60.0f && speed > 8.0f) throttle = -0.5f;
  if (std::fabs(turn) > 120.0f && speed < 3.0f) throttle = 0.6f;
  return {steer, throttle};
}

}  // namespace autopilot
