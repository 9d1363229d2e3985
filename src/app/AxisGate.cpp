/*
 * Decides each frame which player axes are open, from the controls on the screen. Apply asks
 * AxesShown and LookShown, and both call List first, which refreshes the cached cars and controls
 * only when the scene's shape has changed. The caches hold references alone; role, visibility and
 * drivability are read afresh at each query, so a control switched on or off counts without a new
 * listing.
 */
#include "app/AxisGate.h"

#include "platform/core/Input.h"
#include "platform/ui/InputFeed.h"

using platform::ControlRole;

namespace app {

namespace {

bool IsDriving(ControlRole role) { return platform::DrivingInputOf(role).has_value(); }
bool IsJoystick(ControlRole role) { return role == ControlRole::Joystick; }
bool IsLookPad(ControlRole role) { return role == ControlRole::LookPad; }

}  // namespace

void AxisGate::List(const platform::World& world) {
  const platform::SceneShape shape = platform::SceneShape::Of(world);
  // The second query of a frame normally ends here, as the first has just stored the same shape.
  if (shape == shape_) return;
  shape_ = shape;
  cars_.clear();
  controls_.clear();
  for (platform::Vehicle* car : world.FindObjectsOfType<platform::Vehicle>(true)) cars_.emplace_back(car);
  for (platform::OnScreenControl* c : world.FindObjectsOfType<platform::OnScreenControl>(true)) controls_.emplace_back(c);
}

bool AxisGate::AnyShown(bool (*wanted)(ControlRole)) const {
  for (const auto& ref : controls_) {
    const platform::OnScreenControl* control = ref.Get();
    if (control != nullptr && wanted(control->role) && control->IsShown()) return true;
  }
  return false;
}

bool AxisGate::AxesShown(const platform::World& world) {
  List(world);
  bool driving = false;
  for (const auto& ref : cars_) {
    const platform::Vehicle* car = ref.Get();
    // A car that fails any of these tests leaves the on-foot rule in force.
    if (car != nullptr && car->playerDriven && car->isActiveAndEnabled() && car->CanDrive()) driving = true;
  }
  // One rule at a time: while a car is being driven, a shown joystick does not open the axes.
  return AnyShown(driving ? &IsDriving : &IsJoystick);
}

bool AxisGate::LookShown(const platform::World& world) {
  List(world);
  return AnyShown(&IsLookPad);
}

void AxisGate::Apply(const platform::World& world) {
  const bool open = AxesShown(world);
  platform::Input::SetAxisOpen(platform::kHorizontalAxis, open);
  platform::Input::SetAxisOpen(platform::kVerticalAxis, open);
  // Independent of driving: the look pad alone decides this axis, in a car or on foot.
  platform::Input::SetAxisOpen(platform::kLookAxis, LookShown(world));
}

}  // namespace app
