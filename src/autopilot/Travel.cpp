#include "autopilot/Travel.h"

#include <algorithm>
#include <cmath>

#include "platform/Minimap.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace autopilot {

using platform::GameObject;
using platform::Vec3;

namespace {

constexpr float kWalkReach = 0.7f;      // metres: a place of the way is reached
constexpr float kDriveReach = 5.0f;
constexpr float kWalkHalfWidth = 0.45f;
constexpr float kDriveHalfWidth = 1.2f;
constexpr double kStuckAfter = 2.0;     // seconds without getting closer
constexpr double kBackUpFor = 0.8;
constexpr double kDriveBackUpFor = 1.5;
constexpr double kPullEvery = 0.25;     // seconds between looks for a shortcut

float Flat(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

bool IsSelf(const GameObject& hit, const GameObject* self) {
  return self != nullptr && (&hit == self || hit.IsChildOf(*self));
}

bool Marked(const GameObject& o) {
  for (auto* effect : o.GetComponentsInChildren<platform::ParticleEffect>()) {
    if (effect->isPlaying()) return true;
  }
  if (auto* marker = o.GetComponent<platform::MapMarker>(); marker != nullptr && marker->Shown()) return true;
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const GameObject* c) { return c->activeInHierarchy(); });
}

// Forward speed of a body with a rigid body, from its velocity.
float ForwardSpeed(const GameObject& o) {
  const auto* body = o.GetComponent<platform::Rigidbody>();
  return body == nullptr ? 0.0f : platform::Dot(body->velocity, o.forward());
}

}  // namespace

Sight LookAround(platform::World& world, const std::string& levelsRoot) {
  Sight sight;
  GameObject* player = world.FindWithTag("Player");
  GameObject* car = world.FindWithTag("PlayerCar");
  if (auto* map = world.FindObjectOfType<platform::MapController>()) {
    GameObject* tracked = map->target.Get();
    if (tracked != nullptr && tracked->activeInHierarchy() && (tracked == player || tracked == car)) sight.me = tracked;
  }
  if (sight.me == nullptr) sight.me = player != nullptr ? player : car;
  sight.driving = sight.me != nullptr && sight.me == car;

  GameObject* levels = world.FindByName(levelsRoot);
  if (levels == nullptr) return sight;
  for (GameObject* level : levels->children()) {
    if (!level->activeInHierarchy()) continue;
    for (platform::Collider* c : level->GetComponentsInChildren<platform::Collider>()) {
      if (!c->isTrigger || !c->isActiveAndEnabled() || dynamic_cast<platform::CharacterController*>(c) != nullptr) {
        continue;
      }
      GameObject& o = c->gameObject();
      if (o.IsBeingDestroyed()) continue;
      sight.steps.push_back({c->GetHandle(), platform::Describe(o), c->bounds().center(), Marked(o)});
    }
  }
  return sight;
}

bool ClearLine(platform::World& world, Vec3 a, Vec3 b, float halfWidth, const GameObject* self) {
  Vec3 flat{b.x - a.x, 0, b.z - a.z};
  const float length = flat.Length();
  if (length < 1e-3f) return true;
  const Vec3 dir = flat / length;
  const Vec3 side = Vec3{dir.z, 0, -dir.x} * halfWidth;
  for (float height : {0.45f, 1.6f}) {
    for (float s : {0.0f, 1.0f, -1.0f}) {
      Vec3 origin = Vec3{a.x, a.y + height, a.z} + side * s;
      float left = length;
      for (int tries = 0; tries < 6; ++tries) {
        auto hit = world.physics().Raycast(origin, dir, left);
        if (!hit || hit->object == nullptr) break;
        if (!IsSelf(*hit->object, self)) return false;
        const float step = hit->distance + 0.05f;
        origin = origin + dir * step;
        left -= step;
        if (left <= 0) break;
      }
    }
  }
  return true;
}

