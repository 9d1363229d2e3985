/*
 * Decides frame by frame whether the sprint button is held while running on foot. Look notes that
 * a race was mentioned and remembers it until Reset, even after the text has gone. Run then weighs
 * the way ahead, and EndFrame lets go in a frame without a Run, so it has to come after Run.
 */
#include "autopilot/Race.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "autopilot/Travel.h"
#include "platform/core/Input.h"

namespace autopilot {

namespace {

constexpr const char* kSprintButton = "Sprint";
constexpr float kFullForward = 0.95f;
constexpr float kWalkHalfWidth = 0.45f;

}  // namespace

bool SpeaksOfARace(const ScreenView& screen) {
  return std::any_of(screen.texts.begin(), screen.texts.end(), [](const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("race") != std::string::npos || lower.find("racing") != std::string::npos;
  });
}

void Racer::Reset() {
  Hold(false);
  racing_ = false;
  ran_ = false;
}

void Racer::Look(const ScreenView& screen) {
  if (!racing_ && SpeaksOfARace(screen)) racing_ = true;
}

void Racer::Run(platform::World& world, const ScreenView& screen, const platform::GameObject& me, platform::Vec3 goal,
                Stick stick, bool byTouch) {
  ran_ = true;
  const platform::Vec3 at = me.position();
  const float dx = goal.x - at.x, dz = goal.z - at.z;
  // Compares squares to spare the root, and leaves out height.
  const bool farAhead = dx * dx + dz * dz > kSprintFrom * kSprintFrom;
  // The line test comes last, so it is made only once the simpler conditions hold.
  const bool want = racing_ && !byTouch && farAhead && stick.vertical > kFullForward &&
                    screen.Button(kSprintButton) != nullptr && ClearLine(world, at, goal, kWalkHalfWidth, &me);
  Hold(want);
}

void Racer::EndFrame() {
  if (!ran_) Hold(false);
  ran_ = false;
}

// Input is sent only on a change, so each press is matched by one release; Reset goes through here
// too and cannot leave the button down.
void Racer::Hold(bool hold) {
  if (hold == held_) return;
  held_ = hold;
  if (hold) {
    platform::Input::PressButton(kSprintButton);
  } else {
    platform::Input::ReleaseButton(kSprintButton);
  }
}

}  // namespace autopilot
