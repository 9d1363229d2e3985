#include "cutscenes/TranslaeObject.h"

#include "platform/scene/Registration.h"

namespace game {

using platform::Vec3;

void TranslaeObject::Update() {
  platform::GameObject& self = gameObject();
  const float step = speed * platform::Time::deltaTime();
  // Each step uses the axes as they are after the one before (the forward step may turn).
  if (forward) {
    self.Translate(Vec3::Forward() * step);
    if (LookAtObject) self.LookAt(*LookAtObject);
  }
  if (backward) self.Translate(-Vec3::Forward() * step);
  if (left) self.Translate(-Vec3::Right() * step);
  if (right) self.Translate(Vec3::Right() * step);
}

GAME_REGISTER(TranslaeObject) {
  type.Field("forward", &TranslaeObject::forward)
      .Field("backward", &TranslaeObject::backward)
      .Field("left", &TranslaeObject::left)
      .Field("right", &TranslaeObject::right)
      .Field("speed", &TranslaeObject::speed)
      .Field("LookAtObject", &TranslaeObject::LookAtObject);
}

}  // namespace game
