// The player's melee attack on "Fire1": the attack clip over her model's other motion, the
// attack sound, and a strike that damages the first thing straight ahead when it is an
// enemy. One attack locks further ones out for `attackwait` seconds.
#pragma once

#include <optional>

#include "platform/Runtime.h"

namespace game {

class AttackBehaviour final : public platform::Component {
  GAME_COMPONENT(AttackBehaviour)

  // Length of the strike ray, units.
  int hitRange = 1;
  // An attack is in progress; presses are refused until AttackWait clears it.
  bool attack = false;
  // Seconds from an attack until the next one is allowed.
  float attackwait = 0;
  // Damage dealt to an enemy per hit.
  int attackDamage = 0;
  // Played with every attack on this object's audio source.
  platform::AudioClip Attacksound;

  // Animates and strikes on a "Fire1" press while ready.
  void Update() override;
  // One attack: locks further attacks out for `attackwait` seconds and strikes.
  void Attack();
  // Ready again.
  void AttackWait();

  // The strike of the last attack (read-only, for tests).
  const std::optional<platform::RaycastHit>& hit() const { return hit_; }

  // Height above her feet the strike starts at, units.
  static constexpr float kStrikeHeight = 1.0f;
  // The clip-player layer the attack clip plays on, over the walking motion.
  static constexpr int kAttackLayer = 1;

 private:
  std::optional<platform::RaycastHit> hit_;
};

}  // namespace game
