#include "cutscenes/RotateCar.h"

#include "platform/scene/Registration.h"

namespace game {

void RotateCar::Update() {
  // A rate divided by 0 would turn the rotation into NaN for good; a still prop is the
  // sound reading of "no speed".
  if (speed == 0) return;
  const platform::Vec3 rates{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  gameObject().Rotate(rates * platform::Time::deltaTime() / speed);
}

GAME_REGISTER(RotateCar) {
  type.Field("speed", &RotateCar::speed)
      .Field("x", &RotateCar::x)
      .Field("y", &RotateCar::y)
      .Field("z", &RotateCar::z);
}

}  // namespace game
