// The trigger pass, run after the bodies of a step have moved.
//
// Rules:
//   - A pair is two overlapping (or touching) colliders, at least one a trigger, at least
//     one belonging to a moving body (a Rigidbody's collider or a CharacterController),
//     not both of the same body. A controller does not meet the colliders of its own
//     object and children. Both must be enabled on active objects (registered).
//   - Pairs are named by the two colliders' serials (given at creation, so the order is
//     the same on every run) and kept sorted. This step's list is diffed against the last
//     one: pairs only in the old list get OnTriggerExit, pairs only in the new one
//     OnTriggerEnter, pairs in both OnTriggerStay. All exits are sent first, then all
//     enters, then all stays, each group in pair order.
//   - Each event goes to every component of each collider's object, and of the object of
//     the body it belongs to when that is another object, with the other collider as the
//     argument; a component hears one event of a pair once. Disabled components hear it
//     too: the event is about the colliders, which are enabled.
//   - A collider that is disabled, deactivated or removed forgets its pairs at once (no
//     exit). When it is back, an overlap it has is a new pair (enter).
//
// Surviving callbacks: the event lists are built before any callback runs and hold
// handles and registration epochs, never pointers. Before each callback both colliders
// are looked up again; if either is gone or was unregistered (even if registered again
// since: its epoch changed) the rest of that event is dropped. Recipients are looked up by
// handle too. Objects destroyed with Destroy stay until the end of the frame, so they go
// on receiving events until then, as every other hook does.
#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/World.h"

namespace platform {

using physics::Entry;
using physics::Pair;

bool PhysicsWorld::State::Excluded(const Entry& a, const Entry& b) const {
  if (a.rigidbody != nullptr && a.rigidbody == b.rigidbody) return true;
  if (a.isController && b.collider->gameObject().IsChildOf(a.collider->gameObject())) return true;
  if (b.isController && a.collider->gameObject().IsChildOf(b.collider->gameObject())) return true;
  return false;
}

void PhysicsWorld::State::AddPair(const Entry& x, const Entry& y) {
  const Entry& lo = x.serial < y.serial ? x : y;
  const Entry& hi = x.serial < y.serial ? y : x;
  current.push_back({lo.serial, hi.serial, lo.handle, hi.handle, lo.collider->epoch_, hi.collider->epoch_});
}

void PhysicsWorld::State::FindPairs() {
  current.clear();
  // Moving against static, through the grid.
  for (uint32_t m : movingSlots) {
    const Entry& mover = entries[m];
    if (!mover.live()) continue;
    ForEachStatic(mover.shape.bounds, [&](uint32_t, Entry& other) {
      if ((mover.trigger || other.trigger) && !Excluded(mover, other) && physics::Overlap(mover.shape, other.shape)) {
        AddPair(mover, other);
      }
    });
  }
  // Moving against moving: sort and sweep along X (the order changes little per step).
  auto minX = [&](uint32_t slot) { return entries[slot].shape.bounds.min.x; };
  for (size_t i = 1; i < sweepOrder.size(); ++i) {
    uint32_t slot = sweepOrder[i];
    float key = minX(slot);
    size_t j = i;
    for (; j > 0 && minX(sweepOrder[j - 1]) > key; --j) sweepOrder[j] = sweepOrder[j - 1];
    sweepOrder[j] = slot;
  }
  for (size_t i = 0; i < sweepOrder.size(); ++i) {
    const Entry& a = entries[sweepOrder[i]];
    if (!a.live()) continue;
    for (size_t j = i + 1; j < sweepOrder.size(); ++j) {
      const Entry& b = entries[sweepOrder[j]];
      if (b.shape.bounds.min.x > a.shape.bounds.max.x) break;
      if (!b.live() || (!a.trigger && !b.trigger) || Excluded(a, b)) continue;
      if (physics::Overlap(a.shape, b.shape)) AddPair(a, b);
    }
  }
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end(), [](const Pair& p, const Pair& q) { return p.SameKey(q); }),
                current.end());
}

void PhysicsWorld::State::SendEvents() {
  exits.clear();
  enters.clear();
  stays.clear();
  size_t i = 0, j = 0;
  while (i < overlaps.size() || j < current.size()) {
    if (j == current.size() || (i < overlaps.size() && overlaps[i] < current[j])) {
      exits.push_back(overlaps[i++]);
    } else if (i == overlaps.size() || current[j] < overlaps[i]) {
      enters.push_back(current[j++]);
    } else {
      stays.push_back(current[j]);
      ++i;
      ++j;
    }
  }
  overlaps.swap(current);
  for (const Pair& p : exits) Dispatch(Event::Exit, p);
  for (const Pair& p : enters) Dispatch(Event::Enter, p);
  for (const Pair& p : stays) Dispatch(Event::Stay, p);
}

Collider* PhysicsWorld::State::LiveCollider(Handle handle, uint32_t epoch) const {
  Object* object = HandleTable::Get().Resolve(handle);
  if (object == nullptr) return nullptr;
  auto* collider = static_cast<Collider*>(static_cast<Component*>(object));
  if (collider->registeredIn_ != &self || collider->epoch_ != epoch) return nullptr;
  return collider;
}

void PhysicsWorld::State::Forget(uint64_t serial) {
  std::erase_if(overlaps, [serial](const Pair& p) { return p.serialA == serial || p.serialB == serial; });
}

void PhysicsWorld::State::Dispatch(Event kind, const Pair& pair) {
  Collider* a = LiveCollider(pair.a, pair.epochA);
  Collider* b = LiveCollider(pair.b, pair.epochB);
  if (a == nullptr || b == nullptr) return;
  recipients.clear();
  auto addSide = [&](const Collider& c, bool sideA) {
    const GameObject* own = &c.gameObject();
    const Rigidbody* body = entries[c.slot_].rigidbody;
    const GameObject* bodyObject = body != nullptr ? &body->gameObject() : nullptr;
    for (const GameObject* o : {own, bodyObject == own ? nullptr : bodyObject}) {
      if (o == nullptr) continue;
      for (const auto& component : o->components()) {
        Handle h = component->GetHandle();
        bool known = std::any_of(recipients.begin(), recipients.end(), [h](const Recipient& r) { return r.component == h; });
        if (!known) recipients.push_back({h, sideA});
      }
    }
  };
  addSide(*a, true);
  addSide(*b, false);
  const char* what = kind == Event::Enter ? "OnTriggerEnter" : (kind == Event::Stay ? "OnTriggerStay" : "OnTriggerExit");
  for (size_t i = 0; i < recipients.size(); ++i) {
    const Recipient r = recipients[i];
    a = LiveCollider(pair.a, pair.epochA);
    b = LiveCollider(pair.b, pair.epochB);
    if (a == nullptr || b == nullptr) return;
    Object* target = HandleTable::Get().Resolve(r.component);
    if (target == nullptr) continue;
    Component& component = *static_cast<Component*>(target);
    Collider& other = r.sideA ? *b : *a;
    world.Guard(component, what, [&] {
      switch (kind) {
        case Event::Enter: component.OnTriggerEnter(other); break;
        case Event::Stay: component.OnTriggerStay(other); break;
        case Event::Exit: component.OnTriggerExit(other); break;
      }
    });
  }
}

}  // namespace platform
