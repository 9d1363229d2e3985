// The physics world: registration, poses, the static grid, bodies, the character
// controller and queries. (The trigger pass is in PhysicsTriggers.cpp.)
//
// Requirements: a town of a thousand static boxes (many of them trigger volumes) and a
// hundred moving things must cost little per 50 Hz step; game code may move, enable,
// disable, deactivate or remove anything between steps or from inside trigger callbacks;
// nothing may dangle.
//
// Data structures:
//   - entries: one per registered collider (registered in OnEnable, unregistered in
//     OnDisable and in the destructor), addressed by a slot the collider remembers. An
//     entry keeps the collider's pointer only while it is registered, its handle, its
//     serial, its body, and the world shape with the key it was computed from.
//   - moving entries (a body's colliders and character controllers) are kept in a list;
//     their shapes are recomputed when their key changes.
//   - static entries live in a uniform XZ grid (XZGrid), rebuilt only when the set of
//     settled statics changes. A static is looked at again only when it may have moved:
//     every transform or parent write queues its object in the world (GameObject), and
//     each sync takes that queue and marks the colliders at and below those objects
//     dirty (objects count their registered colliders, so a subtree without any is only
//     walked). Only dirty statics get their key recomputed and compared; a town's
//     standing props cost nothing per step. A static that moved leaves the grid for a
//     short "loose" list that is scanned linearly, and rejoins at the next rebuild once it
//     has kept still for kSettleSteps steps. So a door that slides costs a little while it
//     slides and the grid is not rebuilt every step. Debug builds check after each sync
//     that every static's key is what its pose gives.
//   - fresh entries (registered since the last step) are re-read at every sync until the
//     next step, for game code that sets the size just after adding the collider.
//   - bodies: the enabled rigid bodies in registration order with their colliders' slots;
//     which body a collider belongs to is recomputed when a body comes or goes or when a
//     collider's chain of parents changes.
//
// One step: sync keys and shapes, integrate bodies (gravity, drag, position, push out of
// solids and off the ground, in sub-steps no longer than half the body's smallest
// collider so it cannot pass through a wall), then the trigger pass.
//
// Queries (ray casts, overlap tests, controller moves) sync first when the structure has
// changed or when no sync happened yet in this frame, so they see colliders that were
// just added or that game code moved in an earlier frame.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/scene/WorldInternal.h"

