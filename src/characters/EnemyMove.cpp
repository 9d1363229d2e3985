/*
 * Turns stick input into a velocity that is rebuilt on each grounded frame and carried over in the
 * air. Start must find the controller before Update dereferences it.
 */
#include "characters/EnemyMove.h"

#include "platform/scene/Registration.h"

namespace game {

using platform::Input;
using platform::Vec3;

void EnemyMove::Start() { controller_ = GetComponent<platform::CharacterController>(); }

void EnemyMove::Update() {
  platform::CharacterController& body = *controller_;
  if (body.isGrounded()) {
    Vec3 stick{Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")};
    moveDirection_ = gameObject().TransformDirection(stick) * speed;
    // Held, not pressed: the body hops for as long as the button is down.
    if (Input::GetButton("Jump")) moveDirection_.y = jumpSpeed;
  }
  // Delta time enters twice, for velocity and then distance: at gravity 20 and 0.02 s, y drops by
  // 0.4.
  moveDirection_.y -= gravity * platform::Time::deltaTime();
  body.Move(moveDirection_ * platform::Time::deltaTime());
}

GAME_REGISTER(EnemyMove) {
  type.Field("speed", &EnemyMove::speed)
      .Field("jumpSpeed", &EnemyMove::jumpSpeed)
      .Field("gravity", &EnemyMove::gravity);
}

}  // namespace game
