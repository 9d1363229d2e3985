// The children's race: the start behind a short cover, and the completion 9 s later.
#include "activities/RaceKids.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "missions/TriggerScript.h"
#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

// Seconds from the entry until the hub's FadeImageFalse. The placing and the switching run in the
// same call that raises the cover, so they are done long before it ends.
constexpr float kCoverFor = 1.0f;

}  // namespace

void RaceKids::OnEnable() { StepHint::MarkerShown(gameObject()); }

// StopMarkers and the switching loop dereference components and index lists with no tests of their
// own; they rely on this having passed first.
void RaceKids::CheckContent() const {
  const std::string where = "race start '" + Describe(gameObject()) + "'";
  if (GetComponent<platform::ParticleEffect>() == nullptr) throw std::runtime_error(where + " has no ParticleEffect");
  if (GetComponent<platform::BoxCollider>() == nullptr) throw std::runtime_error(where + " has no BoxCollider");
  // The count is tested before the loop below, which indexes the children directly.
  if (gameObject().childCount() < kMarkerChildren) {
    throw std::out_of_range(where + " has " + std::to_string(gameObject().childCount()) + " children, needs " +
                            std::to_string(kMarkerChildren));
  }
  for (int c = 0; c < kMarkerChildren; ++c) {
    if (gameObject().children()[static_cast<size_t>(c)]->GetComponent<platform::ParticleEffect>() == nullptr) {
      throw std::runtime_error(where + ": child " + std::to_string(c) + " has no ParticleEffect");
    }
  }
  // Both lists need at least 5 entries: 5 and 4 throws, 7 and 5 passes and leaves the last two of
  // Onobject alone.
  if (Onobject.size() < kSwitched || OffObject.size() < kSwitched) {
    throw std::out_of_range(where + " needs " + std::to_string(kSwitched) + " entries in Onobject and OffObject, has " +
                            std::to_string(Onobject.size()) + " and " + std::to_string(OffObject.size()));
  }
}

void RaceKids::StopMarkers() {
  GetComponent<platform::ParticleEffect>()->Stop();
  for (int c = 0; c < kMarkerChildren; ++c) {
    gameObject().children()[static_cast<size_t>(c)]->GetComponent<platform::ParticleEffect>()->Stop();
  }
}

void RaceKids::OnTriggerEnter(platform::Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  CheckContent();
  GameManager& hub = *GM;
  // Fetched before the first change, so a hub without the sequence throws while the marker, the
  // volume and the joystick are still as they were.
  auto* sequence = hub.GetComponent<TriggerScript>();
  if (sequence == nullptr) throw std::runtime_error("the hub's object has no TriggerScript");
  Player = &entering;
  hub.FadeImage->gameObject().SetActive(true);
  StopMarkers();
  // With the collider off no second entry can come, so this start leaves a single completion
  // pending.
  GetComponent<platform::BoxCollider>()->SetEnabled(false);
  GameObject& place = *PlayerKickPosition;
  entering.SetPosition(place.position());
  entering.SetRotation(place.rotation());
  GameManager::Instance->Joystick->SetActive(false);
  hub.Invoke("FadeImageFalse", kCoverFor);
  if (NextParticle) NextParticle->SetActive(true);
  // Pair by pair: one on, then its partner off.
  for (int i = 0; i < kSwitched; ++i) {
    Onobject[static_cast<size_t>(i)]->SetActive(true);
    OffObject[static_cast<size_t>(i)]->SetActive(false);
  }
  // Scheduled on the hub's TriggerScript, not on this component. That is what lets RaceResult,
  // given the same hub, call it off by this same name when the player finishes before the 9 s are
  // up.
  sequence->Invoke("StayinParking", kFinish);
}

GAME_REGISTER(RaceKids) {
  type.Field("GM", &RaceKids::GM)
      .Field("Player", &RaceKids::Player)
      .Field("PlayerKickPosition", &RaceKids::PlayerKickPosition)
      .Field("NextParticle", &RaceKids::NextParticle)
      .Field("Onobject", &RaceKids::Onobject)
      .Field("OffObject", &RaceKids::OffObject);
}

}  // namespace game