namespace platform {

using physics::Aabb;
using physics::Contact;
using physics::Entry;
using physics::Shape;

namespace physics {

namespace {
constexpr int kMaxCellsPerAxis = 256;
constexpr int kOversizeCells = 64;
}  // namespace

bool XZGrid::Range(float lo, float hi, float origin, int n, int& i0, int& i1) const {
  if (n == 0) return false;
  float a = (lo - origin) / cell_, b = (hi - origin) / cell_;
  if (!(b >= 0) || !(a < static_cast<float>(n))) return false;
  i0 = a <= 0 ? 0 : static_cast<int>(a);
  i1 = b >= static_cast<float>(n) ? n - 1 : static_cast<int>(b);
  return i0 <= i1;
}

void XZGrid::Build(const std::vector<uint32_t>& ids, const std::vector<Aabb>& bounds, size_t maxCells) {
  start_.clear();
  items_.clear();
  oversize_.clear();
  nx_ = nz_ = 0;
  float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f, extentSum = 0;
  std::vector<size_t> gridded;
  gridded.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const Aabb& b = bounds[i];
    bool finite = std::isfinite(b.min.x) && std::isfinite(b.max.x) && std::isfinite(b.min.z) && std::isfinite(b.max.z);
    if (!finite) {
      oversize_.push_back(ids[i]);
      continue;
    }
    gridded.push_back(i);
    minX = std::min(minX, b.min.x);
    maxX = std::max(maxX, b.max.x);
    minZ = std::min(minZ, b.min.z);
    maxZ = std::max(maxZ, b.max.z);
    extentSum += std::max(b.max.x - b.min.x, b.max.z - b.min.z);
  }
  if (gridded.empty()) return;
  // Cells about twice the mean size of what they hold, within the cell budget.
  float width = maxX - minX, depth = maxZ - minZ;
  cell_ = Clamp(2.0f * extentSum / static_cast<float>(gridded.size()), 2.0f, 64.0f);
  cell_ = std::max(cell_, std::max(width, depth) / static_cast<float>(kMaxCellsPerAxis));
  cell_ = std::max(cell_, std::sqrt(width * depth / static_cast<float>(std::max<size_t>(maxCells, 1))));
  x0_ = minX;
  z0_ = minZ;
  nx_ = std::max(1, static_cast<int>(std::ceil(width / cell_)));
  nz_ = std::max(1, static_cast<int>(std::ceil(depth / cell_)));
  const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
  start_.assign(cells + 1, 0);
  // Count, then fill.
  struct Placed {
    uint32_t id;
    int ix0, ix1, iz0, iz1;
  };
  std::vector<Placed> placed;
  placed.reserve(gridded.size());
  auto cellIndex = [&](int ix, int iz) { return static_cast<size_t>(iz) * static_cast<size_t>(nx_) + static_cast<size_t>(ix); };
  for (size_t i : gridded) {
    const Aabb& b = bounds[i];
    Placed p{ids[i], 0, 0, 0, 0};
    if (!Range(b.min.x, b.max.x, x0_, nx_, p.ix0, p.ix1) || !Range(b.min.z, b.max.z, z0_, nz_, p.iz0, p.iz1)) continue;
    if ((p.ix1 - p.ix0 + 1) * (p.iz1 - p.iz0 + 1) > kOversizeCells) {
      oversize_.push_back(p.id);
      continue;
    }
    placed.push_back(p);
    for (int iz = p.iz0; iz <= p.iz1; ++iz) {
      for (int ix = p.ix0; ix <= p.ix1; ++ix) ++start_[cellIndex(ix, iz) + 1];
    }
  }
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  items_.assign(start_[cells], 0);
  std::vector<uint32_t> cursor(start_.begin(), start_.end() - 1);
  for (const Placed& p : placed) {
    for (int iz = p.iz0; iz <= p.iz1; ++iz) {
      for (int ix = p.ix0; ix <= p.ix1; ++ix) items_[cursor[cellIndex(ix, iz)]++] = p.id;
    }
  }
}

}  // namespace physics

// --- Structure --------------------------------------------------------------------------------

uint32_t PhysicsWorld::State::NextStamp() {
  if (++stamp == 0) {
    for (Entry& e : entries) e.stamp = 0;
    stamp = 1;
  }
  return stamp;
}

void PhysicsWorld::State::Classify(Entry& e) {
  Rigidbody* body = nullptr;
  for (const GameObject* o = &e.collider->gameObject(); o != nullptr; o = o->parent()) {
    auto it = bodyByObject.find(o);
    if (it != bodyByObject.end()) {
      body = it->second;
      break;
    }
  }
  bool moving = body != nullptr || e.isController;
  if (body != e.rigidbody || moving != e.moving) {
    listsDirty = true;
    gridDirty = true;
  }
  if (moving && !e.moving) e.inGrid = false;
  if (!moving && e.moving) {
    e.settled = true;
    e.stillSteps = 0;
    MarkDirty(static_cast<uint32_t>(&e - entries.data()));  // the body may have moved it since
  }
  e.rigidbody = body;
  e.moving = moving;
}

void PhysicsWorld::State::RebuildLists() {
  movingSlots.clear();
  looseSlots.clear();
  for (uint32_t slot = 0; slot < entries.size(); ++slot) {
    const Entry& e = entries[slot];
    if (!e.live()) continue;
    if (e.moving) {
      movingSlots.push_back(slot);
    } else if (!e.settled) {
      looseSlots.push_back(slot);
    }
  }
  sweepOrder = movingSlots;
  std::unordered_map<const Rigidbody*, size_t> index;
  for (size_t i = 0; i < bodies.size(); ++i) {
    bodies[i].colliders.clear();
    auto owner = bodyByObject.find(&bodies[i].body->gameObject());
    bodies[i].drives = owner != bodyByObject.end() && owner->second == bodies[i].body;
    index[bodies[i].body] = i;
  }
  for (uint32_t slot : movingSlots) {
    const Entry& e = entries[slot];
    if (e.rigidbody == nullptr) continue;
    auto it = index.find(e.rigidbody);
    if (it != index.end()) bodies[it->second].colliders.push_back(slot);
  }
}

