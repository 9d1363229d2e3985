// A hostile character that idles until its target comes within the detection radius, then
// turns to it, runs up to it and, within MinDist, strikes each time its timer passes the
// interval of the EnemyAttack beside it. Its clips (idle, run, attack) come from the
// EnemyAnimations beside it and play on mainModel's clip player.
#pragma once

#include "characters/PursuitFields.h"
#include "platform/Runtime.h"

namespace game {

class PlayerFind final : public platform::Component, public PursuitFields {
  GAME_COMPONENT(PlayerFind)

  // The detection radius is raised to MaxDist + 2 when below MaxDist.
  void Start() override;
  // One frame of chase and strike (PursuitFields.h).
  void Update() override;
};

}  // namespace game
