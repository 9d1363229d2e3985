#include "app/AxisGate.h"

#include <vector>

#include "platform/core/Input.h"
#include "platform/packages/Vehicle.h"
#include "platform/ui/InputFeed.h"
#include "platform/ui/OnScreenControl.h"

using platform::ControlRole;

namespace app {

namespace {

const std::vector<ControlRole> kDrivingRoles{ControlRole::SteerLeft, ControlRole::SteerRight, ControlRole::Accelerate,
                                             ControlRole::Brake};

bool Driving(const platform::World& world) {
  for (const platform::Vehicle* car : world.FindObjectsOfType<platform::Vehicle>()) {
    if (car->playerDriven && car->isActiveAndEnabled() && car->CanDrive()) return true;
  }
  return false;
}

}  // namespace

bool AxesShownOnScreen(const platform::World& world) {
  if (Driving(world)) return platform::OnScreenControl::AnyShown(world, kDrivingRoles);
  return platform::OnScreenControl::FindShown(world, ControlRole::Joystick) != nullptr;
}

bool LookShownOnScreen(const platform::World& world) {
  return platform::OnScreenControl::FindShown(world, ControlRole::LookPad) != nullptr;
}

void GateAxesByScreen(const platform::World& world) {
  const bool open = AxesShownOnScreen(world);
  platform::Input::SetAxisOpen(platform::kHorizontalAxis, open);
  platform::Input::SetAxisOpen(platform::kVerticalAxis, open);
  platform::Input::SetAxisOpen(platform::kLookAxis, LookShownOnScreen(world));
}

}  // namespace app
