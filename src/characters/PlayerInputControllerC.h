// Turns the two sprint buttons ("Sprint" and "Sprint1") into the walking or sprinting
// speed of the PlayerMove on the same object.
#pragma once

#include "platform/Runtime.h"

namespace game {

class PlayerInputControllerC final : public platform::Component {
  GAME_COMPONENT(PlayerInputControllerC)

  // The visible model of the player; PlayerMove sets "jump" on its Animator. The hub's
  // PlayerActive replaces it when it selects the level's model.
  platform::Ref<platform::GameObject> mainModel;
  // The two values written into PlayerMove::speed.
  float walkSpeed = 6;
  float sprintSpeed = 12;
  // A sprint started with "Sprint" is in progress.
  bool sprint = false;
  // A sprint started with "Sprint1" is in progress.
  bool sprint1 = false;
  // Declared for the content; nothing reads them.
  bool unableToMove = false;
  platform::AudioClip WalkSound;

  // Finds the character controller on this object.
  void Start() override;
  // Ends and starts sprints and writes the speed (see the .cpp).
  void Update() override;

 private:
  platform::Ref<platform::CharacterController> controller_;
  float moveVertical_ = 0;  // the "Vertical" axis of this frame
};

}  // namespace game
