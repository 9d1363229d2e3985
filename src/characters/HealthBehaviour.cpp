// An enemy taking a hit: the hurt sound, the health (integer, may go below zero), the bar
// shown and set to the health; at 0 or less the bar is emptied and hidden, the death body
// is spawned at the enemy's pose, the hub's QuestGame counts one enemy down and the enemy
// is removed at the end of the frame.
//
// The enemy stays in the world until the frame ends, so a second hit in the same frame
// would find it still there; it is ignored, or one death would count twice and the fight
// quest would skip an enemy.
#include "characters/HealthBehaviour.h"

#include "levelcontrol/GameManager.h"
#include "missions/QuestGame.h"
#include "platform/media/Audio.h"
#include "platform/scene/Registration.h"

namespace game {

void HealthBehaviour::TakeDamage(int damageAmount) {
  if (dead_) return;
  if (HurtSound) {
    if (auto* source = GetComponent<platform::AudioSource>()) source->PlayOneShot(HurtSound, 1);
  }
  health -= damageAmount;
  if (HealthBar) {
    HealthBar->gameObject().SetActive(true);
    HealthBar->SetValue(static_cast<float>(health));
  }
  if (health <= 0) Die();
}

void HealthBehaviour::Die() {
  dead_ = true;
  if (HealthBar) {
    HealthBar->SetValue(0);
    HealthBar->gameObject().SetActive(false);
  }
  platform::GameObject& self = gameObject();
  // The removal takes effect at the end of the frame; asked for first, so that a content
  // fault below (a missing body or hub, each logged) never leaves a dead enemy standing.
  world().Destroy(self);
  // Without its body the enemy still counts, so the fight can still be won.
  if (DeathBody) {
    world().Instantiate(*DeathBody, self.position(), self.rotation());
  } else {
    platform::LogError("HealthBehaviour on " + platform::Describe(self) + ": no DeathBody to spawn");
  }
  platform::GameObject& hub = GM->gameObject();
  auto* quest = hub.GetComponent<QuestGame>();
  if (quest == nullptr) {
    platform::LogError("HealthBehaviour on " + platform::Describe(self) + ": the hub " + platform::Describe(hub) +
                       " has no QuestGame");
  } else {
    quest->RemaningEnemies();
  }
}

GAME_REGISTER(HealthBehaviour) {
  type.Field("health", &HealthBehaviour::health)
      .Field("HealthBar", &HealthBehaviour::HealthBar)
      .Field("DeathBody", &HealthBehaviour::DeathBody)
      .Field("GM", &HealthBehaviour::GM)
      .Field("HurtSound", &HealthBehaviour::HurtSound)
      .Op("TakeDamage", &HealthBehaviour::TakeDamage);
}

}  // namespace game