void PhysicsWorld::State::RebuildGrid() {
  std::vector<uint32_t> settled;
  std::vector<Aabb> bounds;
  looseSlots.clear();
  for (uint32_t slot = 0; slot < entries.size(); ++slot) {
    Entry& e = entries[slot];
    e.inGrid = e.live() && !e.moving && e.settled;
    if (e.inGrid) {
      settled.push_back(slot);
      bounds.push_back(e.shape.bounds);
    }
    if (e.live() && !e.moving && !e.settled) looseSlots.push_back(slot);
  }
  grid.Build(settled, bounds, size_t{1} << 16);
}

void PhysicsWorld::State::EnsureStructure() {
  EnsureLists();
  if (gridDirty) {
    gridDirty = false;
    RebuildGrid();
  }
}

void PhysicsWorld::State::EnsureLists() {
  if (classifyAll) {
    classifyAll = false;
    for (Entry& e : entries) {
      if (e.live()) Classify(e);
    }
  }
  if (listsDirty) {
    listsDirty = false;
    RebuildLists();
  }
}

void PhysicsWorld::State::Sync(bool countStill) {
  // Classification and lists first; the grid is rebuilt after the poses are fresh, so
  // colliders registered since the last rebuild (often given their size just after being
  // added) go straight into it.
  EnsureLists();
  TakeMoved();
  for (uint32_t slot : freshSlots) {
    if (entries[slot].live()) MarkDirty(slot);
  }
  if (countStill) freshSlots.clear();
  // Loose statics that did not move count one more still step.
  if (countStill) {
    for (uint32_t slot : looseSlots) {
      Entry& e = entries[slot];
      if (!e.live() || e.moving || e.settled || e.dirty) continue;
      if (++e.stillSteps >= physics::kSettleSteps) {
        e.settled = true;
        gridDirty = true;
      }
    }
  }
  for (uint32_t slot : movingSlots) Refresh(slot, countStill);
  // Refresh may mark more (a static that stopped belonging to a body): index, not iterator.
  for (size_t i = 0; i < dirtySlots.size(); ++i) {
    const uint32_t slot = dirtySlots[i];
    Entry& e = entries[slot];
    if (!e.dirty) continue;
    e.dirty = false;
    if (e.live() && !e.moving) Refresh(slot, countStill);
  }
  dirtySlots.clear();
  EnsureStructure();
  RefreshMovingSolids();
  syncedFrame = Time::frameCount();
#ifndef NDEBUG
  CheckStaticKeys();
#endif
}

void PhysicsWorld::State::Refresh(uint32_t slot, bool countStill) {
  Entry& e = entries[slot];
  if (!e.live()) return;
  physics::PoseKey key = physics::ComputePoseKey(*e.collider);
  if (key == e.key) {
    if (countStill && !e.moving && !e.settled && ++e.stillSteps >= physics::kSettleSteps) {
      e.settled = true;
      gridDirty = true;
    }
    return;
  }
  bool reparented = key.chain != e.key.chain;
  e.key = key;
  e.shape = physics::ShapeFromKey(key);
  e.trigger = key.trigger && !e.isController;
  if (reparented) Classify(e);
  if (!e.moving) {
    e.stillSteps = 0;
    if (e.inGrid) {
      e.inGrid = false;
      e.settled = false;
      looseSlots.push_back(slot);
    }
  }
}

