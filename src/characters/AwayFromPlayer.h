// A character that reacts to its target in one of two ways. With an animation controller
// (b_Animator) it flees: while the target is within MaxDist it backs away from it, facing
// it, with "run" on; farther out it stands. The catch game uses it for the thief, and
// disables it at the arrest. Without one it chases and strikes exactly like PlayerFind.
#pragma once

#include "characters/PursuitFields.h"
#include "platform/Runtime.h"

namespace game {

class AwayFromPlayer final : public platform::Component, public PursuitFields {
  GAME_COMPONENT(AwayFromPlayer)

  // True: flee, driving the bool "run" of mainModel's animation controller. False: chase
  // and strike with the clips of the EnemyAnimations beside it.
  bool b_Animator = false;

  // The detection radius is raised to MaxDist + 2 when below MaxDist.
  void Start() override;
  void Update() override;

 private:
  void Flee();
};

}  // namespace game
