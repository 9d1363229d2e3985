// Moves its object at a constant speed along its own axes, in any mix of the four
// directions, and turns it to face a target while it moves forward. The football switches
// it on and off and sets the target.
#pragma once

#include "platform/Runtime.h"

namespace game {

class TranslaeObject final : public platform::Component {
  GAME_COMPONENT(TranslaeObject)

  bool forward = false;
  bool backward = false;
  bool left = false;
  bool right = false;
  // Units per second along each direction that is set.
  float speed = 0;
  // Optional: faced after each forward step.
  platform::Ref<platform::GameObject> LookAtObject;

  void Update() override;
};

}  // namespace game
