// Catching a runaway as a player does: a runaway (a thief or a family member of the level
// that is switched on) whose marker shows on the minimap is run down, straight at it while
// nothing solid stands between, else along the way the Traveller plans; and the catch
// button is pressed the moment it shows, without letting go of the stick, since a thief who
// is left alone backs out of reach again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autopilot/Screen.h"
#include "autopilot/Travel.h"
#include "platform/core/Ref.h"
#include "platform/scene/World.h"
#include "platform/ui/UiFrame.h"

namespace autopilot {

struct CatchPlay {
  Stick stick;
  const ShownButton* press = nullptr;  // the catch button, when it shows
  std::string doing;
};

class Catcher {
 public:
  // The nearest runaway of the level that shows its marker, or nullptr.
  platform::GameObject* Runaway(platform::World& world, const std::string& levelsRoot, const platform::GameObject& me);
  // This frame's play against `runaway` for `me` on foot.
  CatchPlay Chase(platform::World& world, const ScreenView& screen, platform::GameObject& me,
                  const platform::GameObject& runaway, double now);
  void Reset() { traveller_.Reset(); }

 private:
  Traveller traveller_;
  platform::SceneShape listedFor_{};
  std::string listedRoot_;
  std::vector<platform::Ref<platform::GameObject>> runaways_;
};

}  // namespace autopilot