bool Inside(const GameObject& me, const StepVolume& step) {
  auto* volume = static_cast<platform::Collider*>(platform::HandleTable::Get().Resolve(step.collider));
  if (volume == nullptr) return false;
  for (auto* body : me.GetComponents<platform::Collider>()) {
    if (body->isActiveAndEnabled() && !body->isTrigger && platform::PhysicsWorld::Overlaps(*body, *volume)) return true;
  }
  return false;
}

void Traveller::Reset() {
  way_.clear();
  next_ = 0;
  goal_.reset();
  backUpUntil_ = -1;
  remaining_ = 0;
}

void Traveller::Plan(platform::World& world, GameObject& me, Vec3 goal, bool driving) {
  const float halfWidth = driving ? kDriveHalfWidth : kWalkHalfWidth;
  auto clear = [&](Vec3 a, Vec3 b) { return ClearLine(world, a, b, halfWidth, &me); };
  way_.clear();
  if (auto* graph = world.FindObjectOfType<platform::NavGraph>()) {
    way_ = graph->FindPath(me.position(), goal, driving ? platform::NavMode::Drive : platform::NavMode::Walk, clear);
  }
  if (way_.empty()) way_ = {goal};
  next_ = 0;
  goal_ = goal;
  drivingWay_ = driving;
  best_ = Flat(me.position(), way_[0]);
  lastProgress_ = platform::Time::time();
}

Stick Traveller::Toward(platform::World& world, GameObject& me, Vec3 goal, bool driving, double now) {
  if (now < backUpUntil_) return backUp_;
  if (!goal_ || Flat(*goal_, goal) > 1.0f || drivingWay_ != driving) Plan(world, me, goal, driving);
  const Vec3 pos = me.position();
  const float reach = driving ? kDriveReach : kWalkReach;
  const float halfWidth = driving ? kDriveHalfWidth : kWalkHalfWidth;

  // Places passed, and shortcuts: head for the furthest place of the way in plain sight.
  while (next_ + 1 < way_.size() && Flat(pos, way_[next_]) < reach) ++next_;
  if (now - lastPull_ >= kPullEvery) {
    lastPull_ = now;
    for (size_t j = way_.size() - 1; j > next_; --j) {
      if (ClearLine(world, pos, way_[j], halfWidth, &me)) {
        next_ = j;
        best_ = Flat(pos, way_[next_]);
        lastProgress_ = now;
        break;
      }
    }
  }
  remaining_ = Flat(pos, way_[next_]);
  for (size_t j = next_ + 1; j < way_.size(); ++j) remaining_ += Flat(way_[j - 1], way_[j]);

  const float d = Flat(pos, way_[next_]);
  if (d < best_ - 0.3f) {
    best_ = d;
    lastProgress_ = now;
  } else if (now - lastProgress_ > kStuckAfter) {
    // Back away, aside, then plan afresh from wherever that leaves us.
    ++stuckCount_;
    const bool left = stuckCount_ % 2 == 0;
    if (driving) {
      backUp_ = {left ? 1.0f : -1.0f, -1.0f};
      backUpUntil_ = now + kDriveBackUpFor;
    } else {
      Vec3 toward = way_[next_] - pos;
      Vec3 aside = Vec3{toward.z, 0, -toward.x} * (left ? -1.0f : 1.0f);
      backUp_ = WalkStick(me.rotation(), aside.Normalized() - toward.Normalized() * 0.5f);
      backUpUntil_ = now + kBackUpFor;
    }
    goal_.reset();
    return backUp_;
  }

  const Vec3 toward = way_[next_] - pos;
  if (!driving) return WalkStick(me.rotation(), toward);
  DriveState state{me.rotation(), ForwardSpeed(me), TurnAngle(me.rotation(), toward), remaining_};
  return DriveStick(state);
}

Stick Traveller::Away(GameObject& me, Vec3 from) {
  Vec3 away = me.position() - from;
  if (Flat(me.position(), from) < 0.1f) away = -me.forward();
  return WalkStick(me.rotation(), away);
}

}  // namespace autopilot
