/*
 * Ends a drive when the car enters a tagged arrival marker. Either tag raises the fade image,
 * stops the marker's effect, freezes the car, activates the player and schedules the fade's
 * removal 1 s later. One tag then passes control to the hub's TriggerScript, while the other
 * returns the walking controls and can switch on a next object.
 */
#include "missions/Carrigger.h"

#include <stdexcept>

#include "levelcontrol/GameManager.h"
#include "missions/CarInteraction.h"
#include "missions/TriggerScript.h"
#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {

constexpr const char* kEndArrivalTag = "Parti1";
constexpr const char* kOnFootArrivalTag = "Parti2";

void StopMarkerEffect(platform::GameObject& marker) {
  auto* effect = marker.GetComponent<platform::ParticleEffect>();
  if (effect == nullptr) throw std::runtime_error("arrival marker '" + marker.name() + "' has no ParticleEffect");
  effect->Stop();
}

}  // namespace

void Carrigger::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& marker = other.gameObject();
  if (marker.CompareTag(kEndArrivalTag)) {
    GM->FadeImage->gameObject().SetActive(true);
    StopMarkerEffect(marker);
    StopAtMarker();
    MinimapTrack(*GM, *GM->Player);
    // Scheduled on the hub, so the method named here must exist there and not on this component.
    GM->Invoke("FadeImageFalse", 1.0f);
    auto* success = GM->GetComponent<TriggerScript>();
    if (success == nullptr) throw std::runtime_error("the hub has no TriggerScript");
    success->StayinParking();
  }
  if (marker.CompareTag(kOnFootArrivalTag)) {
    GM->FadeImage->gameObject().SetActive(true);
    // NextParticle may be left empty; the arrival then goes on without switching anything on.
    if (platform::GameObject* next = NextParticle.Get()) next->SetActive(true);
    StopMarkerEffect(marker);
    StopAtMarker();
    GM->Joystick->SetActive(true);
    GM->TrackPad->SetActive(true);
    MinimapTrack(*GM, *GM->Player);
    GM->Invoke("FadeImageFalse", 1.0f);
    // Comes last because the steps above still use the marker; once destroyed, it cannot trigger a
    // second arrival.
    world().Destroy(marker);
  }
}

// Shared by both arrivals; it neither moves the player nor switches cameras itself.
void Carrigger::StopAtMarker() {
  auto* body = GetComponent<platform::Rigidbody>();
  if (body == nullptr) throw std::runtime_error("the car has no Rigidbody");
  body->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
  GM->HideGameGUI();
  GM->Player->SetActive(true);
}

GAME_REGISTER(Carrigger) {
  type.Field("GM", &Carrigger::GM).Field("NextParticle", &Carrigger::NextParticle);
}

}  // namespace game
