// The finish line of a race against an opponent: the player reaching it completes the
// level at once and the opponent stops where he is. It reacts once: its box collider goes
// off. The level completes once: a completion still pending on the hub's sequence (the one
// a race start leaves for 9 s after it) is called off, as it would run the whole success
// sequence again over the success box.
#pragma once

#include "platform/Runtime.h"

namespace game {

class GameManager;

class RaceResult final : public platform::Component {
  GAME_COMPONENT(RaceResult)

  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  friend struct RaceResultRegistration;

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // The opponent: a NavAgent, the WaypointPatrol that leads it, and an Animator with the
  // bool "run".
  platform::Ref<platform::GameObject> Oppenent;
};

}  // namespace game
