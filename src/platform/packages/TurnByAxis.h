// Turns its object about the vertical axis by a named input axis: each Update it turns by
// the axis value times `degreesPerUnit`, positive to the right (clockwise seen from above).
// The axis holds a per-frame amount (a pointer's drag since the last frame), so the turn
// is not scaled by the frame time; front ends that turn at a rate (keys, a stick) feed the
// axis their rate times the frame time. It turns only while the game runs (time scale
// above 0), and, like every Update, only while it is enabled on an active object.
#pragma once

#include <string>

#include "platform/Runtime.h"

namespace platform {

class TurnByAxis final : public Component {
  GAME_COMPONENT(TurnByAxis)
  std::string axis = "LookX";    // the input axis read each frame (see Input.h)
  float degreesPerUnit = 180.0f; // degrees turned for one unit of the axis

  // The turn this frame's axis value asks for, in degrees (0 while the game is paused).
  float DegreesThisFrame() const;

  void Update() override;
};

}  // namespace platform
