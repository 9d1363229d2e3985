// Getting from here to a goal, a frame at a time.
//
// The way: the navigation graph's shortest way for a walker or a car (straight to the goal
// when nothing solid lies between). Each frame the mover heads for the next place of the
// way; a place is passed once within reach (for a car also once it is behind, so a car
// that cannot turn tightly enough does not circle it), and every quarter second the
// furthest later place in plain sight becomes the next one, which straightens the way.
//
// Stuck: no gain on the next place for a couple of seconds. A car still going well has
// only lost its way and plans again from where it is; otherwise the mover backs away and
// aside for a moment, plans again, and puts a detour in front of the new way: round the
// corners of the solid that blocks the straight move (one corner, or two to get round a
// wall's end), else a side step that grows with every try. A detour is walked to its end
// before any shortcut is taken.
//
// "In plain sight" is ClearLine: rays at knee and head height along the centre line and
// both sides of the mover's width, skipping the mover itself.
#include "autopilot/Travel.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Camera.h"
#include "platform/packages/FollowCamera.h"
#include "platform/packages/Minimap.h"
#include "platform/media/Particles.h"
#include "platform/physics/Physics.h"
#include "platform/core/Time.h"
#include "platform/ui/UiFrame.h"

namespace autopilot {

using platform::GameObject;
using platform::Vec3;

namespace {

constexpr float kWalkReach = 0.7f;      // metres: a place of the way is reached
constexpr float kDriveReach = 6.0f;
constexpr float kWalkHalfWidth = 0.45f;
constexpr float kDriveHalfWidth = 1.2f;
constexpr double kStuckAfter = 2.0;     // seconds without getting closer
constexpr double kDriveStuckAfter = 3.0;
constexpr double kBackUpFor = 0.8;
constexpr double kDriveBackUpFor = 1.5;
constexpr double kPullEvery = 0.25;     // seconds between looks for a shortcut

float Flat(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// What the pilot looks at in the scene: the cameras and minimaps, the objects tagged
// "Player" and "PlayerCar", and the step volumes of every level (the trigger colliders under
// the levels' root, shown or not, in the order a walk of the levels meets them). Looking
// through the whole scene for them every frame costs more than the frame itself, so they
// are listed once, and again only when the scene's shape changes (platform::SceneShape:
// objects or components made or removed, a new parent); each frame reads only their state.
// Tags are the content's and are not rewritten in play; a listed object is still checked to
// carry its tag.
struct SceneCast {
  std::vector<platform::Ref<platform::Camera>> cameras;
  std::vector<platform::Ref<platform::MapController>> maps;
  std::vector<platform::Ref<GameObject>> players, cars;
  struct Step {
    platform::Ref<platform::Collider> collider;
    std::string name;
    // What Marked reads: the effects at and below the volume (in the order a walk meets
    // them, active or not) and its first map marker.
    std::vector<platform::Ref<platform::ParticleEffect>> effects;
    platform::Ref<platform::MapMarker> marker;
  };
  std::vector<Step> steps;
};

const SceneCast& CastOf(platform::World& world, const std::string& levelsRoot) {
  static platform::SceneShape listedFor;
  static std::string listedRoot;
  static SceneCast cast;
  const platform::SceneShape shape = platform::SceneShape::Of(world);
  if (shape == listedFor && levelsRoot == listedRoot) return cast;
  listedFor = shape;
  listedRoot = levelsRoot;
  cast = {};
  const platform::TypeInfo& cameraType = platform::Camera::StaticType();
  const platform::TypeInfo& mapType = platform::MapController::StaticType();
  for (GameObject* o : world.objects()) {
    if (o->CompareTag("Player")) cast.players.emplace_back(o);
    if (o->CompareTag("PlayerCar")) cast.cars.emplace_back(o);
    for (const auto& c : o->components()) {
      if (&c->Type() == &cameraType) cast.cameras.emplace_back(static_cast<platform::Camera*>(c.get()));
      if (&c->Type() == &mapType) cast.maps.emplace_back(static_cast<platform::MapController*>(c.get()));
    }
  }
  if (GameObject* levels = world.FindByName(levelsRoot)) {
    for (GameObject* level : levels->children()) {
      for (platform::Collider* c : level->GetComponentsInChildren<platform::Collider>(true)) {
        if (dynamic_cast<platform::CharacterController*>(c) != nullptr) continue;
        GameObject& o = c->gameObject();
        SceneCast::Step step{c, platform::Describe(o), {}, o.GetComponent<platform::MapMarker>()};
        for (auto* effect : o.GetComponentsInChildren<platform::ParticleEffect>(true)) step.effects.emplace_back(effect);
        cast.steps.push_back(std::move(step));
      }
    }
  }
  return cast;
}

// The camera the world is drawn through (Camera::Active's rule: the highest depth, then the
// one enabled last) and the first minimap on an active object.
struct SceneLook {
  platform::Camera* view = nullptr;
  platform::MapController* map = nullptr;
};

SceneLook LookAtScene(const SceneCast& cast) {
  SceneLook look;
  for (const auto& listed : cast.cameras) {
    platform::Camera* camera = listed.Get();
    if (camera == nullptr || !camera->isActiveAndEnabled()) continue;
    if (look.view == nullptr || camera->depth > look.view->depth ||
        (camera->depth == look.view->depth && camera->enableOrder() > look.view->enableOrder())) {
      look.view = camera;
    }
  }
  for (const auto& listed : cast.maps) {
    platform::MapController* map = listed.Get();
    if (map != nullptr && map->gameObject().activeInHierarchy()) {
      look.map = map;
      break;
    }
  }
  return look;
}

// A step volume shows a marker: an effect playing at or below it (on an active object), its
// map marker shown, or marker pieces under it switched on.
bool Marked(const GameObject& o, const SceneCast::Step& step) {
  for (const auto& listed : step.effects) {
    platform::ParticleEffect* effect = listed.Get();
    if (effect != nullptr && effect->gameObject().activeInHierarchy() && effect->isPlaying()) return true;
  }
  platform::MapMarker* marker = step.marker.Get();
  if (marker != nullptr && marker->Shown()) return true;
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const GameObject* c) { return c->activeInHierarchy(); });
}

// World::FindWithTag's answer (the first active object with the tag), from the listed ones.
GameObject* FirstActive(const std::vector<platform::Ref<GameObject>>& listed, std::string_view tag) {
  for (const auto& ref : listed) {
    GameObject* o = ref.Get();
    if (o != nullptr && o->activeInHierarchy() && o->CompareTag(tag)) return o;
  }
  return nullptr;
}

bool IsSelf(const GameObject& hit, const GameObject* self) {
  return self != nullptr && (&hit == self || hit.IsChildOf(*self));
}

// A car has passed `point` once it is beyond the line through it square to the way on.
bool Passed(Vec3 pos, Vec3 point, Vec3 after) {
  const Vec3 on{after.x - point.x, 0, after.z - point.z};
  return on.LengthSquared() > 1e-6f && platform::Dot(Vec3{pos.x - point.x, 0, pos.z - point.z}, on) > 0 &&
         Flat(pos, point) < 3 * kDriveReach;
}

// Forward speed of a body with a rigid body, from its velocity.
float ForwardSpeed(const GameObject& o) {
  const auto* body = o.GetComponent<platform::Rigidbody>();
  return body == nullptr ? 0.0f : platform::Dot(body->velocity, o.forward());
}


// The first solid met going straight from `me` toward `target`, not counting `me`.
platform::Collider* FirstBlocker(platform::World& world, const GameObject& me, Vec3 target, float halfWidth) {
  const Vec3 a = me.position();
  Vec3 flat{target.x - a.x, 0, target.z - a.z};
  const float length = flat.Length();
  if (length < 1e-3f) return nullptr;
  const Vec3 dir = flat / length;
  const Vec3 side = Vec3{dir.z, 0, -dir.x} * halfWidth;
  platform::Collider* nearest = nullptr;
  float nearestDistance = length;
  for (float height : {0.45f, 1.6f}) {
    for (float s : {0.0f, 1.0f, -1.0f}) {
      Vec3 origin = Vec3{a.x, a.y + height, a.z} + side * s;
      float travelled = 0;
      for (int tries = 0; tries < 6 && travelled < nearestDistance; ++tries) {
        auto hit = world.physics().Raycast(origin, dir, nearestDistance - travelled);
        if (!hit || hit->object == nullptr) break;
        if (!IsSelf(*hit->object, &me)) {
          nearest = hit->collider;
          nearestDistance = travelled + hit->distance;
          break;
        }
        origin = origin + dir * (hit->distance + 0.05f);
        travelled += hit->distance + 0.05f;
      }
    }
  }
  return nearest;
}

}  // namespace

