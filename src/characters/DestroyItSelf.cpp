/*
 * Schedules its own object's removal on Awake, with the Time field as delay.
 */
#include "characters/DestroyItSelf.h"

#include "platform/scene/Registration.h"

namespace game {

void DestroyItSelf::Awake() { world().Destroy(gameObject(), Time); }

GAME_REGISTER(DestroyItSelf) { type.Field("Time", &DestroyItSelf::Time); }

}  // namespace game
