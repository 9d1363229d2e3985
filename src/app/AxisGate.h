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
//
// The cars and on-screen controls are listed once per scene shape (UiFrame.h's SceneShape:
// nothing made, removed or re-parented), so a frame looks only at them, not at the scene.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/packages/Vehicle.h"
#include "platform/scene/World.h"
#include "platform/ui/OnScreenControl.h"
#include "platform/ui/UiFrame.h"

namespace app {

class AxisGate {
 public:
  // Whether the screen lets the player's axes through now.
  bool AxesShown(const platform::World& world);
  // Whether the screen lets the look axis through now.
  bool LookShown(const platform::World& world);
  // Opens or closes "Horizontal" and "Vertical" by AxesShown and "LookX" by LookShown; once
  // a frame, after every device has fed its input and before the world steps.
  void Apply(const platform::World& world);

 private:
  void List(const platform::World& world);
  bool AnyShown(bool (*wanted)(platform::ControlRole)) const;

  platform::SceneShape shape_;
  std::vector<platform::Ref<platform::Vehicle>> cars_;
  std::vector<platform::Ref<platform::OnScreenControl>> controls_;
};

}  // namespace app
