// A cue that seats the passengers: whatever enters its volume (the player, her car, anyone
// walking) switches on their seated versions, every time. It switches nothing off: the
// versions they replace are put away by the step that brings them along.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace game {

class GameManager;

class Walk2Sit final : public platform::Component {
  GAME_COMPONENT(Walk2Sit)

  // Kept for the content; not read here.
  platform::Ref<GameManager> GM;
  // The seated versions, switched on in this order.
  std::vector<platform::Ref<platform::GameObject>> SitInPassanger;

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
