// Switches its own object off a set time after the object first becomes active. It acts
// once per life of the component: switched off early, it does not start over.
#pragma once

#include "platform/Runtime.h"

namespace game {

class OffItself final : public platform::Component {
  GAME_COMPONENT(OffItself)

  // Seconds of game time before the object goes off.
  float time = 0;

  // Starts the wait; the object and this component go off when it is over.
  void Start() override;

 private:
  platform::Routine SwitchOffLater();
};

}  // namespace game
