// The slide: an animated object (a child at the top of the slide, say) whose Animator
// gets its "slip" bool set 5 s after the object first becomes active; the content's
// transition on "slip" is the ride down. Nothing sets it back.
#pragma once

#include "platform/Runtime.h"

namespace game {

class SlipTrueScrip final : public platform::Component {
  GAME_COMPONENT(SlipTrueScrip)

  // Seconds from the first activation to the ride.
  static constexpr float kWait = 5.0f;

  // Starts SlipWala.
  void Start() override;

 private:
  friend struct SlipTrueScripRegistration;

  // Waits kWait, then sets "slip" on the object's Animator.
  platform::Routine SlipWala();
  // SlipWala started by name.
  void StartSlipWala();
};

}  // namespace game
