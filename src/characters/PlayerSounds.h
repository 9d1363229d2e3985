// Clip holder on the player object. Nothing reads these clips: the health and attack
// components hold their own references.
#pragma once

#include "platform/Runtime.h"

namespace game {

class PlayerSounds final : public platform::Component {
  GAME_COMPONENT(PlayerSounds)

  platform::AudioClip HurtSound;
  platform::AudioClip AttackSound;
};

}  // namespace game
