// Taking a hit: the hurt sound, the health, the bar's background shown from the first hit
// on, the bar filled to health / MaxHealth; at 0 or less the death steps run once: bar
// emptied and hidden (only where the bar has a background), the death body spawned at
// the carrier's pose, the gameplay camera switched off, the hub's failed box requested
// and the carrier removed 0.2 s later. Enemies may go on striking during those 0.2 s;
// such hits are ignored, so a death fails the level exactly once.
#include "characters/PlayerHealthBehaviour.h"

#include "levelcontrol/GameManager.h"
#include "platform/media/Audio.h"
#include "platform/media/Camera.h"
#include "platform/scene/Registration.h"

namespace game {

void PlayerHealthBehaviour::TakeDamage(int damageAmount) {
  if (dead_) return;
  if (HurtSound) {
    // The sound is a nicety: a carrier without a source still takes the hit.
    if (auto* source = GetComponent<platform::AudioSource>()) source->PlayOneShot(HurtSound, 1);
  }
  health -= static_cast<float>(damageAmount);
  if (PlayerHealthBack) PlayerHealthBack->gameObject().SetActive(true);
  // A MaxHealth of 0 or less would divide by zero; such a bar reads empty.
  HealthBar->SetFillAmount(MaxHealth > 0 ? health / MaxHealth : 0.0f);
  if (health <= 0) Die();
}

void PlayerHealthBehaviour::Die() {
  dead_ = true;
  if (PlayerHealthBack) {
    HealthBar->SetFillAmount(0);
    HealthBar->gameObject().SetActive(false);
  }
  platform::GameObject& self = gameObject();
  world().Instantiate(*DeathBody, self.position(), self.rotation());
  GameManager& hub = *GM;
  hub.MainCamera->gameObject().SetActive(false);
  hub.ShowFailedBox();
  world().Destroy(self, kRemoveDelay);
}

GAME_REGISTER(PlayerHealthBehaviour) {
  type.Field("health", &PlayerHealthBehaviour::health)
      .Field("MaxHealth", &PlayerHealthBehaviour::MaxHealth)
      .Field("HealthBar", &PlayerHealthBehaviour::HealthBar)
      .Field("PlayerHealthBack", &PlayerHealthBehaviour::PlayerHealthBack)
      .Field("DeathBody", &PlayerHealthBehaviour::DeathBody)
      .Field("GM", &PlayerHealthBehaviour::GM)
      .Field("HurtSound", &PlayerHealthBehaviour::HurtSound)
      .Op("TakeDamage", &PlayerHealthBehaviour::TakeDamage);
}

}  // namespace game
