// Physics: colliders, triggers, ray casts, character controller, rigid bodies.
// (Being written; the world calls Step at a fixed rate.)
#pragma once

namespace platform {

class World;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world) : world_(world) {}
  // One fixed step of `dt` game seconds: bodies move, then trigger events are sent.
  void Step(float dt);

 private:
  World& world_;
};

}  // namespace platform
