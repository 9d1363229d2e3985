// Racing, as a person does it: once the screen has spoken of a race in this level (the
// mission text, a line of a conversation), the pilot runs flat out on a long clear stretch:
// on foot, with the stick pushed fully forward and the step it makes for far ahead in
// plain sight, it holds the shown "Sprint" button, and lets go of it near the step, when
// the way bends, or when the button is not on screen. Read off the screen and the pilot's
// own character only; it acts through the sprint button alone.
#pragma once

#include "autopilot/Screen.h"
#include "autopilot/Steering.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace autopilot {

class Racer {
 public:
  // A new level: nothing has spoken of a race yet, and the button is let go of.
  void Reset();
  // Every frame: remembers, for the rest of the level, that the screen spoke of a race.
  void Look(const ScreenView& screen);
  // This frame's walk toward `goal` with `stick`: holds or lets go of the sprint button.
  // By touch (`byTouch`) it never sprints: the fingers hold no input button.
  void Run(platform::World& world, const ScreenView& screen, const platform::GameObject& me, platform::Vec3 goal,
           Stick stick, bool byTouch);
  // After each frame's decision: a frame that did not Run lets go of the button.
  void EndFrame();

  bool racing() const { return racing_; }
  bool sprinting() const { return held_; }

  // Closer than this the pilot stops sprinting, so it does not overrun a small volume.
  static constexpr float kSprintFrom = 12.0f;

 private:
  void Hold(bool hold);

  bool racing_ = false;
  bool held_ = false;
  bool ran_ = false;
};

// True when one of the texts shown speaks of a race ("race", "racing", any case).
bool SpeaksOfARace(const ScreenView& screen);

}  // namespace autopilot
