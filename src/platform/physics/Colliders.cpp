// The physics components: colliders, the rigid body and the character controller. They
// join their world's physics in OnEnable and leave it in OnDisable (and, for a world that
// is being torn down without those hooks, in their destructors).
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/WrapAround.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Registration.h"
#include "platform/scene/World.h"

namespace platform {

namespace physics {

namespace {

// One object more in the chain's FNV-1a hash (whose product wraps by design).
GAME_WRAPS_AROUND uint64_t ChainWith(uint64_t chain, Handle h) {
  // The generation is mixed in with the index, so a new object that reuses an old one's index
  // still changes the chain.
  return (chain ^ ((uint64_t{h.index} << 32) | h.generation)) * 1099511628211ull;
}

}  // namespace

// Climbs from the collider's object to its root, composing local transforms into one world pose.
// The key holds all that the world shape is built from, so State::Refresh can skip rebuilding the
// shape while the key stays equal.
PoseKey ComputePoseKey(const Collider& collider) {
  PoseKey key;
  collider.ReadShape(key.params);
  key.trigger = collider.isTrigger;
  Vec3 p = key.params.center;
  Quat r = Quat::Identity();
  Vec3 s = Vec3::One();
  uint64_t chain = 1469598103934665603ull;
  const GameObject* o = &collider.gameObject();
  // The object itself: no products needed when the shape is centered on it (the usual case).
  {
    Vec3 localScale = o->localScale();
    Quat localRotation = o->localRotation();
    // A zero center is not moved by scale or rotation, so the position alone is the exact result.
    // Otherwise scale comes first, then rotation, then position: center (0,1,0), scale 2, no
    // rotation and position (5,0,0) give (5,2,0).
    p = p == Vec3{} ? o->localPosition() : localRotation * Scale(p, localScale) + o->localPosition();
    r = localRotation;
    s = localScale;
    chain = ChainWith(chain, o->GetHandle());
  }
  for (o = o->parent(); o != nullptr; o = o->parent()) {
    Vec3 localScale = o->localScale();
    Quat localRotation = o->localRotation();
    p = localRotation * Scale(p, localScale) + o->localPosition();
    // The parent's rotation goes on the left, so it is applied after the child's.
    r = localRotation * r;
    // Multiplied axis by axis; rotations between the objects do not enter.
    s = Scale(s, localScale);
    // A change of parent anywhere above alters the chain even if the pose stays the same, and
    // Refresh then looks up the collider's body again.
    chain = ChainWith(chain, o->GetHandle());
  }
  key.origin = p;
  key.rotation = r;
  key.scale = s;
  key.chain = chain;
  return key;
}

}  // namespace physics

namespace {
// Serials follow the order of construction; the physics world sorts by them and breaks ray cast
// ties with them, so results do not depend on slot reuse.
uint64_t gNextColliderSerial = 1;
}  // namespace

// --- Collider -----------------------------------------------------------------------------------

Collider::Collider() : serial_(gNextColliderSerial++) {}

// Does nothing after a normal OnDisable, or once the physics world is gone, as both clear
// registeredIn_. If still registered, the object must be alive here, because Unregister lowers its
// collider count.
Collider::~Collider() {
  if (registeredIn_ != nullptr) registeredIn_->Unregister(*this);
}

// Register reads the shape at once through the virtual ReadShape, which a base constructor could
// not do.
void Collider::OnEnable() { world().physics().Register(*this); }

void Collider::OnDisable() {
  if (registeredIn_ != nullptr) registeredIn_->Unregister(*this);
}

// Only marks the entry; the next sync recomputes it. A static collider needs this call when its
// size changes after its first step, since otherwise it is re-read only when its object or a
// parent moves.
void Collider::ShapeChanged() {
  if (registeredIn_ != nullptr) registeredIn_->ShapeChanged(*this);
}

// Computed from the transforms on each call, not taken from the world's entry, so it is current
// between syncs and also works while the collider is disabled.
physics::Shape Collider::WorldShape() const { return physics::ShapeFromKey(physics::ComputePoseKey(*this)); }

Bounds Collider::bounds() const {
  physics::Shape s = WorldShape();
  return {s.bounds.min, s.bounds.max};
}

Vec3 Collider::ClosestPoint(Vec3 point) const { return physics::ClosestPoint(WorldShape(), point); }

// The nearest body going up wins, starting with the collider's own object. It searches the
// components directly, so it does not wait for the next sync to reassign bodies.
Rigidbody* Collider::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* body = dynamic_cast<Rigidbody*>(c.get());
      if (body != nullptr && body->enabled() && !body->IsBeingDestroyed()) return body;
    }
  }
  return nullptr;
}

void BoxCollider::ReadShape(physics::ShapeParams& p) const {
  // Writes the local, unscaled values; ComputePoseKey adds the scale of the object and its parents
  // separately.
  p.kind = physics::ShapeKind::Box;
  p.center = center;
  p.size = size;
}

void SphereCollider::ReadShape(physics::ShapeParams& p) const {
  p.kind = physics::ShapeKind::Sphere;
  p.center = center;
  p.radius = radius;
}

void CapsuleCollider::ReadShape(physics::ShapeParams& p) const {
  p.kind = physics::ShapeKind::Capsule;
  p.center = center;
  p.radius = radius;
  p.height = height;
}

// --- Rigidbody ----------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
  if (registeredIn_ != nullptr) registeredIn_->RemoveBody(*this);
}

// Adding a body has all colliders classified again at the next sync, so those enabled before it
// are attached too.
void Rigidbody::OnEnable() { world().physics().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (registeredIn_ != nullptr) registeredIn_->RemoveBody(*this);
}

// --- CharacterController ------------------------------------------------------------------------

void CharacterController::ReadShape(physics::ShapeParams& p) const {
  p.kind = physics::ShapeKind::Capsule;
  p.center = center;
  p.radius = radius;
  p.height = height;
  p.upright = true;
}

CollisionFlags CharacterController::Move(Vec3 displacement) {
  PhysicsWorld* physicsWorld = registeredWorld();
  // Null while the controller is not registered; the warning is given once per controller, not
  // every frame.
  if (physicsWorld == nullptr) {
    if (!warnedInactive_) {
      warnedInactive_ = true;
      LogWarning("CharacterController.Move on " + Describe(gameObject()) + ": the controller is not enabled and active; it does not move");
    }
    // Cleared so that a Below from an earlier move does not linger as if the controller still
    // stood on something.
    collisionFlags_ = CollisionFlags::None;
    return collisionFlags_;
  }
  // Moves the object immediately, not at the next step; the displacement is used as given, so
  // callers multiply a speed by the frame time themselves.
  collisionFlags_ = physicsWorld->MoveController(*this, displacement);
  return collisionFlags_;
}

// --- Registry -----------------------------------------------------------------------------------

GAME_REGISTER(Collider) {
  type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

GAME_REGISTER(BoxCollider) { type.Inherit<Collider>().Field("size", &BoxCollider::size); }

GAME_REGISTER(SphereCollider) { type.Inherit<Collider>().Field("radius", &SphereCollider::radius); }

GAME_REGISTER(CapsuleCollider) {
  type.Inherit<Collider>().Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
}

GAME_REGISTER(Rigidbody) {
  type.Field("velocity", &Rigidbody::velocity)
      .Field("drag", &Rigidbody::drag)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("freezeAll", &Rigidbody::freezeAll);
}

GAME_REGISTER(CharacterController) {
  // Registers center alone instead of inheriting Collider's fields: the physics world ignores
  // isTrigger on a controller.
  type.Field("center", &Collider::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth);
}

}  // namespace platform
