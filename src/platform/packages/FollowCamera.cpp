/*
 * Keeps an object behind and above a target. FocusPoint gives the point to look at,
 * DesiredPosition builds the camera's place from it, and Snap jumps there while LateUpdate eases
 * there; both then aim at the focus.
 */
#include "platform/packages/FollowCamera.h"

#include <cmath>

#include "platform/scene/Registration.h"

namespace platform {

GAME_REGISTER(FollowCamera) {
  type.Field("target", &FollowCamera::target)
      .Field("targetHeight", &FollowCamera::targetHeight)
      .Field("distance", &FollowCamera::distance)
      .Field("height", &FollowCamera::height)
      .Field("followSpeed", &FollowCamera::followSpeed)
      .Field("snapOnStart", &FollowCamera::snapOnStart)
      .Op("Snap", &FollowCamera::Snap);
}

Vec3 FollowCamera::FocusPoint() const {
  GameObject* t = target.Get();
  return t == nullptr ? gameObject().position() : t->position() + Vec3{0, targetHeight, 0};
}

// With the defaults, a target at the origin facing +z puts the camera at (0, 3.2, -5). Flattening
// the heading keeps a pitched target from tilting the offset, and a vertical one falls back to a
// fixed direction.
Vec3 FollowCamera::DesiredPosition() const {
  GameObject* t = target.Get();
  if (t == nullptr) return gameObject().position();
  Vec3 back = t->forward();
  back.y = 0;
  back = back.Normalized();
  if (back.LengthSquared() < 1e-6f) back = Vec3::Forward();
  return FocusPoint() - back * distance + Vec3{0, height, 0};
}

void FollowCamera::Snap() {
  if (!target) return;
  gameObject().SetPosition(DesiredPosition());
  gameObject().LookAt(FocusPoint());
}

void FollowCamera::Start() {
  if (snapOnStart) Snap();
}

void FollowCamera::LateUpdate() {
  if (!target) return;
  // Exponential smoothing that does not depend on the frame rate.
  float blend = 1.0f - std::exp(-followSpeed * Time::deltaTime());
  gameObject().SetPosition(Lerp(gameObject().position(), DesiredPosition(), blend));
  gameObject().LookAt(FocusPoint());
}

}  // namespace platform
