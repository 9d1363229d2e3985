// An enemy's health. Every hit shows the enemy's bar from the first hit on and sets it to
// the health left; at 0 or less the enemy leaves its death body where it stood, counts
// down the level's fight quest on the hub and is removed.
#pragma once

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class HealthBehaviour final : public platform::Component {
  GAME_COMPONENT(HealthBehaviour)

  // Current health; may go below zero on the killing hit.
  int health = 100;
  // The enemy's bar; shows `health` as its value.
  platform::Ref<platform::Slider> HealthBar;
  // Template spawned where the enemy dies.
  platform::Ref<platform::GameObject> DeathBody;
  // The hub; its object carries the QuestGame counted down on the death.
  platform::Ref<GameManager> GM;
  // Played once per hit on this object's audio source; optional.
  platform::AudioClip HurtSound;

  // Applies one hit of `damageAmount`.
  void TakeDamage(int damageAmount);

  // True once the death steps have run (read-only, for tests and the autopilot).
  bool dead() const { return dead_; }

 private:
  void Die();

  bool dead_ = false;
};

}  // namespace game
