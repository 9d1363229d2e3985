// Inside of the physics world (not for game code): the registered collider entries, the
// static grid and the per-world state. Shared by Physics.cpp, PhysicsTriggers.cpp and
// Colliders.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/physics/Physics.h"

namespace platform::physics {

// Steps a moved static collider must keep still before it goes back into the grid.
constexpr int kSettleSteps = 25;
// Penetration below this is left alone (resting contacts stay put).
constexpr float kSlop = 1e-5f;
constexpr int kDepenetrationPasses = 4;
constexpr uint32_t kNoBox = ~uint32_t{0};

// What a collider's world shape is computed from: its object's world transform applied to
// the shape's center, the world rotation and lossy scale, the chain of objects from it up
// to the root (so reparenting is noticed), the fields and the trigger flag. Two equal keys
// give the same shape.
struct PoseKey {
  Vec3 origin;
  Quat rotation;
  Vec3 scale;
  uint64_t chain = 0;
  ShapeParams params;
  bool trigger = false;
  friend bool operator==(const PoseKey&, const PoseKey&) = default;
};
PoseKey ComputePoseKey(const Collider& collider);
inline Shape ShapeFromKey(const PoseKey& k) { return MakeShape(k.params, k.origin, k.rotation, k.scale); }

// One registered collider.
struct Entry {
  Collider* collider = nullptr;    // set while registered
  Handle handle;
  uint64_t serial = 0;
  Rigidbody* rigidbody = nullptr;  // the body it belongs to, while both are registered
  bool isController = false;
  bool moving = false;             // belongs to a body or is a character controller
  bool trigger = false;            // sends trigger events (a controller never does)
  bool inGrid = false;             // listed in the static grid
  bool settled = true;             // static and still: belongs in the grid at its next rebuild
  bool dirty = false;              // listed in dirtySlots: its key is recomputed at the next sync
  int stillSteps = 0;
  uint32_t stamp = 0;              // de-duplicates candidates within one query
  uint32_t solidBox = kNoBox;      // index in the moving solids' bounds, for moving solids
  PoseKey key;
  Shape shape;

  bool live() const { return collider != nullptr; }
};

// A uniform grid over X and Z, in compressed rows: cell i lists items_[start_[i] ..
// start_[i + 1]). Ids whose bounds span very many cells are kept apart and visited by every
// query. Rebuilt whole. Used for the settled static colliders (rebuilt when that set
// changes) and for the moving solids (rebuilt every step, with a margin).
class XZGrid {
 public:
  // Lists ids[i] in the cells bounds[i] covers; at most about `maxCells` cells.
  void Build(const std::vector<uint32_t>& ids, const std::vector<Aabb>& bounds, size_t maxCells);
  // Visits the ids of every cell the box covers (an id may come more than once), then the
  // oversize ones.
  template <class F>
  void Query(const Aabb& box, F&& visit) const;
  // Walks the cells the ray crosses in order: visitCell(first, last, tEnter) gets the
  // cell's ids and the ray distance at which it enters it, and returns false to stop.
  template <class F>
  void WalkRay(Vec3 origin, Vec3 dir, float maxDistance, F&& visitCell) const;
  const std::vector<uint32_t>& oversize() const { return oversize_; }

 private:
  bool Range(float lo, float hi, float origin, int n, int& i0, int& i1) const;

