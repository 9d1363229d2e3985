// Eating, on the player's object beside PlayerAnimationC: each press of the on-screen
// "Eating" button hides the joystick and the control buttons, plays the eating clip (the
// clip in PlayerAnimationC's `jump` slot, on its model's LegacyAnimation, layer 1) from
// its start, and brings the controls back 3 s later. Every press restarts the clip and
// schedules one more return of the controls.
#pragma once

#include "platform/Runtime.h"

namespace game {

class PlayerController final : public platform::Component {
  GAME_COMPONENT(PlayerController)

  // The scene object that carries the GameManager.
  platform::Ref<platform::GameObject> GameManage;

  // A press of "Eating" in this frame runs the eating.
  void Update() override;
  // What a press does; registered by name so the content may bind it too.
  void Eating();

  // How long the controls stay hidden after a press.
  static constexpr float kControlsBackAfter = 3.0f;
  // The layer the eating clip plays on.
  static constexpr int kEatingLayer = 1;

};

}  // namespace game
