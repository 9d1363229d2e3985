// A cue that sets the passengers walking: while anything stays in its volume (the player,
// her car, anyone walking), every physics step puts each standing version away and brings
// its walking version on, so a standing one switched back on by something else goes again
// on the next step.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace game {

class GameManager;

class Idle2Walk final : public platform::Component {
  GAME_COMPONENT(Idle2Walk)

  // Kept for the content; not read here.
  platform::Ref<GameManager> GM;
  // The standing versions.
  std::vector<platform::Ref<platform::GameObject>> IdlePassangers;
  // The walking versions: entry i replaces IdlePassangers[i]; at least as many entries.
  std::vector<platform::Ref<platform::GameObject>> WalkPassangers;
  // Kept for the content; not read here.
  bool Park = false;

  // Each standing version off, then its walking version on, in list order.
  void WalkPlayers();

  void OnTriggerStay(platform::Collider& other) override;
};

}  // namespace game
