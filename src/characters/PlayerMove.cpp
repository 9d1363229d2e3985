#include "characters/PlayerMove.h"

#include "characters/PlayerInputControllerC.h"
#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::Input;
using platform::Vec3;

void PlayerMove::Start() { controller_ = GetComponent<platform::CharacterController>(); }

void PlayerMove::Update() {
  platform::CharacterController& body = *controller_;
  if (body.isGrounded()) {
    // The stick is read in the body's own frame: "Vertical" walks along its forward.
    Vec3 stick{Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")};
    moveDirection_ = gameObject().TransformDirection(stick) * speed;
    if (Input::GetButtonDown("Jump")) {
      moveDirection_.y = jumpSpeed;
      // The jump bool is for Animator models only; a clip-player model has no Animator,
      // and the jump itself must not depend on it.
      auto* input = GetComponent<PlayerInputControllerC>();
      platform::GameObject* model = input != nullptr ? input->mainModel.Get() : nullptr;
      if (auto* animator = model != nullptr ? model->GetComponent<platform::Animator>() : nullptr) {
        animator->SetBool("jump", true);
      }
    }
  }
  // Gravity acts on the ground too: it keeps the body pressed down, so the next move
  // touches the ground and the body stays grounded.
  moveDirection_.y -= gravity * platform::Time::deltaTime();
  body.Move(moveDirection_ * platform::Time::deltaTime());
}

GAME_REGISTER(PlayerMove) {
  type.Field("speed", &PlayerMove::speed)
      .Field("jumpSpeed", &PlayerMove::jumpSpeed)
      .Field("gravity", &PlayerMove::gravity);
}

}  // namespace game
