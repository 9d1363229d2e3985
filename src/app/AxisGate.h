// Controls follow the screen: the player's axes ("Horizontal", "Vertical") reach her only
// while the screen shows the controls that would move her, whatever device feeds them (the
// keys, a pad, an input file, the autopilot, a finger), so no player walks where a phone
// player could not.
//
//   - Driving (a player-driven Vehicle that can move: active, its body neither frozen nor
//     kinematic): open while a driving control of the dashboard (OnScreenControl
//     "steerLeft", "steerRight", "accelerate" or "brake") is shown.
//   - Otherwise, on foot: open while the joystick is shown.
// The look axis ("LookX") turns her while the look pad is shown, as a drag on the pad does.
// "Shown" is OnScreenControl::IsShown: enabled, active in the hierarchy, under an enabled
// root canvas. A closed axis keeps what is fed to it (Input::SetAxisOpen), so a key held
// through a conversation walks again once the joystick is back.
#pragma once

#include "platform/scene/World.h"

namespace app {

// Whether the screen lets the player's axes through now.
bool AxesShownOnScreen(const platform::World& world);
// Whether the screen lets the look axis through now.
bool LookShownOnScreen(const platform::World& world);
// Opens or closes "Horizontal" and "Vertical" by AxesShownOnScreen and "LookX" by
// LookShownOnScreen; once a frame, after every device has fed its input and before the
// world steps.
void GateAxesByScreen(const platform::World& world);

}  // namespace app
