/*
 * Runs through the list on each trigger entry without testing the collider's tag; an empty list
 * does nothing.
 */
#include "activities/Walk2Sit.h"

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

void Walk2Sit::OnTriggerEnter(platform::Collider& /*other*/) {
  for (const auto& passenger : SitInPassanger) passenger->SetActive(true);
}

GAME_REGISTER(Walk2Sit) {
  type.Field("GM", &Walk2Sit::GM).Field("SitInPassanger", &Walk2Sit::SitInPassanger);
}

}  // namespace game
