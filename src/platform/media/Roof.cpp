/*
 * Decides which roofs to leave out of the picture by testing the eye and the followed point
 * against each roof's box. RoofsHiddenFrom gathers the hidden roof objects, and UnderAny then
 * tells whether a given object belongs to one of them.
 */
#include "platform/media/Roof.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Registration.h"
#include "platform/scene/World.h"

namespace platform {

GAME_REGISTER(Roof) {
  type.Field("size", &Roof::size).Field("center", &Roof::center);
}

bool Roof::Contains(Vec3 point) const {
  // Without this test a size of 0 would still contain points lying exactly on the centre. The
  // negated form also turns away NaN.
  if (!(size.x > 0 && size.y > 0 && size.z > 0)) return false;
  // With the default box, local heights 0 to 6 are inside: 6 - 3 = 3 just meets the half height.
  Vec3 local = gameObject().InverseTransformPoint(point) - center;
  // The object's scale is in the transform already; the box is in its local units.
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f &&
         std::fabs(local.z) <= size.z * 0.5f;
}

bool Roof::ShownTo(Vec3 eye, const Vec3* focus) const {
  if (Contains(eye)) return false;
  return focus == nullptr || !Contains(*focus);
}

void Roof::Awake() {
  if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
    LogError("Roof on " + Describe(gameObject()) + ": its inside needs a size above 0 on every axis; drawn always");
  }
}

std::vector<const GameObject*> RoofsHiddenFrom(const World& world, Vec3 eye, const Vec3* focus) {
  std::vector<const GameObject*> hidden;
  for (const Roof* roof : world.FindObjectsOfType<Roof>()) {
    if (roof->isActiveAndEnabled() && !roof->ShownTo(eye, focus)) hidden.push_back(&roof->gameObject());
  }
  return hidden;
}

// Climbs from the object itself through its parents, so a roof hides its whole subtree.
bool UnderAny(const GameObject& object, const std::vector<const GameObject*>& hidden) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (std::find(hidden.begin(), hidden.end(), o) != hidden.end()) return true;
  }
  return false;
}

}  // namespace platform
