// Spins its object about its own axes at a constant rate: (x, y, z) / speed degrees per
// second, 22.5 degrees per second about each axis with the defaults.
#pragma once

#include "platform/Runtime.h"

namespace game {

class RotateCar final : public platform::Component {
  GAME_COMPONENT(RotateCar)

  // Divides the rates; 0 stops the spin.
  float speed = 4;
  int x = 90;
  int y = 90;
  int z = 90;

  void Update() override;
};

}  // namespace game
