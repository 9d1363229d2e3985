/*
 * Raises the detection radius at start, then hands every frame to the shared chase.
 */
#include "characters/PlayerFind.h"

#include "characters/PursuitRegistration.h"

namespace game {

void PlayerFind::Start() { RaiseDetectDistance(); }

void PlayerFind::Update() { ChaseAndStrike(*this, *this); }

GAME_REGISTER(PlayerFind) { RegisterPursuitFields(type); }

}  // namespace game
