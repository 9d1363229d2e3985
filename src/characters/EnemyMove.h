// A character-controller body driven by the joystick, like the player's PlayerMove, with
// two differences: a held "Jump" jumps again on every grounded frame, and it sets no
// animation bools.
#pragma once

#include "platform/Runtime.h"

namespace game {

class EnemyMove final : public platform::Component {
  GAME_COMPONENT(EnemyMove)

  // Horizontal speed, units per second.
  float speed = 6;
  // Upward speed a jump starts with, units per second.
  float jumpSpeed = 8;
  // Downward acceleration, units per second squared.
  float gravity = 20;

  // Finds the character controller on this object.
  void Start() override;
  // One step of walking, jumping and falling.
  void Update() override;

  // The velocity kept from frame to frame (read-only, for tests).
  platform::Vec3 moveDirection() const { return moveDirection_; }

 private:
  platform::Vec3 moveDirection_;
  platform::Ref<platform::CharacterController> controller_;
};

}  // namespace game
