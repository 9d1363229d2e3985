// The player's car reacting to arrival markers along a drive. A marker tagged "Parti1"
// ends the level (the success sequence starts); one tagged "Parti2" continues the level
// on foot (the marker goes, the next step may be switched on). Either way the car is left
// frozen where it stopped and the player on foot is active again, where it was left; the
// car's camera and dashboard stay as they were.
#pragma once

#include "platform/Runtime.h"

namespace game {

class GameManager;

class Carrigger final : public platform::Component {
  GAME_COMPONENT(Carrigger)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // Optional: the next step of the level, switched on by a "Parti2" arrival.
  platform::Ref<platform::GameObject> NextParticle;

  // Both tags are tested, "Parti1" first.
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // What both arrivals do after stopping the marker's effect: the car's body frozen, the
  // hub's GUI hidden, the player on foot active where it was left.
  void StopAtMarker();
};

}  // namespace game
