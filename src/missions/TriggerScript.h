// The level success sequence, and a finish volume that starts it when the player on foot
// walks in. One TriggerScript sits on the hub's scene object and is the one the mission
// steps call; others are finish volumes in the level content.
#pragma once

#include "platform/Runtime.h"

namespace game {

class GameManager;

class TriggerScript final : public platform::Component {
  GAME_COMPONENT(TriggerScript)

  // The success sequence: the hub's sound source off (its later clicks are silent), the
  // success camera on, then on the hub "LevelComplete" at 2 s, "ShowSuccessBox" at 4 s
  // and "OffSuccessCam" at 5 s.
  void StayinParking();

  // Finds the hub: the scene object that carries a GameManager.
  void Start() override;
  // An object tagged "Player" entering: the success sequence, the hub's GUI and the car's
  // dashboard canvas off, and this volume's particle effect stopped.
  void OnTriggerEnter(platform::Collider& other) override;

  // The hub found at start-up (empty before it, or when the scene has none).
  const platform::Ref<GameManager>& hub() const { return GM; }

 private:
  platform::Ref<GameManager> GM;
};

}  // namespace game
