/*
 * Runs the map display as one routine, begun by Start or through the operation registered as
 * "LocatorFun". The routine switches the panel on, hides the canvas through the hub, waits, then
 * undoes the hiding and switches off its own object.
 */
#include "cutscenes/LocationMapController.h"

#include "levelcontrol/GameManager.h"
#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

void LocationMapController::Start() { StartLocatorFun(); }

void LocationMapController::StartLocatorFun() { StartRoutine(LocatorFun()); }

platform::Routine LocationMapController::LocatorFun() {
  platform::GameObject& panel = MapPanel->gameObject();
  panel.SetActive(true);
  if (auto* animation = panel.GetComponent<platform::Animator>()) {
    animation->SetEnabled(true);
  } else {
    // A still map is better than controls that never come back.
    platform::LogError("LocationMapController on " + platform::Describe(gameObject()) +
                  ": MapPanel has no Animator; the map shows without its animation");
  }
  GameManager::Instance->HideCanvas();
  // The routine is suspended here, so the canvas stays hidden until it resumes.
  co_await platform::WaitSeconds{kShowSeconds};
  GameManager::Instance->ShowCanvas();
  gameObject().SetActive(false);
}

// The class befriends this struct, which lets it take the address of the private StartLocatorFun.
struct LocationMapControllerRegistration {
  static void AddPrivate(platform::TypeBuilder<LocationMapController>& type) {
    // The name leads to the starter, which passes the routine to StartRoutine.
    type.Op("LocatorFun", &LocationMapController::StartLocatorFun);
  }
};

GAME_REGISTER(LocationMapController) {
  type.Field("MapPanel", &LocationMapController::MapPanel);
  LocationMapControllerRegistration::AddPrivate(type);
}

}  // namespace game
