// A death body that plays its fall slowly and then goes: each time the component becomes
// enabled it slows the "Scorpion_die" clip of its own LegacyAnimation to 0.3 and schedules
// the removal of its object after `destroytime` seconds.
#pragma once

#include "platform/Runtime.h"

namespace game {

class DeathAnimSpeed final : public platform::Component {
  GAME_COMPONENT(DeathAnimSpeed)

  // Seconds of game time from enabling to removal.
  float destroytime = 0;

  void OnEnable() override;

  // The clip slowed down, and its playback speed.
  static constexpr const char* kDieClip = "Scorpion_die";
  static constexpr float kDieSpeed = 0.3f;
};

}  // namespace game
