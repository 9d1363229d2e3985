/*
 * Turns the player's arrival at the finish into an immediate completion. The hub's sequence is
 * dealt with first, then the opponent is halted and this volume is switched off. The only link to
 * the race start is the name "StayinParking" on the hub's TriggerScript.
 */
#include "activities/RaceResult.h"

#include <stdexcept>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "missions/TriggerScript.h"
#include "platform/media/Animation.h"
#include "platform/packages/NavAgent.h"
#include "platform/packages/WaypointPatrol.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

// Turns a missing component into an exception naming the object and `what`, so callers get a
// reference and need no null test.
template <class T>
T& Required(const GameObject& object, const char* what) {
  auto* found = object.GetComponent<T>();
  if (found == nullptr) throw std::runtime_error("'" + Describe(object) + "' has no " + what);
  return *found;
}

}  // namespace

void RaceResult::OnEnable() { StepHint::MarkerShown(gameObject()); }

void RaceResult::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  TriggerScript& sequence = Required<TriggerScript>(GM->gameObject(), "TriggerScript");
  // Cancel, then call directly: a finish 7 s after the race start drops the completion due at 9 s
  // and runs it now.
  sequence.CancelInvoke("StayinParking");
  sequence.StayinParking();
  GameObject& opponent = *Oppenent;
  Required<platform::NavAgent>(opponent, "NavAgent").SetEnabled(false);
  Required<platform::WaypointPatrol>(opponent, "WaypointPatrol").SetEnabled(false);
  Required<platform::BoxCollider>(gameObject(), "BoxCollider").SetEnabled(false);
  Required<platform::Animator>(opponent, "Animator").SetBool("run", false);
}

// The fields are private but set by the scene data.
struct RaceResultRegistration {
  static void Add(platform::TypeBuilder<RaceResult>& type) {
    type.Field("GM", &RaceResult::GM).Field("Oppenent", &RaceResult::Oppenent);
  }
};

GAME_REGISTER(RaceResult) { RaceResultRegistration::Add(type); }

}  // namespace game
