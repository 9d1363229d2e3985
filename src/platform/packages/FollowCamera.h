// A third-person follow camera: it stays `distance` behind and above its target, looking
// at a point `targetHeight` above the target's feet, and turns with the target smoothly.
#pragma once

#include "platform/Runtime.h"

namespace platform {

class FollowCamera final : public Component {
  GAME_COMPONENT(FollowCamera)
  Ref<GameObject> target;    // what the camera follows (optional: no target, no motion)
  float targetHeight = 1.7f; // height of the looked-at point above the target, in metres
  float distance = 5.0f;     // distance from that point, in metres
  float height = 1.5f;       // how far above the looked-at point the camera sits
  float followSpeed = 6.0f;  // how fast the camera swings round behind the target (1/s)
  bool snapOnStart = true;   // starts in place rather than swinging in from afar

  // The point the camera looks at.
  Vec3 FocusPoint() const;
  // Where the camera wants to be for the target's current pose.
  Vec3 DesiredPosition() const;
  // Puts the camera in place at once.
  void Snap();

  void Start() override;
  void LateUpdate() override;
};

}  // namespace platform
