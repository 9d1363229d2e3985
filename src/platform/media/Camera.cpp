/*
 * Chooses which camera counts as drawn or as main by scanning the world's cameras on each call.
 * Nothing is cached, so a switch shows at the next query. OnEnable stamps each camera from one
 * counter shared by all worlds, and Active uses the stamps to settle equal depths.
 */
#include "platform/media/Camera.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Registration.h"
#include "platform/scene/World.h"

namespace platform {

namespace {
uint64_t gEnableCounter = 0;
}  // namespace

GAME_REGISTER(Camera) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("clearColor", &Camera::clearColor);
}

void Camera::OnEnable() { enableOrder_ = ++gEnableCounter; }

Camera* Camera::Active(World& world) {
  Camera* best = nullptr;
  for (Camera* c : world.FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    // With depths 0, 1, 1 and stamps 3, 1, 2 the third camera wins: depth decides first, then the
    // later stamp.
    if (best == nullptr || c->depth > best->depth ||
        (c->depth == best->depth && c->enableOrder_ > best->enableOrder_)) {
      best = c;
    }
  }
  return best;
}

Camera* Camera::Main(World& world) {
  for (Camera* c : world.FindObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

}  // namespace platform
