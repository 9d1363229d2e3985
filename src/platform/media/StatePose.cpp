/*
 * Moves an object through keyed poses while the Animator on the same object is in a named state.
 * LateUpdate takes the time spent in that state, and PositionAt and RotationAt blend the two keys
 * that Find selects for it. The keys must be in time order, since Find walks them from the front.
 */
#include "platform/media/StatePose.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace platform {

// Needs at least one key, which its callers check first. The result points into `keys`, so it must
// not outlive a change to them.
StatePose::Between StatePose::Find(float time) const {
  const PoseKey& first = keys.front();
  const PoseKey& last = keys.back();
  const float from = std::max(loopStart, first.time);
  // The stretch before loopStart plays once. With keys from 0 to 3 and loopStart 1, time 4.5
  // becomes 1 + fmod(3.5, 2) = 2.5.
  if (loop && last.time > from && time > last.time) time = from + std::fmod(time - from, last.time - from);
  if (time <= first.time) return {&first, &first, 0};
  for (size_t i = 1; i < keys.size(); ++i) {
    const PoseKey& a = keys[i - 1];
    const PoseKey& b = keys[i];
    // Two keys at the same time make a jump: the earlier one holds up to that time, the later one
    // starts after it.
    if (time > b.time) continue;
    float t = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0f;
    // Eases in and out of each key: 0.25 becomes about 0.16, while 0, 0.5 and 1 stay put.
    if (smooth) t = t * t * (3.0f - 2.0f * t);
    return {&a, &b, t};
  }
  return {&last, &last, 0};
}

Vec3 StatePose::PositionAt(float time) const {
  if (keys.empty()) return gameObject().localPosition();
  const Between b = Find(time);
  return Lerp(b.from->position, b.to->position, b.t);
}

Quat StatePose::RotationAt(float time) const {
  if (keys.empty()) return gameObject().localRotation();
  const Between b = Find(time);
  // The angles become quaternions before blending, so the turn follows an arc between two
  // orientations instead of mixing each angle separately.
  return Slerp(Quat::Euler(b.from->rotation), Quat::Euler(b.to->rotation), b.t);
}

void StatePose::LateUpdate() {
  if (keys.empty()) return;
  auto* animator = GetComponent<Animator>();
  // Outside the state nothing is written, so the object keeps the last pose set here until
  // something else moves it.
  if (animator == nullptr || !animator->isActiveAndEnabled() || !animator->IsInState(state)) return;
  const float time = animator->stateTime();
  if (setPosition) gameObject().SetLocalPosition(PositionAt(time));
  if (setRotation) gameObject().SetLocalRotation(RotationAt(time));
}

GAME_REGISTER(PoseKey) {
  type.Field("time", &PoseKey::time).Field("position", &PoseKey::position).Field("rotation", &PoseKey::rotation);
}

GAME_REGISTER(StatePose) {
  type.Field("state", &StatePose::state)
      .Field("keys", &StatePose::keys)
      .Field("loop", &StatePose::loop)
      .Field("loopStart", &StatePose::loopStart)
      .Field("smooth", &StatePose::smooth)
      .Field("setPosition", &StatePose::setPosition)
      .Field("setRotation", &StatePose::setRotation);
}

}  // namespace platform