void PhysicsWorld::State::TakeMoved() {
  WorldInternal::TakeMovedObjects(world, movedObjects);
  // Each moved object marks its subtree down to the moved objects below it, which mark
  // their own: every object is walked once, however the moved ones nest (a freshly loaded
  // chain of a thousand objects has all of them moved).
  for (GameObject* o : movedObjects) o->physicsMoved_ = true;
  for (const GameObject* o : movedObjects) MarkSubtree(*o);
  for (GameObject* o : movedObjects) o->physicsMoved_ = false;
}

void PhysicsWorld::State::MarkSubtree(const GameObject& root) {
  root.VisitSubtree([&](const GameObject& object) {
    if (&object != &root && object.physicsMoved_) return GameObject::Visit::SkipChildren;
    if (object.physicsColliders_ > 0) {
      uint32_t left = object.physicsColliders_;
      for (const auto& c : object.components_) {
        auto* collider = dynamic_cast<const Collider*>(c.get());
        if (collider == nullptr || collider->registeredIn_ != &self) continue;
        MarkDirty(collider->slot_);
        if (--left == 0) break;
      }
    }
    return GameObject::Visit::Continue;
  });
}

// Every static collider's key must be what its pose gives now: a move that queued no
// object would leave a trigger or a wall where it was. The shape's fields are left out:
// those of a static are read when it joins (see Physics.h).
void PhysicsWorld::State::CheckStaticKeys() const {
  for (const Entry& e : entries) {
    if (!e.live() || e.moving) continue;
    physics::PoseKey now = physics::ComputePoseKey(*e.collider);
    bool same = now.origin == e.key.origin && now.rotation == e.key.rotation && now.scale == e.key.scale &&
                now.chain == e.key.chain;
    assert(same && "a static collider moved without its object being queued as moved");
    (void)same;
  }
}

void PhysicsWorld::State::RefreshMovingSolids() {
  // Listed with a margin, so the small moves of one step keep them in their cells.
  constexpr float kMargin = 1.0f;
  movingSolids.clear();
  movingOverflow.clear();
  std::vector<uint32_t> ids;
  std::vector<Aabb> bounds;
  for (uint32_t slot : movingSlots) {
    Entry& e = entries[slot];
    if (!e.live() || e.trigger) {
      e.solidBox = physics::kNoBox;
      continue;
    }
    e.solidBox = static_cast<uint32_t>(movingSolids.size());
    Aabb inserted = e.shape.bounds.Expanded(kMargin);
    ids.push_back(e.solidBox);
    bounds.push_back(inserted);
    movingSolids.push_back({e.shape.bounds, inserted, slot, 0, false});
  }
  movingGrid.Build(ids, bounds, std::max<size_t>(64, 8 * ids.size()));
}

void PhysicsWorld::State::PrepareQuery() {
  if (classifyAll || listsDirty || gridDirty || !dirtySlots.empty() || syncedFrame != Time::frameCount()) Sync(false);
}

// --- Registration -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), state_(std::make_unique<State>(world, *this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered forgets this world (it is going away with its scene).
  for (Entry& e : state_->entries) {
    if (!e.live()) continue;
    if (HandleTable::Get().Resolve(e.handle) != nullptr) e.collider->registeredIn_ = nullptr;
  }
  for (physics::BodyEntry& b : state_->bodies) b.body->registeredIn_ = nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
  State& s = *state_;
  if (collider.registeredIn_ == this) return;
  uint32_t slot;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(s.entries.size());
    s.entries.emplace_back();
  }
  Entry& e = s.entries[slot];
  e = Entry{};
  e.collider = &collider;
  e.handle = collider.GetHandle();
  e.serial = collider.serial_;
  e.isController = dynamic_cast<CharacterController*>(&collider) != nullptr;
  collider.registeredIn_ = this;
  collider.slot_ = slot;
  ++collider.epoch_;
  e.key = physics::ComputePoseKey(collider);
  e.shape = physics::ShapeFromKey(e.key);
  e.trigger = e.key.trigger && !e.isController;
  s.Classify(e);
  e.settled = true;
  s.listsDirty = true;
  s.gridDirty = true;
  s.freshSlots.push_back(slot);
  ++collider.gameObject().physicsColliders_;
}

