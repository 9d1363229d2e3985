// Physics: colliders (box, sphere, capsule; solid or trigger), rigid bodies, the character
// controller, an implicit ground plane, ray casts, overlap queries and trigger events.
//
// What the game can rely on:
//   - Shapes follow their object's world position, rotation and lossy scale; boxes are
//     oriented. A collider counts while it is enabled on an active object.
//   - A collider belongs to a moving body when its object or an ancestor has an enabled
//     Rigidbody (the nearest one), or when it is a CharacterController. Every other
//     collider is static (it may still be moved by game code, directly or through a
//     parent; it is then picked up at the next physics step or query).
//   - A collider's fields (size, radius, height, center, isTrigger, ...) are read when it
//     joins the physics (enabled on an active object), at every step and query until the
//     first step after that (so fields set just after AddComponent count), whenever its
//     object or a parent moves, and at every step for colliders of moving bodies. To
//     change the fields of a static collider later, call ShapeChanged().
//   - Each PhysicsWorld::Step moves the non-kinematic, unfrozen bodies, then sends the
//     trigger events of that step (PhysicsTriggers.cpp has the rules and their order).
//   - Character controllers move only through CharacterController::Move, called by game
//     code (which applies gravity itself).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsShapes.h"

namespace platform {

class World;
class GameObject;
class Rigidbody;
class CharacterController;
class PhysicsWorld;

// What a CharacterController::Move touched, as bits.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
// True when `flags` has every bit of `bit`.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags bit) { return (flags & bit) == bit; }

enum class RigidbodyConstraints { None, FreezeAll };

// World-space axis-aligned bounds.
struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  bool Intersects(const Bounds& o) const { return physics::Aabb{min, max}.Overlaps({o.min, o.max}); }
};

// The first thing a ray met. The ground plane is reported too, with collider and object
// both nullptr: test `collider` before using it.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  bool isGround() const { return collider == nullptr; }
};

// Base of every collider. Fields: `isTrigger` (overlaps send trigger events instead of
// blocking), `center` (offset in the object's local frame).
class Collider : public Component {
  GAME_COMPONENT(Collider)
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center;

  // World bounds of the shape at its object's current pose.
  Bounds bounds() const;
  // The moving body this collider belongs to: the nearest enabled Rigidbody on its object
  // or an ancestor, or nullptr.
  Rigidbody* attachedRigidbody() const;
  // The point of the shape nearest to `point` (the point itself when it is inside).
  Vec3 ClosestPoint(Vec3 point) const;
  // The shape placed in the world at its object's current pose.
  physics::Shape WorldShape() const;
  // The shape in the object's local frame, from the fields.
  physics::ShapeParams LocalShape() const {
    physics::ShapeParams params;
    ReadShape(params);
    return params;
  }
  // Fills `params` from the fields (in place: the physics reads them often).
  virtual void ReadShape(physics::ShapeParams& params) const = 0;
  // The fields were changed: the physics reads them again at the next step or query.
  void ShapeChanged();
  // Number given at creation; trigger events are ordered by it.
  uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();
  PhysicsWorld* registeredWorld() const { return registeredIn_; }

 private:
  friend class PhysicsWorld;
  uint64_t serial_;
  PhysicsWorld* registeredIn_ = nullptr;  // while enabled on an active object
  uint32_t slot_ = 0;                     // index in the physics world's entries
  uint32_t epoch_ = 0;                    // counts registrations
};

// An oriented box of `size` (local units) around `center`.
class BoxCollider final : public Collider {
  GAME_COMPONENT(BoxCollider)
  Vec3 size = Vec3::One();
  void ReadShape(physics::ShapeParams& params) const override;
};

// A sphere of `radius` around `center`, scaled by the largest scale axis.
class SphereCollider final : public Collider {
  GAME_COMPONENT(SphereCollider)
  float radius = 0.5f;
  void ReadShape(physics::ShapeParams& params) const override;
};

// A capsule of total `height` (end caps included) along the object's local Y.
class CapsuleCollider final : public Collider {
  GAME_COMPONENT(CapsuleCollider)
  float radius = 0.5f;
  float height = 2.0f;
  void ReadShape(physics::ShapeParams& params) const override;
};

// A body moved by the physics step: gravity if `useGravity`, then drag (velocity *=
// max(0, 1 - drag * dt)), then position += velocity * dt, then it is pushed out of solid
// colliders (losing the velocity into their surfaces) and off the ground. Kinematic or
// frozen bodies do not move by themselves (game code may move them); all three kinds
// still count as moving bodies for trigger events. Its colliders are those on its object
// and below it (up to a child's own Rigidbody).
class Rigidbody final : public Component {
  GAME_COMPONENT(Rigidbody)
  ~Rigidbody() override;

  Vec3 velocity;
  float drag = 0;
  bool isKinematic = false;
  bool useGravity = true;
  bool freezeAll = false;  // the "all axes frozen" constraint

  void SetConstraints(RigidbodyConstraints constraints) { freezeAll = constraints == RigidbodyConstraints::FreezeAll; }
  RigidbodyConstraints constraints() const {
    return freezeAll ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None;
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* registeredIn_ = nullptr;
};

// A solid upright capsule (`radius`, total `height`, `center`) that game code moves with
// Move: the move slides along solid colliders and the ground. Steps and edges up to
// `stepOffset` above the capsule's bottom are climbed; anything taller (and any slope
// steeper than 45 degrees whose contact lies higher than that) blocks like a wall.
// Contacts within `skinWidth` that the move pushes toward count for the flags. There is
// no automatic gravity. The controller's `isTrigger` is ignored: it is always solid.
class CharacterController final : public Collider {
  GAME_COMPONENT(CharacterController)
  float radius = 0.5f;
  float height = 2.0f;
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;

  // Moves the object by `displacement`, sliding; returns what it touched on the way. On a
  // disabled or inactive controller nothing moves (logged once) and None is returned.
  CollisionFlags Move(Vec3 displacement);
  // The last Move touched something beneath (the ground included).
  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  void ReadShape(physics::ShapeParams& params) const override;

 private:
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  bool warnedInactive_ = false;
};

// The physics of one world. World::RunPhysics calls Step at a fixed rate.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` game seconds: bodies move, then trigger events are sent.
  // A Step called from inside a trigger callback is ignored (logged).
  void Step(float dt);

  // The implicit ground: a solid half-space below y = height (on by default, at 0).
  void SetGround(bool enabled, float height = 0);
  bool groundEnabled() const;
  float groundHeight() const;
  // Acceleration of bodies that use gravity (default 0, -9.81, 0).
  void SetGravity(Vec3 gravity);
  Vec3 gravity() const;

  // The first collider (or the ground) hit by the ray from `origin` along `direction`
  // within `maxDistance`. Triggers are skipped unless `hitTriggers`. Colliders that
  // contain `origin` are not hit. Equal distances go to the collider created first.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false);
  // Every collider overlapping or touching the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, bool includeTriggers = true);
  // True when the two colliders' shapes overlap or touch at their current poses.
  static bool Overlaps(const Collider& a, const Collider& b);

  // Colliders taking part (enabled on active objects).
  size_t colliderCount() const;
  // Overlapping trigger pairs found by the last step.
  size_t triggerPairCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  struct State;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void ShapeChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  CollisionFlags MoveController(CharacterController& controller, Vec3 displacement);

  World& world_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
