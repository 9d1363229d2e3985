/*
 * Sorts the runaways that enter the volume by tag and takes each kind out of play. Both kinds pass
 * through ThiefPlayer: entry stores the runaway there, and the catch methods and ChangePosition
 * read it back. A thief waits for the button press, while a family member is caught within the
 * entry call itself. Either path ends by scheduling StayinParking on the hub object's
 * TriggerScript, the family path only once enough members are caught.
 */
#include "missions/ThiefCatch.h"

#include <stdexcept>
#include <string>

#include "characters/AwayFromPlayer.h"
#include "characters/PursuitFields.h"
#include "characters/RunFromPlayer.h"
#include "levelcontrol/GameManager.h"
#include "missions/TriggerScript.h"
#include "platform/media/Animation.h"
#include "platform/packages/Minimap.h"
#include "platform/scene/Registration.h"
#include "platform/ui/Ui.h"

namespace game {

using platform::GameObject;

namespace {

constexpr float kArrestToSuccess = 0.5f;
constexpr float kThirdFamilyToSuccess = 1.0f;
constexpr int kFamilyToWin = 3;

// The runaway's box volume: what counts as the runaway entering.
bool IsRunawayBox(const platform::Collider& collider) {
  // The cast gives null for every other collider type, so those contacts are ignored on entry and
  // on exit alike.
  return dynamic_cast<const platform::BoxCollider*>(&collider) != nullptr;
}

// Returns a reference, so callers need no null test. A missing part throws at the step that asks
// for it, and the steps before it stay done.
template <class T>
T& Carried(const GameObject& runaway, const char* what) {
  auto* found = runaway.GetComponent<T>();
  if (found == nullptr) throw std::runtime_error("runaway '" + Describe(runaway) + "' has no " + what);
  return *found;
}

GameObject& Child(const GameObject& runaway, int index) {
  GameObject* child = runaway.GetChild(index);
  if (child == nullptr) {
    throw std::out_of_range("runaway '" + Describe(runaway) + "' has no child " + std::to_string(index));
  }
  return *child;
}

TriggerScript& SuccessOf(const GameManager& hub) {
  auto* sequence = hub.GetComponent<TriggerScript>();
  if (sequence == nullptr) throw std::runtime_error("the hub's object has no TriggerScript");
  return *sequence;
}

}  // namespace

void ThiefCatch::OnTriggerEnter(platform::Collider& other) {
  if (!IsRunawayBox(other)) return;
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Theif")) {
    ThiefPlayer = &entering;
    CatchButton->gameObject().SetActive(true);
    // The handler captures only this volume, so a press acts on whichever runaway ThiefPlayer
    // holds at that moment, not on the one that was there when the handler was added.
    CatchButton->AddListener(*this, [this] { f_CatchTheif(); });
  }
  if (entering.CompareTag("Family")) {
    ThiefPlayer = &entering;
    f_CatchFamily();
  }
}

void ThiefCatch::OnTriggerExit(platform::Collider& other) {
  if (!IsRunawayBox(other) || !other.gameObject().CompareTag("Theif")) return;
  // ThiefPlayer keeps its value here, so ChangePosition can still find the runaway after it has
  // left.
  CatchButton->gameObject().SetActive(false);
}

void ThiefCatch::f_CatchTheif() {
  CatchButton->gameObject().SetActive(false);
  GameObject& thief = *ThiefPlayer;
  Carried<AwayFromPlayer>(thief, "AwayFromPlayer").SetEnabled(false);
  Carried<platform::BoxCollider>(thief, "BoxCollider").SetEnabled(false);
  // Switching off the fleeing script does not take away speed the body already has; freezing every
  // axis holds it in place.
  Carried<platform::Rigidbody>(thief, "Rigidbody").SetConstraints(platform::RigidbodyConstraints::FreezeAll);
  Carried<platform::MapMarker>(thief, "MapMarker").Hide();
  Child(thief, 0).SetActive(false);
  Child(thief, 1).SetActive(true);
  GameManage->ImageFade();
  // The arrest is done behind the black; the success sequence starts under it.
  TriggerScript& success = SuccessOf(*GameManage);
  // The call is scheduled on the hub's component rather than on this one, so it does not depend on
  // this volume staying in the scene.
  success.Invoke("StayinParking", kArrestToSuccess);
}

void ThiefCatch::f_CatchFamily() {
  GameObject& member = *ThiefPlayer;
  Carried<RunFromPlayer>(member, "RunFromPlayer").SetEnabled(false);
  Carried<platform::BoxCollider>(member, "BoxCollider").SetEnabled(false);
  platform::Animator& animator = ControllerOf(Child(member, 0));
  animator.SetBool("run", false);
  animator.SetBool("walk", true);
  Child(member, 1).SetActive(false);
  Carried<platform::MapMarker>(member, "MapMarker").Hide();
  // The count stops at 2: the third catch wins instead of counting.
  if (familymembers == kFamilyToWin - 1) {
    // This path reaches the hub through Instance, so a volume that meets only family members does
    // not use its GameManage field.
    TriggerScript& success = SuccessOf(*GameManager::Instance);
    success.Invoke("StayinParking", kThirdFamilyToSuccess);
  } else {
    ++familymembers;
  }
}

void ThiefCatch::ChangePosition() {
  // Checked before anything moves, so a short list leaves both objects where they were.
  // ThiefPlayer must already be set, by an earlier entry or by the content.
  if (PosAfterCatch.size() < 2) throw std::out_of_range("PosAfterCatch needs two places");
  GameObject& runaway = *ThiefPlayer;
  const GameObject& runawayPlace = *PosAfterCatch[0];
  runaway.SetPosition(runawayPlace.position());
  runaway.SetRotation(runawayPlace.rotation());
  const GameObject& ownPlace = *PosAfterCatch[1];
  gameObject().SetPosition(ownPlace.position());
  gameObject().SetRotation(ownPlace.rotation());
  NextParticle->SetActive(true);
}

GAME_REGISTER(ThiefCatch) {
  type.Field("GameManage", &ThiefCatch::GameManage)
      .Field("NextParticle", &ThiefCatch::NextParticle)
      .Field("PosAfterCatch", &ThiefCatch::PosAfterCatch)
      .Field("CatchButton", &ThiefCatch::CatchButton)
      .Field("ThiefPlayer", &ThiefCatch::ThiefPlayer)
      .Op("f_CatchTheif", &ThiefCatch::f_CatchTheif)
      .Op("f_CatchFamily", &ThiefCatch::f_CatchFamily)
      .Op("ChangePosition", &ThiefCatch::ChangePosition);
}

}  // namespace game
