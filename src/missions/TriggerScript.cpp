/*
 * Ends a won level by handing the hub a set of timed calls, either when a mission step asks for it
 * or when the player walks into the volume. Start has to find the hub first, since both paths work
 * through it.
 */
#include "missions/TriggerScript.h"

#include <stdexcept>

#include "levelcontrol/GameManager.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"
#include "platform/ui/Ui.h"

namespace game {

void TriggerScript::StayinParking() {
  GameManager& hub = *GM;
  auto* sound = hub.GetComponent<platform::AudioSource>();
  if (sound == nullptr) throw std::runtime_error("the hub has no AudioSource");
  sound->SetEnabled(false);
  hub.OnSuccessCam();
  // The three delays count from this same moment, not from one another, so the box at 4 s comes
  // before the camera call at 5 s.
  hub.Invoke("LevelComplete", 2.0f);
  hub.Invoke("OffSuccessCam", 5.0f);
  hub.Invoke("ShowSuccessBox", 4.0f);
}

void TriggerScript::Start() { GM = world().FindObjectOfType<GameManager>(); }

void TriggerScript::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  StayinParking();
  GM->HideGameGUI();
  GM->CarCanvas->SetEnabled(false);
  auto* effect = GetComponent<platform::ParticleEffect>();
  if (effect == nullptr) throw std::runtime_error("the finish volume has no ParticleEffect");
  effect->Stop();
}

// The hub is found at start-up, never set by content.
GAME_REGISTER(TriggerScript) { type.Op("StayinParking", &TriggerScript::StayinParking); }

}  // namespace game
