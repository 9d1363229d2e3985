// Sprint control. Each frame, in this order: a released sprint button ends its own
// sprint; the stick falling below 0.02, a "Fire1" press (the attack) or a released Left
// Shift ends any sprint; a sprint in progress writes the sprinting speed and ends the
// frame; otherwise a sprint button pressed with the stick pushed fully forward (above
// 0.9) while the last move touched the ground starts its sprint, whose speed is written
// on the next frame. Both flags are set only when both buttons go down on the same frame.
//
// PlayerMove::speed keeps its own value until the first sprint ends; from then on it is
// walkSpeed or sprintSpeed.
#include "characters/PlayerInputControllerC.h"

#include "characters/PlayerMove.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::Input;

void PlayerInputControllerC::Start() { controller_ = GetComponent<platform::CharacterController>(); }

void PlayerInputControllerC::Update() {
  platform::Ref<PlayerMove> move(GetComponent<PlayerMove>());
  auto endSprint = [&](bool& flag) {
    flag = false;
    move->speed = walkSpeed;
  };

  moveVertical_ = Input::GetAxis("Vertical");
  if (sprint && Input::GetButtonUp("Sprint")) endSprint(sprint);
  if (sprint1 && Input::GetButtonUp("Sprint1")) endSprint(sprint1);
  auto sprintBroken = [&] {
    return moveVertical_ < 0.02f || Input::GetButtonDown("Fire1") || Input::GetKeyUp("LeftShift");
  };
  if (sprint && sprintBroken()) endSprint(sprint);
  if (sprint1 && sprintBroken()) endSprint(sprint1);

  if (sprint || sprint1) {
    move->speed = sprintSpeed;
    return;
  }

  auto canStart = [&](const char* button) {
    return Input::GetButtonDown(button) && moveVertical_ > 0.9f &&
           platform::HasFlag(controller_->collisionFlags(), platform::CollisionFlags::Below);
  };
  if (canStart("Sprint")) sprint = true;
  if (canStart("Sprint1")) sprint1 = true;
}

GAME_REGISTER(PlayerInputControllerC) {
  type.Field("mainModel", &PlayerInputControllerC::mainModel)
      .Field("walkSpeed", &PlayerInputControllerC::walkSpeed)
      .Field("sprintSpeed", &PlayerInputControllerC::sprintSpeed)
      .Field("sprint", &PlayerInputControllerC::sprint)
      .Field("sprint1", &PlayerInputControllerC::sprint1)
      .Field("unableToMove", &PlayerInputControllerC::unableToMove)
      .Field("WalkSound", &PlayerInputControllerC::WalkSound);
}

}  // namespace game
