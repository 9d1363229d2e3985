/*
 * Turns its object about the vertical axis by an input axis's value times degreesPerUnit each
 * frame, with no frame-time factor, and not while time is stopped.
 */
#include "platform/packages/TurnByAxis.h"

#include "platform/scene/Registration.h"

namespace platform {

GAME_REGISTER(TurnByAxis) {
  type.Field("axis", &TurnByAxis::axis).Field("degreesPerUnit", &TurnByAxis::degreesPerUnit);
}

float TurnByAxis::DegreesThisFrame() const {
  if (Time::timeScale() <= 0) return 0;
  return Input::GetAxis(axis) * degreesPerUnit;
}

void TurnByAxis::Update() {
  const float degrees = DegreesThisFrame();
  if (degrees == 0) return;
  gameObject().Rotate({0, degrees, 0}, /*localAxes=*/false);
}

}  // namespace platform