void PhysicsWorld::Unregister(Collider& collider) {
  State& s = *state_;
  if (collider.registeredIn_ != this) return;
  Entry& e = s.entries[collider.slot_];
  if (!e.moving) s.gridDirty = true;
  e = Entry{};
  --collider.gameObject().physicsColliders_;
  s.freeSlots.push_back(collider.slot_);
  collider.registeredIn_ = nullptr;
  s.listsDirty = true;
  s.Forget(collider.serial_);
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
  if (collider.registeredIn_ == this) state_->MarkDirty(collider.slot_);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  State& s = *state_;
  if (body.registeredIn_ == this) return;
  body.registeredIn_ = this;
  if (!s.bodyByObject.emplace(&body.gameObject(), &body).second) {
    LogError("Rigidbody: " + Describe(body.gameObject()) + " has more than one Rigidbody; only the first one moves it");
  }
  s.bodies.push_back({&body, {}});
  s.classifyAll = true;
  s.listsDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  State& s = *state_;
  if (body.registeredIn_ != this) return;
  body.registeredIn_ = nullptr;
  std::erase_if(s.bodies, [&](const physics::BodyEntry& b) { return b.body == &body; });
  for (auto it = s.bodyByObject.begin(); it != s.bodyByObject.end(); ++it) {
    if (it->second != &body) continue;
    const GameObject* object = it->first;
    s.bodyByObject.erase(it);
    // Another body on the same object takes over.
    for (const physics::BodyEntry& b : s.bodies) {
      if (&b.body->gameObject() == object) {
        s.bodyByObject.emplace(object, b.body);
        break;
      }
    }
    break;
  }
  for (Entry& e : s.entries) {
    if (e.rigidbody == &body) e.rigidbody = nullptr;
  }
  s.classifyAll = true;
  s.listsDirty = true;
}

// --- Settings and counts ----------------------------------------------------------------------

void PhysicsWorld::SetGround(bool enabled, float height) {
  state_->groundOn = enabled;
  state_->groundY = height;
}
bool PhysicsWorld::groundEnabled() const { return state_->groundOn; }
float PhysicsWorld::groundHeight() const { return state_->groundY; }
void PhysicsWorld::SetGravity(Vec3 gravity) { state_->gravity = gravity; }
Vec3 PhysicsWorld::gravity() const { return state_->gravity; }

size_t PhysicsWorld::colliderCount() const {
  return static_cast<size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                           [](const Entry& e) { return e.live(); }));
}
size_t PhysicsWorld::triggerPairCount() const { return state_->overlaps.size(); }

// --- The step ---------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  State& s = *state_;
  if (s.stepping) {
    LogError("Physics step called from inside a trigger callback; ignored");
    return;
  }
  struct Stepping {
    bool& flag;
    explicit Stepping(bool& f) : flag(f) { flag = true; }
    ~Stepping() { flag = false; }
  } stepping(s.stepping);
  s.Sync(true);
  if (dt > 0) s.Integrate(dt);
  s.FindPairs();
  s.SendEvents();
}

