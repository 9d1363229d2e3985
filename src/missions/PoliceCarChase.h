// The car chase: a component on the fleeing car, which also carries the car's Rigidbody,
// its Vehicle and the VehicleAI that drives it round the town. Every separate contact of
// the player's car (an object tagged "PlayerCar" entering the car's trigger volume) takes
// 20 health points; a contact that lasts counts once, and the next one needs the cars to
// part first. At 0 the fleeing car is let go (the AI off, drag 2: it rolls to a stop) and
// the level is won: recorded at once, the success box 1 s later, the dashboard and the
// controls gone.
#pragma once

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class PoliceCarChase final : public platform::Component {
  GAME_COMPONENT(PoliceCarChase)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // Armed: the next contact counts as a hit.
  bool b_Hit = true;
  // The filled bar that shows health / MaxHealth.
  platform::Ref<platform::Image> CarHealthBar;
  // Optional: the bar's background, shown from the first hit on.
  platform::Ref<platform::Image> CarBarBackground;
  float health = 100.0f;
  float MaxHealth = 100.0f;

  // What one hit takes.
  static constexpr int kHitDamage = 20;
  // The drag that lets the stopped car roll to rest.
  static constexpr float kStopDrag = 2.0f;
  // Seconds from the win to the success box.
  static constexpr float kSuccessBoxDelay = 1.0f;

  // Lowers the health and shows it on the bar; at 0 (and at every hit after it) the end
  // steps: the fleeing car let go, the level recorded, the success box 1 s later, the
  // dashboard and the controls hidden.
  void TakeDamage(int damageAmount);

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace game
