// The dashboard's speedometer: each frame it reads the speed of a Vehicle (along its
// heading, forwards or backwards alike) and shows it as a whole number of `unit`s in a
// Text, and as the part of `fullScale` a radial filled Image shows (the dial's sweep). A
// car that is gone, or no car set, reads 0.
#pragma once

#include <string>

#include "platform/Runtime.h"
#include "platform/packages/Vehicle.h"
#include "platform/ui/Ui.h"

namespace platform {

class Speedometer final : public Component {
  GAME_COMPONENT(Speedometer)
  // The car whose speed is shown.
  Ref<Vehicle> vehicle;
  // The number (optional).
  Ref<Text> readout;
  // The dial's sweep, a filled Image (optional).
  Ref<Image> sweep;
  // Shown units per metre a second (3.6: kilometres an hour).
  float unitsPerMetreSecond = 3.6f;
  // The speed, in shown units, of a full sweep.
  float fullScale = 100.0f;

  // The speed shown now, in shown units (never negative).
  float Reading() const;

  void LateUpdate() override;
};

}  // namespace platform