void PhysicsWorld::State::Integrate(float dt) {
  for (physics::BodyEntry& be : bodies) {
    Rigidbody& rb = *be.body;
    if (rb.isKinematic || rb.freezeAll || !be.drives) continue;
    GameObject& object = rb.gameObject();

    Vec3 v = rb.velocity;
    if (rb.useGravity) v += gravity * dt;
    v *= std::max(0.0f, 1.0f - rb.drag * dt);
    const Vec3 move = v * dt;

    float smallest = 1e30f;
    for (uint32_t slot : be.colliders) {
      const Shape& sh = entries[slot].shape;
      smallest = std::min(smallest, sh.round() ? sh.radius : std::min(sh.half.x, std::min(sh.half.y, sh.half.z)));
    }
    const float maxStep = smallest < 1e29f ? std::max(0.02f, 0.5f * smallest) : 1e30f;
    const int substeps = std::clamp(static_cast<int>(std::ceil(move.Length() / maxStep)), 1, 16);

    const Vec3 start = object.position();
    Vec3 total;
    auto translate = [&](Vec3 d) {
      for (uint32_t slot : be.colliders) {
        entries[slot].shape.Translate(d);
        Moved(entries[slot]);
      }
      total += d;
    };
    bool pushed = false;
    auto push = [&](const Contact& c) {
      if (c.depth <= physics::kSlop) return;
      translate(c.normal * c.depth);
      float into = Dot(v, c.normal);
      if (into < 0) v -= c.normal * into;
      pushed = true;
    };
    for (int step = 0; step < substeps; ++step) {
      translate(move / static_cast<float>(substeps));
      for (int pass = 0; pass < physics::kDepenetrationPasses; ++pass) {
        pushed = false;
        for (uint32_t slot : be.colliders) {
          Entry& e = entries[slot];
          if (!e.trigger) {
            ForEachSolid(e.shape.bounds, &rb, &e, [&](uint32_t, Entry& other) {
              push(physics::ComputeContact(e.shape, other.shape));
            });
          }
          if (groundOn) push(physics::GroundContact(e.shape, groundY));
        }
        if (be.colliders.empty() && groundOn && start.y + total.y < groundY) {
          push(Contact{Vec3::Up(), groundY - (start.y + total.y), {}});
        }
        if (!pushed) break;
      }
    }
    rb.velocity = v;
    if (total != Vec3{}) object.SetPosition(start + total);
  }
}

// --- Character controller ---------------------------------------------------------------------

CollisionFlags PhysicsWorld::MoveController(CharacterController& controller, Vec3 displacement) {
  return state_->Move(controller, displacement);
}