std::vector<Vec3> CornerDetour(platform::World& world, const GameObject& me, Vec3 target, float halfWidth) {
  platform::Collider* blocker = FirstBlocker(world, me, target, halfWidth);
  if (blocker == nullptr) return {};
  const platform::Bounds b = blocker->bounds();
  const float m = halfWidth + 0.8f;
  const Vec3 pos = me.position();
  std::vector<Vec3> corners;
  for (float x : {b.min.x - m, b.max.x + m}) {
    for (float z : {b.min.z - m, b.max.z + m}) corners.push_back({x, pos.y, z});
  }
  auto clear = [&](Vec3 a, Vec3 c) { return ClearLine(world, a, c, halfWidth, &me); };
  // One corner or two (round a wall's end to its far side); a way that ends in sight of
  // the target wins, then the shortest.
  std::vector<Vec3> best;
  float bestScore = 1e9f;
  auto consider = [&](std::vector<Vec3> way, float length) {
    const float score = length + Flat(way.back(), target) + (clear(way.back(), target) ? 0.0f : 1000.0f);
    if (score < bestScore) {
      bestScore = score;
      best = std::move(way);
    }
  };
  for (const Vec3& first : corners) {
    if (!clear(pos, first)) continue;
    consider({first}, Flat(pos, first));
    for (const Vec3& second : corners) {
      if (Flat(first, second) < 1e-3f || !clear(first, second)) continue;
      consider({first, second}, Flat(pos, first) + Flat(first, second));
    }
  }
  return best;
}

