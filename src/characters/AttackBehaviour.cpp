// The attack clip is played on the LegacyAnimation of the model PlayerAnimationC names
// (the level's model, written by PlayerActive), put on layer 1 so that it shows over the
// walk; the sound and the strike follow in the same frame.
#include "characters/AttackBehaviour.h"

#include "characters/HealthBehaviour.h"
#include "characters/PlayerAnimationC.h"
#include "characters/StrikeRay.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/scene/Registration.h"

namespace game {

void AttackBehaviour::Update() {
  if (!platform::Input::GetButtonDown("Fire1") || attack) return;
  auto* animation = GetComponent<PlayerAnimationC>();
  platform::GameObject* model = animation != nullptr ? animation->mainModel.Get() : nullptr;
  auto* clips = model != nullptr ? model->GetComponent<platform::LegacyAnimation>() : nullptr;
  if (clips == nullptr) {
    // A content fault; she still strikes, unanimated.
    platform::LogError("AttackBehaviour on " + platform::Describe(gameObject()) +
                       ": the model of PlayerAnimationC has no LegacyAnimation");
  } else {
    clips->Play(animation->attack);
    clips->state(animation->attack).layer = kAttackLayer;
  }
  if (Attacksound) {
    if (auto* source = GetComponent<platform::AudioSource>()) source->PlayOneShot(Attacksound, 1);
  }
  Attack();
}

void AttackBehaviour::Attack() {
  attack = true;
  Invoke("AttackWait", attackwait);
  hit_ = CastStrike(gameObject(), kStrikeHeight, hitRange);
  if (platform::GameObject* enemy = StruckWithTag(hit_, "Enemy")) {
    auto* health = enemy->GetComponent<HealthBehaviour>();
    if (health == nullptr) {
      platform::LogError("AttackBehaviour: enemy " + platform::Describe(*enemy) + " has no HealthBehaviour");
      return;
    }
    health->TakeDamage(attackDamage);
  }
}

void AttackBehaviour::AttackWait() { attack = false; }

GAME_REGISTER(AttackBehaviour) {
  type.Field("hitRange", &AttackBehaviour::hitRange)
      .Field("attack", &AttackBehaviour::attack)
      .Field("attackwait", &AttackBehaviour::attackwait)
      .Field("attackDamage", &AttackBehaviour::attackDamage)
      .Field("Attacksound", &AttackBehaviour::Attacksound)
      .Op("Attack", &AttackBehaviour::Attack)
      .Op("AttackWait", &AttackBehaviour::AttackWait);
}

}  // namespace game
