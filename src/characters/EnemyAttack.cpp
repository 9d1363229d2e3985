/*
 * Carries out one enemy strike per call: it starts the attack clip, casts a ray and damages a
 * struck player or ally. Clip trouble is logged and does not stop the strike. Nothing here limits
 * the rate, since f_Attack neither reads nor sets the attack flag, so the caller has to space its
 * calls.
 */
#include "characters/EnemyAttack.h"

#include "characters/EnemyAnimations.h"
#include "characters/PlayerHealthBehaviour.h"
#include "characters/StrikeRay.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/scene/Registration.h"

namespace game {

void EnemyAttack::f_Attack() {
  auto* clips = GetComponent<EnemyAnimations>();
  auto* player = mainModel ? mainModel->GetComponent<platform::LegacyAnimation>() : nullptr;
  if (clips == nullptr || player == nullptr) {
    // A content fault; the strike still lands, unanimated.
    platform::LogError("EnemyAttack on " + platform::Describe(gameObject()) +
                       ": needs EnemyAnimations beside it and a LegacyAnimation on mainModel");
  } else {
    player->CrossFade(clips->attack);
  }
  hit_ = CastStrike(gameObject(), kStrikeHeight, hitRange);
  // Both tag tests read the one stored ray result, so a strike damages at most one target.
  platform::GameObject* target = StruckWithTag(hit_, "Player");
  if (target == nullptr) target = StruckWithTag(hit_, "Ally");
  if (target == nullptr) return;
  auto* health = target->GetComponent<PlayerHealthBehaviour>();
  if (health == nullptr) {
    platform::LogError("EnemyAttack: " + platform::Describe(*target) + " has no PlayerHealthBehaviour");
    return;
  }
  // The sound comes after the damage, so a miss or a target without PlayerHealthBehaviour stays
  // silent.
  health->TakeDamage(attackDamage);
  if (AttackSound) {
    if (auto* source = GetComponent<platform::AudioSource>()) source->PlayOneShot(AttackSound, 1);
  }
}

void EnemyAttack::f_AttackWait() { attack = false; }

GAME_REGISTER(EnemyAttack) {
  type.Field("hitRange", &EnemyAttack::hitRange)
      .Field("AttackSound", &EnemyAttack::AttackSound)
      .Field("attack", &EnemyAttack::attack)
      .Field("attackwait", &EnemyAttack::attackwait)
      .Field("attackDamage", &EnemyAttack::attackDamage)
      .Field("mainModel", &EnemyAttack::mainModel)
      .Op("f_Attack", &EnemyAttack::f_Attack)
      .Op("f_AttackWait", &EnemyAttack::f_AttackWait);
}

}  // namespace game
