/*
 * Reads a vehicle's speed once a frame and passes it to whichever of the two displays is set.
 */
#include "platform/packages/Speedometer.h"

#include <cmath>
#include <string>

#include "platform/scene/Registration.h"

namespace platform {

GAME_REGISTER(Speedometer) {
  type.Field("vehicle", &Speedometer::vehicle)
      .Field("readout", &Speedometer::readout)
      .Field("sweep", &Speedometer::sweep)
      .Field("unitsPerMetreSecond", &Speedometer::unitsPerMetreSecond)
      .Field("fullScale", &Speedometer::fullScale);
}

float Speedometer::Reading() const {
  const Vehicle* car = vehicle.Get();
  if (car == nullptr) return 0.0f;
  const float speed = std::fabs(car->ForwardSpeed()) * unitsPerMetreSecond;
  // A speed that is not finite reads 0, so it never reaches the rounding below.
  return std::isfinite(speed) ? speed : 0.0f;
}

void Speedometer::LateUpdate() {
  const float reading = Reading();
  if (Text* text = readout.Get()) text->text = std::to_string(static_cast<long>(std::lround(reading)));
  // A reading of 50 on a full scale of 100 fills half; a fullScale of 0 or below leaves the dial
  // empty.
  if (Image* image = sweep.Get()) image->SetFillAmount(fullScale > 0 ? reading / fullScale : 0.0f);
}

}  // namespace platform
