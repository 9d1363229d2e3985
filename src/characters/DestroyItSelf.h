// Removes its object a fixed time after the object is created (spawned bodies and effects
// that clear themselves away).
#pragma once

#include "platform/Runtime.h"

namespace game {

class DestroyItSelf final : public platform::Component {
  GAME_COMPONENT(DestroyItSelf)

  // Seconds of game time from creation to removal.
  float Time = 3;

  // Schedules the removal.
  void Awake() override;
};

}  // namespace game
