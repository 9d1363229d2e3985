// Health of the player (or of an ally enemies may hit): shows it on the HUD bar and fails
// the level when it runs out. Hits after the death steps ran are ignored, so one death
// opens one failed box.
#pragma once

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class PlayerHealthBehaviour final : public platform::Component {
  GAME_COMPONENT(PlayerHealthBehaviour)

  // Current health; may go below zero on the killing hit.
  float health = 100;
  // The health of a full bar.
  float MaxHealth = 100;
  // The HUD bar (filled image); required.
  platform::Ref<platform::Image> HealthBar;
  // The bar's background; optional, shown from the first hit on.
  platform::Ref<platform::Image> PlayerHealthBack;
  // Template spawned where the carrier dies; required.
  platform::Ref<platform::GameObject> DeathBody;
  // The hub; required.
  platform::Ref<GameManager> GM;
  // Played once per hit on this object's audio source; optional.
  platform::AudioClip HurtSound;

  // Applies one hit of `damageAmount`: sound, health, bar, and the death steps when the
  // health reaches 0 or less.
  void TakeDamage(int damageAmount);

  // True once the death steps have run (read-only, for tests and other components).
  bool dead() const { return dead_; }

  // How long the dead carrier stays before it is removed, seconds.
  static constexpr float kRemoveDelay = 0.2f;

 private:
  void Die();

  bool dead_ = false;
};

}  // namespace game
