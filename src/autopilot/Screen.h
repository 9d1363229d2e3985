// What the autopilot reads off the screen: the texts shown and the buttons a finger could
// press right now (shown, interactable, and on top at their centre, so a box laid over a
// button hides it), each with its caption, the texts of the panel it sits on and, for an
// on-screen control, its role. The screen is read from the frame's one draw list
// (UiFrame), laid out once per read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"
#include "platform/ui/OnScreenControl.h"

namespace autopilot {

struct ShownButton {
  platform::Handle object;
  std::string caption;               // the button's own text ("" for a picture-only button)
  std::vector<std::string> context;  // other texts shown on the panel that holds it
  platform::Vec2 centre;             // where a finger presses it, in screen pixels
  platform::ControlRole role = platform::ControlRole::Unset;  // as an on-screen control

  bool InContext(std::string_view text) const;
};

// An entry field on screen, as it reads there: a PIN only as its mask.
struct ShownEntry {
  std::string shown;
  std::vector<std::string> context;  // the texts shown on the panel that holds it
};

struct ScreenView {
  std::vector<ShownButton> buttons;  // in draw order
  std::vector<std::string> texts;    // every non-empty text shown, in draw order
  std::vector<ShownEntry> entries;   // every entry field shown, in draw order

  bool Shows(std::string_view text) const;
  // The first pressable button with this caption, or nullptr.
  const ShownButton* Button(std::string_view caption) const;
};

// The reference screen the pilot looks at.
inline constexpr platform::Vec2 kScreenSize{1280.0f, 720.0f};

ScreenView ReadScreen(platform::World& world, platform::Vec2 screenSize = kScreenSize);

}  // namespace autopilot
