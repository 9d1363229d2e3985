// The strike of a melee attacker: a short ray straight ahead from a point raised above the
// attacker's feet. Only the first thing it meets counts (walls and props included), so a
// strike never reaches through a wall; trigger volumes are passed through.
#pragma once

#include <optional>

#include "platform/Runtime.h"

namespace game {

// What the strike of `attacker` meets first, from its position raised by `raise` along
// the world's up axis, along its forward direction, within `range` units; nullopt when it
// meets nothing. The ground is never met: the ray is level.
inline std::optional<platform::RaycastHit> CastStrike(const platform::GameObject& attacker, float raise, int range) {
  const platform::Vec3 origin = attacker.position() + platform::Vec3::Up() * raise;
  return attacker.world().physics().Raycast(origin, attacker.forward(), static_cast<float>(range));
}

// The object a strike met, when it carries `tag`; nullptr otherwise.
inline platform::GameObject* StruckWithTag(const std::optional<platform::RaycastHit>& hit, std::string_view tag) {
  if (!hit || hit->object == nullptr) return nullptr;
  return hit->object->CompareTag(tag) ? hit->object : nullptr;
}

}  // namespace game
