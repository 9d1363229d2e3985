// A companion that follows its target and stops beside it: it turns to the target and
// walks toward it at MoveSpeed, with "run" on, until it is closer than MinDist. Its follow
// radius only grows, by 50 units on every frame the target is at or beyond it, so a
// follower left far behind starts following again within a few frames, wherever it is.
#pragma once

#include "platform/Runtime.h"

namespace game {

class PlayerFollow final : public platform::Component {
  GAME_COMPONENT(PlayerFollow)

  // The target; unset, the follower does nothing.
  platform::Ref<platform::GameObject> Player;
  // The follower's model, with an animation controller that has the bool "run".
  platform::Ref<platform::GameObject> mainModel;
  // Units per second.
  int MoveSpeed = 1;
  // Closer than this the follower stands.
  int MinDist = 2;
  // The follow radius.
  float DetectDistance = 0;

  void Update() override;
};

}  // namespace game
