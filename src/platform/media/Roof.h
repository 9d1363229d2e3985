// A roof or ceiling that the cameras see through from inside. The object marks a building's
// inside as a box (`size`, centred on `center` in the object's local frame, turned and
// moved with it); every MeshRenderer on the object and under it is left out of the picture
// while the camera, or the one a follow camera follows, is inside that box. So a camera in a
// room sees no ceiling over it, and a camera above the town looks into the building its
// player walks in; from outside, with the player outside, the roof is drawn as usual.
// Nothing here draws: the desktop front end asks ShownTo each frame.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class Roof final : public Component {
  GAME_COMPONENT(Roof)

  // The inside, from the floor to the top of the roof (metres, in the object's frame).
  Vec3 size{10.0f, 6.0f, 10.0f};
  Vec3 center{0.0f, 3.0f, 0.0f};

  // True when `point` (world) lies in the box, edges included.
  bool Contains(Vec3 point) const;
  // Whether the roof is drawn for a camera at `eye` that follows `focus` (null: a camera
  // that follows no one).
  bool ShownTo(Vec3 eye, const Vec3* focus) const;

  // Logs a size that is not above zero on every axis (such a roof is always drawn).
  void Awake() override;
};

class World;

// The objects of the active, enabled roofs of `world` that are not drawn for a camera at
// `eye` following `focus` (null: following no one).
std::vector<const GameObject*> RoofsHiddenFrom(const World& world, Vec3 eye, const Vec3* focus);
// True when `object` is one of `hidden` or lies under one of them.
bool UnderAny(const GameObject& object, const std::vector<const GameObject*>& hidden);

}  // namespace platform
