// A character with a character-controller body (the family members of the catch game)
// that faces its target while it is within the detection radius and steps toward it when
// it is closer than MinDist, with "run" on; farther out it stands with "run" off. Every
// frame its body falls under `gravity` and drifts along the world's z axis at one unit per
// second: the body's velocity starts at (0, 0, 1), and only its vertical part ever
// changes. The catch game disables it when the character is caught.
#pragma once

#include "characters/PursuitFields.h"
#include "platform/Runtime.h"

namespace game {

class RunFromPlayer final : public platform::Component, public PursuitFields {
  GAME_COMPONENT(RunFromPlayer)

  // Downward acceleration, units per second squared.
  float gravity = 20;

  // Raises the detection radius (as PlayerFind does) and finds the character controller on
  // this object.
  void Start() override;
  void Update() override;

  // The velocity of the body (read-only, for tests).
  platform::Vec3 moveDirection() const { return moveDirection_; }

 private:
  platform::Vec3 moveDirection_{0, 0, 1};
  platform::Ref<platform::CharacterController> controller_;
};

}  // namespace game
