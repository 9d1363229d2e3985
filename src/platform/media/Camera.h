// Cameras as state: lens settings and which camera the front end draws the world through.
// The game switches cameras by activating and deactivating their objects and by enabling
// and disabling the components; Active and Main answer from that.
#pragma once

#include <cstdint>

#include "platform/core/Assets.h"
#include "platform/scene/Component.h"

namespace platform {

class World;

class Camera final : public Component {
  GAME_COMPONENT(Camera)

  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000;
  // Among the cameras that are on, the one with the highest depth is drawn.
  float depth = 0;
  Color clearColor{0, 0, 0, 1};

  // The camera the world is drawn through: among enabled cameras on active objects, the
  // one with the highest depth; of equal depths, the one enabled most recently. nullptr
  // when no camera is on.
  static Camera* Active(World& world);
  // The first enabled camera (in creation order) on an active object tagged "MainCamera",
  // or nullptr.
  static Camera* Main(World& world);

  // Increases each time the camera becomes enabled and active (0: never was).
  uint64_t enableOrder() const { return enableOrder_; }

  void OnEnable() override;

 private:
  uint64_t enableOrder_ = 0;
};

}  // namespace platform
