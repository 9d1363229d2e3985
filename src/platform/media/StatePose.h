// Moves a prop through a few local poses while the Animator on its object plays one
// state: a swing's seat rocking on its ropes, a child sliding down a chute. The poses are
// keys on the Animator's own clock (its state time), so the prop stands still while the
// Animator is disabled, paused by a time scale of 0, or in another state, and it picks up
// from the state's time when it plays again. Between two keys the pose eases in and out
// (smooth) or moves evenly; before the first key it holds the first pose, after the last
// it holds the last one, or (loop) goes back to loopStart and on from there, so a swing can
// set off from rest once and then repeat its to and fro.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"

namespace platform {

// The local pose at `time` seconds into the state.
struct PoseKey {
  GAME_RECORD(PoseKey)
  float time = 0;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
};

class StatePose final : public Component {
  GAME_COMPONENT(StatePose)

  // The Animator state that moves the prop.
  std::string state;
  // In order of time.
  std::vector<PoseKey> keys;
  bool loop = false;
  // Where a loop goes back to, in seconds of the state; below the first key's time (the
  // default) it goes back to the first key.
  float loopStart = -1.0f;
  bool smooth = true;
  // Which parts of the pose the keys set: a swing's seat only turns on its pivot.
  bool setPosition = true;
  bool setRotation = true;

  // The local position and rotation at `time` seconds into the state.
  Vec3 PositionAt(float time) const;
  Quat RotationAt(float time) const;

  void LateUpdate() override;

 private:
  // The keys either side of `time` and how far between them it is (0..1, eased if smooth).
  struct Between {
    const PoseKey* from;
    const PoseKey* to;
    float t;
  };
  Between Find(float time) const;
};

}  // namespace platform
