// The clips of an enemy, by name, for the components that animate it (its strike, and the
// chasing and fleeing behaviours). It holds names only and does nothing by itself.
#pragma once

#include <string>

#include "platform/Runtime.h"

namespace game {

class EnemyAnimations final : public platform::Component {
  GAME_COMPONENT(EnemyAnimations)

  // The model whose LegacyAnimation plays the clips.
  platform::Ref<platform::GameObject> mainModel;
  std::string idle;
  std::string walk;
  std::string run;
  std::string jump;
  std::string die;
  std::string attack;
};

}  // namespace game