std::optional<Vec3> SideStep(platform::World& world, const GameObject& me, Vec3 target, float halfWidth, int tries) {
  const Vec3 pos = me.position();
  Vec3 ahead{target.x - pos.x, 0, target.z - pos.z};
  ahead = ahead.LengthSquared() > 1e-6f ? ahead.Normalized() : me.forward();
  const float distance = std::min(3.0f * static_cast<float>(tries), 18.0f);
  const float side = tries % 2 == 0 ? 1.0f : -1.0f;
  for (float s : {side, -side}) {
    const Vec3 step = pos + Vec3{ahead.z, 0, -ahead.x} * (s * distance);
    if (ClearLine(world, pos, step, halfWidth, &me)) return step;
  }
  return std::nullopt;
}

Sight LookAround(platform::World& world, const std::string& levelsRoot) {
  Sight sight;
  const SceneCast& cast = CastOf(world, levelsRoot);
  GameObject* player = FirstActive(cast.players, "Player");
  GameObject* car = FirstActive(cast.cars, "PlayerCar");
  const SceneLook scene = LookAtScene(cast);
  if (auto* map = scene.map) {
    GameObject* tracked = map->target.Get();
    if (tracked != nullptr && tracked->activeInHierarchy() && (tracked == player || tracked == car)) sight.me = tracked;
  }
  if (sight.me == nullptr) sight.me = player != nullptr ? player : car;
  sight.driving = sight.me != nullptr && sight.me == car;
  if (platform::Camera* view = scene.view; view != nullptr && sight.me != nullptr) {
    const GameObject& eye = view->gameObject();
    const auto* follow = eye.GetComponent<platform::FollowCamera>();
    sight.inView = eye.IsChildOf(*sight.me) || (follow != nullptr && follow->isActiveAndEnabled() &&
                                                follow->target.Get() == sight.me);
  }

  for (const SceneCast::Step& step : cast.steps) {
    platform::Collider* c = step.collider.Get();
    if (c == nullptr || !c->isTrigger || !c->isActiveAndEnabled()) continue;
    GameObject& o = c->gameObject();
    if (o.IsBeingDestroyed()) continue;
    sight.steps.push_back({step.collider.GetHandle(), step.name, c->bounds().center(), Marked(o, step)});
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
  detourEnd_ = 0;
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
  if (!goal_ || Flat(*goal_, goal) > 1.0f || drivingWay_ != driving) {
    if (Flat(stuckGoal_, goal) > 1.0f) {
      stuckGoal_ = goal;
      stuckHere_ = 0;
    }
    Plan(world, me, goal, driving);
    // Stuck on the way to this goal: go round the corner of whatever blocks the way (as a
    // person walks round the end of a wall), else a step to one side, further each time.
    if (stuckHere_ >= 1) {
      const float halfWidth = driving ? kDriveHalfWidth : kWalkHalfWidth;
      std::vector<Vec3> detour = CornerDetour(world, me, way_[0], halfWidth);
      if (detour.empty()) {
        if (auto step = SideStep(world, me, way_[0], halfWidth, stuckHere_)) detour = {*step};
      }
      if (!detour.empty()) {
        way_.insert(way_.begin(), detour.begin(), detour.end());
        best_ = Flat(me.position(), detour[0]);
        detourEnd_ = detour.size();
      }
    }
  }
  const Vec3 pos = me.position();
  const float reach = driving ? kDriveReach : kWalkReach;
  const float halfWidth = driving ? kDriveHalfWidth : kWalkHalfWidth;

  // Places passed, and shortcuts: head for the furthest place of the way in plain sight
  // (a detour is walked to its end first).
  const size_t was = next_;
  auto passed = [&] {
    return Flat(pos, way_[next_]) < reach || (driving && Passed(pos, way_[next_], way_[next_ + 1]));
  };
  while (next_ + 1 < way_.size() && passed()) ++next_;
  if (next_ >= detourEnd_) detourEnd_ = 0;
  if (detourEnd_ == 0 && now - lastPull_ >= kPullEvery) {
    lastPull_ = now;
    for (size_t j = way_.size() - 1; j > next_; --j) {
      if (ClearLine(world, pos, way_[j], halfWidth, &me)) {
        next_ = j;
        break;
      }
    }
  }
  // A new place to make for: progress counts from here.
  if (next_ != was) {
    best_ = Flat(pos, way_[next_]);
    lastProgress_ = now;
  }
  remaining_ = Flat(pos, way_[next_]);
  for (size_t j = next_ + 1; j < way_.size(); ++j) remaining_ += Flat(way_[j - 1], way_[j]);

  const float d = Flat(pos, way_[next_]);
  if (d < best_ - 0.3f) {
    best_ = d;
    lastProgress_ = now;
  } else if (now - lastProgress_ > (driving ? kDriveStuckAfter : kStuckAfter)) {
    ++stuckCount_;
    ++stuckHere_;
    // A car going well but round in circles only plans again from where it is.
    if (driving && std::abs(ForwardSpeed(me)) > 3.0f) {
      goal_.reset();
      lastProgress_ = now;
      return {};
    }
    // Back away, aside, then plan afresh from wherever that leaves us.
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
  if (next_ + 1 < way_.size()) {
    const Vec3 in{way_[next_].x - pos.x, 0, way_[next_].z - pos.z};
    if (in.Length() > 0.1f) {
      state.cornerAhead = std::abs(TurnAngle(platform::Quat::LookRotation(in.Normalized()), way_[next_ + 1] - way_[next_]));
      state.distanceToCorner = in.Length();
    }
  }
  return DriveStick(state);
}

Stick Traveller::Brake(const GameObject& car) {
  const float speed = ForwardSpeed(car);
  if (speed > 0.3f) return {0, -1};
  if (speed < -0.3f) return {0, 1};
  return {};
}

Stick Traveller::Away(GameObject& me, Vec3 from) {
  Vec3 away = me.position() - from;
  if (Flat(me.position(), from) < 0.1f) away = -me.forward();
  return WalkStick(me.rotation(), away);
}

}  // namespace autopilot
