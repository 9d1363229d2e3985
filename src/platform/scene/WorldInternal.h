// The world's lifecycle as the runtime itself drives it: objects register and wake their
// components, components wake again when enabled. Only the runtime's own .cpp files (and
// its tests) include this header; game code goes through GameObject::SetActive,
// AddComponent and Component::SetEnabled, which call in here.
#pragma once

#include <vector>

#include "platform/scene/World.h"

namespace platform {

class WorldInternal {
 public:
  // A component added to an object the world already holds joins the update lists.
  static void RegisterComponent(World& world, Component& component) { world.RegisterComponent(component); }
  // Its object became active (or it was enabled there): Awake once, then OnEnable and a
  // queued Start when it is enabled.
  static void ActivateComponent(World& world, Component& component) { world.ActivateComponent(component); }
  // Its object became inactive: OnDisable when OnEnable was delivered; its routines end.
  static void DeactivateComponent(World& world, Component& component) { world.DeactivateComponent(component); }
  // The object's transform or parent was written: it joins the list of moved objects
  // (once until the list is taken; GameObject keeps track of that).
  static void QueueMoved(World& world, const GameObject& object) { world.QueueMoved(object); }
  // An object was given another parent (World::hierarchyVersion).
  static void HierarchyChanged(World& world) { world.HierarchyChanged(); }
  // The objects that moved since the last call, still alive, in the order they first
  // moved; the physics takes them at each sync and looks again only at their colliders.
  static void TakeMovedObjects(World& world, std::vector<GameObject*>& out) { world.TakeMovedObjects(out); }
  // Puts `child`, an object the scene loader built and no world holds yet, last under
  // `parent`, without SetParent's walk up the parents: the loader has already made sure
  // that no loop can come of it, for every object of the load in one pass.
  static void AttachBuilt(GameObject& child, GameObject& parent) { child.AttachBuilt(parent); }
};

}  // namespace platform