CollisionFlags PhysicsWorld::State::Move(CharacterController& cc, Vec3 displacement) {
  // Move in sub-steps of at most half the radius (so nothing is passed through); after
  // each, push out of every solid along the contact normal and take the part of the
  // remaining displacement that points into the surface away (sliding).
  PrepareQuery();
  Entry& me = entries[cc.slot_];
  GameObject& object = cc.gameObject();
  Shape shape = physics::ShapeFromKey(physics::ComputePoseKey(cc));
  const float skin = std::max(0.0f, cc.skinWidth);
  const float stepUp = std::max(0.0f, cc.stepOffset);
  const float radius = std::max(shape.radius, 0.01f);

  candidates.clear();
  Aabb region = shape.bounds.Union(shape.bounds.Translated(displacement)).Expanded(skin + radius + stepUp);
  ForEachSolid(region, me.rigidbody, &me, [&](uint32_t slot, Entry& e) {
    if (!e.collider->gameObject().IsChildOf(object)) candidates.push_back(slot);
  });
  std::sort(candidates.begin(), candidates.end(),
            [&](uint32_t a, uint32_t b) { return entries[a].serial < entries[b].serial; });

  const Vec3 start = object.position();
  Vec3 moved;
  Vec3 remaining = displacement;
  CollisionFlags flags = CollisionFlags::None;
  bool pushed = false;
  auto classify = [](Vec3 n) {
    if (n.y > 0.05f) return CollisionFlags::Below;
    if (n.y < -0.05f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
  };
  auto resolve = [&](Contact c) {
    if (c.depth <= -skin) return;
    Vec3 n = c.normal;
    // A contact higher than the step offset on a steep face is a wall: push sideways only.
    constexpr float kWalkable = 0.7071f;
    if (n.y > 0 && n.y < kWalkable && c.point.y > physics::LowestPoint(shape) + stepUp) {
      Vec3 flat{n.x, 0, n.z};
      float len = flat.Length();
      if (len > 1e-4f) n = flat / len;
    }
    if (c.depth > physics::kSlop) {
      Vec3 d = n * c.depth;
      shape.Translate(d);
      moved += d;
      float into = Dot(remaining, n);
      if (into < 0) remaining -= n * into;
      flags |= classify(n);
      pushed = true;
    } else if (Dot(displacement, n) < 0) {
      flags |= classify(n);
    }
  };

  const int substeps = std::clamp(static_cast<int>(std::ceil(displacement.Length() / (0.5f * radius))), 1, 64);
  for (int i = 0; i < substeps; ++i) {
    Vec3 step = remaining / static_cast<float>(substeps - i);
    remaining -= step;
    shape.Translate(step);
    moved += step;
    for (int pass = 0; pass < physics::kDepenetrationPasses; ++pass) {
      pushed = false;
      for (uint32_t slot : candidates) resolve(physics::ComputeContact(shape, entries[slot].shape));
      if (groundOn) resolve(physics::GroundContact(shape, groundY));
      if (!pushed) break;
    }
  }
  object.SetPosition(start + moved);
  me.key = physics::ComputePoseKey(cc);
  me.shape = physics::ShapeFromKey(me.key);
  Moved(me);
  return flags;
}

// --- Queries ----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
  State& s = *state_;
  Vec3 d = direction.Normalized();
  if (d.LengthSquared() < 0.5f || !(maxDistance >= 0)) return std::nullopt;
  s.PrepareQuery();
  float bestT = maxDistance;
  const Entry* best = nullptr;
  Vec3 bestNormal;
  auto test = [&](const Entry& e) {
    if (!e.live() || (e.trigger && !hitTriggers)) return;
    auto hit = physics::Raycast(e.shape, origin, d, bestT);
    if (!hit) return;
    if (best == nullptr || hit->distance < bestT || (hit->distance == bestT && e.serial < best->serial)) {
      best = &e;
      bestT = hit->distance;
      bestNormal = hit->normal;
    }
  };
  const uint32_t stamp = s.NextStamp();
  auto testStatic = [&](uint32_t slot) {
    Entry& e = s.entries[slot];
    if (e.stamp == stamp) return;
    e.stamp = stamp;
    if (e.inGrid && !e.moving) test(e);
  };
  s.grid.WalkRay(origin, d, maxDistance, [&](const uint32_t* first, const uint32_t* last, float tEnter) {
    if (best != nullptr && tEnter > bestT) return false;
    for (const uint32_t* p = first; p != last; ++p) testStatic(*p);
    return true;
  });
  for (uint32_t slot : s.grid.oversize()) testStatic(slot);
  for (uint32_t slot : s.looseSlots) {
    const Entry& e = s.entries[slot];
    if (e.live() && !e.moving && !e.inGrid) test(e);
  }
  for (uint32_t slot : s.movingSlots) test(s.entries[slot]);

  RaycastHit hit;
  if (s.groundOn && d.y < -1e-9f && origin.y >= s.groundY) {
    float t = (s.groundY - origin.y) / d.y;
    if (t <= maxDistance && (best == nullptr || t < bestT)) {
      hit.point = origin + d * t;
      hit.normal = Vec3::Up();
      hit.distance = t;
      return hit;
    }
  }
  if (best == nullptr) return std::nullopt;
  hit.collider = best->collider;
  hit.object = &best->collider->gameObject();
  hit.point = origin + d * bestT;
  hit.normal = bestNormal;
  hit.distance = bestT;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, bool includeTriggers) {
  State& s = *state_;
  s.PrepareQuery();
  physics::ShapeParams params;
  params.kind = physics::ShapeKind::Sphere;
  params.radius = std::max(0.0f, radius);
  Shape probe = physics::MakeShape(params, center, Quat::Identity(), Vec3::One());
  std::vector<const Entry*> found;
  auto consider = [&](const Entry& e) {
    if (!e.live() || (e.trigger && !includeTriggers)) return;
    if (physics::Overlap(probe, e.shape)) found.push_back(&e);
  };
  s.ForEachStatic(probe.bounds, [&](uint32_t, Entry& e) { consider(e); });
  for (uint32_t slot : s.movingSlots) consider(s.entries[slot]);
  std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) { return a->serial < b->serial; });
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (const Entry* e : found) out.push_back(e->collider);
  return out;
}

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) {
  return physics::Overlap(a.WorldShape(), b.WorldShape());
}

}  // namespace platform
