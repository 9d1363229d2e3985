// Registers the shared fields of PursuitFields for a component that carries them, in their
// declaration order. Include only in the .cpp file that holds the component's GAME_REGISTER.
#pragma once

#include "characters/PursuitFields.h"
#include "platform/scene/Registration.h"

namespace game {

template <class T>
platform::TypeBuilder<T>& RegisterPursuitFields(platform::TypeBuilder<T>& type) {
  return type.Field("Player", &PursuitFields::Player)
      .Field("Target", &PursuitFields::Target)
      .Field("mainModel", &PursuitFields::mainModel)
      .Field("DetectDistance", &PursuitFields::DetectDistance)
      .Field("MoveSpeed", &PursuitFields::MoveSpeed)
      .Field("MaxDist", &PursuitFields::MaxDist)
      .Field("MinDist", &PursuitFields::MinDist)
      .Field("timer", &PursuitFields::timer)
      .Field("AnimSpped", &PursuitFields::AnimSpped);
}

}  // namespace game
