/*
 * Registers the two clips so scene data can fill them by name.
 */
#include "characters/PlayerSounds.h"

#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(PlayerSounds) {
  type.Field("HurtSound", &PlayerSounds::HurtSound).Field("AttackSound", &PlayerSounds::AttackSound);
}

}  // namespace game
