// The player on foot: moves the character-controller body from the joystick, jumps and
// falls. The horizontal velocity is taken from the stick only while grounded, so a jump
// keeps the velocity of its take-off frame.
#pragma once

#include "platform/Runtime.h"

namespace game {

class PlayerMove final : public platform::Component {
  GAME_COMPONENT(PlayerMove)

  // Horizontal speed, units per second; PlayerInputControllerC writes its walking or
  // sprinting speed here.
  float speed = 6;
  // Upward speed a jump starts with, units per second.
  float jumpSpeed = 8;
  // Downward acceleration, units per second squared.
  float gravity = 20;

  // Finds the character controller on this object.
  void Start() override;
  // One step of walking, jumping and falling (see the .cpp).
  void Update() override;

  // The velocity kept from frame to frame (read-only, for tests).
  platform::Vec3 moveDirection() const { return moveDirection_; }

 private:
  platform::Vec3 moveDirection_;
  platform::Ref<platform::CharacterController> controller_;
};

}  // namespace game