  float cell_ = 8;
  float x0_ = 0, z0_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<uint32_t> start_;
  std::vector<uint32_t> items_;
  std::vector<uint32_t> oversize_;
};

template <class F>
void XZGrid::Query(const Aabb& box, F&& visit) const {
  int ix0, ix1, iz0, iz1;
  if (Range(box.min.x, box.max.x, x0_, nx_, ix0, ix1) && Range(box.min.z, box.max.z, z0_, nz_, iz0, iz1)) {
    for (int iz = iz0; iz <= iz1; ++iz) {
      for (int ix = ix0; ix <= ix1; ++ix) {
        size_t c = static_cast<size_t>(iz) * static_cast<size_t>(nx_) + static_cast<size_t>(ix);
        for (uint32_t i = start_[c]; i < start_[c + 1]; ++i) visit(items_[i]);
      }
    }
  }
  for (uint32_t slot : oversize_) visit(slot);
}

template <class F>
void XZGrid::WalkRay(Vec3 o, Vec3 d, float maxDistance, F&& visitCell) const {
  if (nx_ == 0 || nz_ == 0) return;
  const float width = cell_ * static_cast<float>(nx_), depth = cell_ * static_cast<float>(nz_);
  const float ox = o.x - x0_, oz = o.z - z0_;
  float tMin = 0, tMax = maxDistance;
  auto clip = [&](float origin, float dir, float extent) {
    if (std::fabs(dir) < 1e-9f) return origin >= 0 && origin <= extent;
    float t1 = (0 - origin) / dir, t2 = (extent - origin) / dir;
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    return tMin <= tMax;
  };
  if (!clip(ox, d.x, width) || !clip(oz, d.z, depth)) return;
  auto cellOf = [&](float v, int n) { return std::clamp(static_cast<int>(std::floor(v / cell_)), 0, n - 1); };
  int ix = cellOf(ox + d.x * tMin, nx_), iz = cellOf(oz + d.z * tMin, nz_);
  const float inf = 1e30f;
  const int stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
  const float deltaX = std::fabs(d.x) > 1e-9f ? cell_ / std::fabs(d.x) : inf;
  const float deltaZ = std::fabs(d.z) > 1e-9f ? cell_ / std::fabs(d.z) : inf;
  float nextX = std::fabs(d.x) > 1e-9f ? (cell_ * static_cast<float>(ix + (stepX > 0 ? 1 : 0)) - ox) / d.x : inf;
  float nextZ = std::fabs(d.z) > 1e-9f ? (cell_ * static_cast<float>(iz + (stepZ > 0 ? 1 : 0)) - oz) / d.z : inf;
  float t = tMin;
  for (int guard = nx_ + nz_ + 2; guard > 0; --guard) {
    size_t c = static_cast<size_t>(iz) * static_cast<size_t>(nx_) + static_cast<size_t>(ix);
    if (!visitCell(items_.data() + start_[c], items_.data() + start_[c + 1], t)) return;
    if (nextX < nextZ) {
      t = nextX;
      nextX += deltaX;
      ix += stepX;
    } else {
      t = nextZ;
      nextZ += deltaZ;
      iz += stepZ;
    }
    if (t > tMax || ix < 0 || ix >= nx_ || iz < 0 || iz >= nz_) return;
  }
}

// A body that the step integrates, with the slots of its colliders.
struct BodyEntry {
  Rigidbody* body = nullptr;
  std::vector<uint32_t> colliders;
  bool drives = true;  // false for a second Rigidbody on the same object
};

// An overlapping (trigger, other) pair, named by the two colliders' serials (a < b).
struct Pair {
  uint64_t serialA = 0, serialB = 0;
  Handle a, b;
  uint32_t epochA = 0, epochB = 0;
  friend bool operator<(const Pair& x, const Pair& y) {
    return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
  }
  bool SameKey(const Pair& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

}  // namespace platform::physics

namespace platform {

struct PhysicsWorld::State {
  State(World& w, PhysicsWorld& s) : world(w), self(s) {}

  World& world;
  PhysicsWorld& self;
  std::vector<physics::Entry> entries;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> movingSlots;  // live moving entries, by slot
  std::vector<uint32_t> looseSlots;   // static entries kept out of the grid while they move
  std::vector<uint32_t> sweepOrder;   // moving slots by bounds.min.x, kept by insertion sort
  // Static entries whose key may have changed: at or below an object that moved, or that
  // stopped belonging to a body. Only these (and the moving entries) are looked at again.
  std::vector<uint32_t> dirtySlots;
  // Entries registered since the last step: their fields are read again at every sync until
  // then (game code sets a collider's size just after adding it).
  std::vector<uint32_t> freshSlots;
  std::vector<GameObject*> movedObjects;  // scratch for TakeMoved
  // Bounds of the moving solids side by side, so a body's search for solids near it reads
  // one small array instead of every moving entry. Rebuilt at each sync; kept up to date as
  // bodies and controllers move.
  struct MovingSolid {
    physics::Aabb bounds;    // now
    physics::Aabb inserted;  // what the moving grid lists it under
    uint32_t slot;
    uint32_t stamp;
    bool overflow;           // moved out of `inserted`: in movingOverflow
  };
  std::vector<MovingSolid> movingSolids;
  physics::XZGrid movingGrid;              // indices of movingSolids
  std::vector<uint32_t> movingOverflow;    // indices that left their grid bounds
  uint32_t movingStamp = 0;
  std::vector<physics::BodyEntry> bodies;  // in registration order
  std::unordered_map<const GameObject*, Rigidbody*> bodyByObject;
  physics::XZGrid grid;  // slots of settled static entries
  bool classifyAll = false;
  bool listsDirty = true;
  bool gridDirty = true;
  uint32_t stamp = 0;
  uint64_t syncedFrame = ~uint64_t{0};
  bool stepping = false;
  bool groundOn = true;
  float groundY = 0;
  Vec3 gravity{0, -9.81f, 0};

