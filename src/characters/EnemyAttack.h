// An enemy's strike, called by the behaviour that chases the player: the attack clip, and
// a short ray ahead that damages the first thing it meets when that is the player or an
// ally. A wall between them takes the strike.
#pragma once

#include <optional>

#include "platform/Runtime.h"

namespace game {

class EnemyAttack final : public platform::Component {
  GAME_COMPONENT(EnemyAttack)

  // Length of the strike ray, units.
  int hitRange = 1;
  // Played when a strike hits; optional.
  platform::AudioClip AttackSound;
  // Cleared by f_AttackWait; nothing sets it.
  bool attack = false;
  // Seconds between two strikes; the chasing behaviours read it as their interval.
  float attackwait = 0;
  // Damage dealt per hit.
  int attackDamage = 0;
  // The enemy's model, with the LegacyAnimation the attack clip plays on.
  platform::Ref<platform::GameObject> mainModel;

  // One strike.
  void f_Attack();
  // Clears `attack`; for the content to bind.
  void f_AttackWait();

  // The strike of the last attack (read-only, for tests).
  const std::optional<platform::RaycastHit>& hit() const { return hit_; }

  // Height above the enemy's feet the strike starts at, units.
  static constexpr float kStrikeHeight = 0.5f;

 private:
  std::optional<platform::RaycastHit> hit_;
};

}  // namespace game
