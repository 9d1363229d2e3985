/*
 * Registers the model reference and clip names as fields; EnemyAttack, for one, takes its clip
 * name from here but plays it on its own mainModel.
 */
#include "characters/EnemyAnimations.h"

#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(EnemyAnimations) {
  type.Field("mainModel", &EnemyAnimations::mainModel)
      .Field("idle", &EnemyAnimations::idle)
      .Field("walk", &EnemyAnimations::walk)
      .Field("run", &EnemyAnimations::run)
      .Field("jump", &EnemyAnimations::jump)
      .Field("die", &EnemyAnimations::die)
      .Field("attack", &EnemyAnimations::attack);
}

}  // namespace game