  // Trigger pass.
  std::vector<physics::Pair> overlaps;  // of the last step, sorted; forgotten pairs removed
  std::vector<physics::Pair> current, exits, enters, stays;
  struct Recipient {
    Handle component;
    bool sideA;
  };
  std::vector<Recipient> recipients;
  std::vector<uint32_t> candidates;

  // Structure and poses.
  uint32_t NextStamp();
  void Classify(physics::Entry& e);
  void EnsureLists();      // classification and lists
  void EnsureStructure();  // and the grid
  void RebuildLists();
  void RebuildGrid();
  void Sync(bool countStill);
  void MarkDirty(uint32_t slot) {
    physics::Entry& e = entries[slot];
    if (e.dirty) return;
    e.dirty = true;
    dirtySlots.push_back(slot);
  }
  // Marks the registered colliders at and below every object that moved since the last call.
  void TakeMoved();
  void MarkSubtree(const GameObject& root);
  // Recomputes the entry's key; a static whose key changed leaves the grid for a while.
  void Refresh(uint32_t slot, bool countStill);
  void CheckStaticKeys() const;  // debug builds: no static moved unnoticed
  void RefreshMovingSolids();
  // The entry's shape was moved: its bounds in movingSolids follow.
  void Moved(const physics::Entry& e) {
    if (e.solidBox == physics::kNoBox) return;
    MovingSolid& m = movingSolids[e.solidBox];
    m.bounds = e.shape.bounds;
    const physics::Aabb& in = m.inserted;
    bool inside = m.bounds.min.x >= in.min.x && m.bounds.min.z >= in.min.z && m.bounds.max.x <= in.max.x &&
                  m.bounds.max.z <= in.max.z;
    if (!inside && !m.overflow) {
      m.overflow = true;
      movingOverflow.push_back(e.solidBox);
    }
  }
  void PrepareQuery();
  // Calls fn(slot, entry) once for each live static entry whose bounds overlap `box`.
  template <class F>
  void ForEachStatic(const physics::Aabb& box, F&& fn);
  // The same for every solid entry (static or moving) but those of `skipBody` and `skipSlot`.
  template <class F>
  void ForEachSolid(const physics::Aabb& box, const Rigidbody* skipBody, const physics::Entry* skip, F&& fn);

  // Bodies and controllers.
  void Integrate(float dt);
  CollisionFlags Move(CharacterController& controller, Vec3 displacement);

  // Triggers (PhysicsTriggers.cpp).
  void FindPairs();
  void SendEvents();
  bool Excluded(const physics::Entry& a, const physics::Entry& b) const;
  void AddPair(const physics::Entry& x, const physics::Entry& y);
  Collider* LiveCollider(Handle handle, uint32_t epoch) const;
  enum class Event { Enter, Stay, Exit };
  void Dispatch(Event kind, const physics::Pair& pair);
  void Forget(uint64_t serial);
};

template <class F>
void PhysicsWorld::State::ForEachStatic(const physics::Aabb& box, F&& fn) {
  const uint32_t s = NextStamp();
  grid.Query(box, [&](uint32_t slot) {
    physics::Entry& e = entries[slot];
    if (e.stamp == s) return;
    e.stamp = s;
    if (!e.live() || !e.inGrid || e.moving || !e.shape.bounds.Overlaps(box)) return;
    fn(slot, e);
  });
  // Loose entries are out of the grid (the grid may still list them: those were skipped).
  for (uint32_t slot : looseSlots) {
    physics::Entry& e = entries[slot];
    if (!e.live() || e.moving || e.inGrid || !e.shape.bounds.Overlaps(box)) continue;
    fn(slot, e);
  }
}

template <class F>
void PhysicsWorld::State::ForEachSolid(const physics::Aabb& box, const Rigidbody* skipBody,
                                       const physics::Entry* skip, F&& fn) {
  ForEachStatic(box, [&](uint32_t slot, physics::Entry& e) {
    if (!e.trigger && &e != skip) fn(slot, e);
  });
  if (++movingStamp == 0) {
    for (MovingSolid& m : movingSolids) m.stamp = 0;
    movingStamp = 1;
  }
  const uint32_t s = movingStamp;
  auto visit = [&](uint32_t i) {
    MovingSolid& m = movingSolids[i];
    if (m.stamp == s) return;
    m.stamp = s;
    if (!m.bounds.Overlaps(box)) return;
    physics::Entry& e = entries[m.slot];
    if (!e.live() || e.solidBox != i || e.trigger || &e == skip) return;
    if (skipBody != nullptr && e.rigidbody == skipBody) return;
    fn(m.slot, e);
  };
  movingGrid.Query(box, visit);
  for (size_t k = 0; k < movingOverflow.size(); ++k) visit(movingOverflow[k]);
}

}  // namespace platform
