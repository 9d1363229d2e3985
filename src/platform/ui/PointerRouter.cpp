/*
 * Follows each pointer from press to release and turns it into clicks, slider values, held buttons
 * and axis values. Down decides once what the pointer works and stores that under its id; Move and
 * Up act on the stored kind and ignore ids they do not know. Held input goes to the shared
 * InputFeed, clicks go to Input, and the joystick knob waits for BeforeFrame. Objects are
 * remembered as handles and resolved or compared when needed.
 */
#include "platform/ui/PointerRouter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/core/Input.h"
#include "platform/ui/OnScreenControl.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiInternal.h"

namespace platform {

using ui_internal::ComponentOf;

namespace {

// The cast gives nullptr when the handle resolves to something other than a GameObject, so callers
// must test the result.
GameObject* Resolve(Handle h) { return dynamic_cast<GameObject*>(HandleTable::Get().Resolve(h)); }

GameObject* Shown(const World& world, ControlRole role) {
  OnScreenControl* control = OnScreenControl::FindShown(world, role);
  return control != nullptr ? &control->gameObject() : nullptr;
}

Slider* InteractableSlider(const GameObject& o) {
  Slider* slider = ComponentOf<Slider>(o);
  return slider != nullptr && slider->IsInteractable() ? slider : nullptr;
}

}  // namespace

void PointerRouter::SetJoystick(World& world, Vec2 p, Vec2 screen) {
  GameObject* stick = Shown(world, ControlRole::Joystick);
  if (stick == nullptr) return;
  const Rect r = ComponentOf<RectTransform>(*stick)->ScreenRect(screen);
  const Vec2 d = p - r.center();
  // Half the shorter side is the radius: a 200 by 100 stick has radius 50, so 25 pixels right
  // gives 0.5. The minimum of 1 prevents a division by zero on an empty rectangle.
  const float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
  Vec2 v{d.x / radius, d.y / radius};
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  // Beyond the radius only the length is cut and the direction is kept: (3, 4) becomes (0.6, 0.8).
  if (len > 1) v = v * (1 / len);
  feed_.SetAxis(kJoystickSource, kHorizontalAxis, v.x);
  feed_.SetAxis(kJoystickSource, kVerticalAxis, v.y);
  const Canvas* root = Canvas::RootOf(*stick);
  const float scale = root != nullptr ? root->ScaleFactor(screen) : 1.0f;
  // The offset is converted from screen pixels to canvas units: at full deflection, radius 50
  // under a scale of 2 moves the knob 25.
  knob_ = v * (radius / scale);
  knobDirty_ = true;
}

// Recomputes both sums from the pointers still stored instead of adjusting a running total. Two
// fingers on the same control sum to 2 and are clamped to 1, and with no driving pointer left both
// axes become 0.
void PointerRouter::FeedDashboard() {
  float horizontal = 0;
  float vertical = 0;
  for (const auto& [id, ptr] : pointers_) {
    if (ptr.kind != Kind::Drive) continue;
    const std::optional<DrivingInput> input = DrivingInputOf(ptr.role);
    if (!input) continue;
    (std::string_view(input->axis) == kHorizontalAxis ? horizontal : vertical) += input->value;
  }
  feed_.SetAxis(kDashboardSource, kHorizontalAxis, std::clamp(horizontal, -1.0f, 1.0f));
  feed_.SetAxis(kDashboardSource, kVerticalAxis, std::clamp(vertical, -1.0f, 1.0f));
}

void PointerRouter::Down(int64_t id, Vec2 p, World& world, Vec2 screen) {
  Pointer ptr;
  // An empty std::function throws when called, so the callback is tested first. The pointer is
  // stored even though it works nothing, because its Up has to find it to close the cover.
  if (cover_.shown && cover_.shown()) {
    ptr.kind = Kind::CoverClose;
    pointers_[id] = ptr;
    return;
  }
  const UiLayout layout = UiFrame::Of(world)->Layout(screen);
  GameObject* hit = layout.HitTest(p);
  if (hit == nullptr) {
    GameObject* stick = Shown(world, ControlRole::Joystick);
    if (stick != nullptr && ComponentOf<RectTransform>(*stick)->Contains(p, screen)) {
      ptr.kind = Kind::Joystick;
      ptr.object = stick->GetHandle();
      pointers_[id] = ptr;
      SetJoystick(world, p, screen);
      return;
    }
    GameObject* pad = Shown(world, ControlRole::LookPad);
    const int top = layout.TopCatcher(p);
    if (pad != nullptr && top >= 0 && layout.elements()[static_cast<size_t>(top)].object == pad) {
      ptr.kind = Kind::Look;
      ptr.object = pad->GetHandle();
      // The first Move measures from here, so touching the pad does not itself turn the view.
      ptr.last = p;
      pointers_[id] = ptr;
    }
    return;
  }
  ptr.object = hit->GetHandle();
  if (Slider* slider = InteractableSlider(*hit)) {
    ptr.kind = Kind::Slider;
    pointers_[id] = ptr;
    // The slider jumps to the pressed point at once, without waiting for a Move.
    slider->SetValue(slider->ValueAtPoint(p, screen));
    return;
  }
  ptr.kind = Kind::Press;
  const OnScreenControl* control = ComponentOf<OnScreenControl>(*hit);
  const Button* button = ComponentOf<Button>(*hit);
  // A control that is not live stays a plain press: it holds no input, but its release is still
  // hit-tested for a click.
  const bool live = control != nullptr && control->IsShown() && button != nullptr && button->IsInteractable();
  if (live && control->role == ControlRole::InputButton && IsInputButtonName(control->input)) {
    ptr.kind = Kind::InputButton;
    ptr.button = control->input;
    // The name is copied into the pointer, so Up lets go of the same button even if the control's
    // input changes meanwhile.
    feed_.HoldButton(ptr.button);
  } else if (live && DrivingInputOf(control->role)) {
    ptr.kind = Kind::Drive;
    ptr.role = control->role;
  }
  pointers_[id] = ptr;
  // Must follow the store above, since the sums are taken over pointers_.
  if (ptr.kind == Kind::Drive) FeedDashboard();
}

void PointerRouter::Move(int64_t id, Vec2 p, World& world, Vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& ptr = it->second;
  switch (ptr.kind) {
    case Kind::Joystick: SetJoystick(world, p, screen); break;
    case Kind::Look:
      // While the pad is hidden (the hub took the controls away) the drag turns nothing.
      if (Shown(world, ControlRole::LookPad) != nullptr) feed_.AddLook((p.x - ptr.last.x) / std::max(1.0f, screen.y));
      // Updated even while the pad is hidden; otherwise the whole hidden movement would turn the
      // player in one jump when it returns.
      ptr.last = p;
      break;
    case Kind::Slider:
      // Looked up again on each move, as the slider may have gone or stopped being interactable
      // since the press.
      if (GameObject* o = Resolve(ptr.object)) {
        if (Slider* slider = InteractableSlider(*o)) slider->SetValue(slider->ValueAtPoint(p, screen));
      }
      break;
    default: break;
  }
}

void PointerRouter::Up(int64_t id, Vec2 p, World& world, Vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before acting, so FeedDashboard sums only the remaining fingers and the
  // cover's close callback runs with this pointer already gone.
  const Pointer ptr = it->second;
  pointers_.erase(it);
  switch (ptr.kind) {
    case Kind::CoverClose:
      if (cover_.close) cover_.close();
      break;
    case Kind::Joystick:
      feed_.SetAxis(kJoystickSource, kHorizontalAxis, 0);
      feed_.SetAxis(kJoystickSource, kVerticalAxis, 0);
      knob_ = {};
      knobDirty_ = true;
      break;
    case Kind::Drive:
      FeedDashboard();
      break;
    case Kind::InputButton:
      feed_.LetButton(ptr.button);
      // An input button is an ordinary button too: after its hold ends, it is clicked if the
      // pointer is still over it.
      [[fallthrough]];
    case Kind::Press: {
      GameObject* hit = UiFrame::Of(world)->Layout(screen).HitTest(p);
      // The layout is taken afresh at release, so an element that moved away or got covered during
      // the press is not clicked.
      if (hit != nullptr && hit->GetHandle() == ptr.object) Input::Click(ptr.object);
      break;
    }
    case Kind::Look:
    case Kind::Slider:
    case Kind::None: break;
  }
}

void PointerRouter::Hover(Vec2 p, World& world, Vec2 screen) {
  GameObject* hit = UiFrame::Of(world)->Layout(screen).HitTest(p);
  hovered_ = hit != nullptr ? hit->GetHandle() : Handle{};
}

void PointerRouter::BeforeFrame(World& world) {
  // The knob is written only after a change, so nothing overrides its position while the stick is
  // idle.
  if (!knobDirty_) return;
  knobDirty_ = false;
  if (OnScreenControl* stick = OnScreenControl::FindShown(world, ControlRole::Joystick)) {
    if (RectTransform* knob = stick->knob.Get()) knob->anchoredPosition = knob_;
  }
}

void PointerRouter::ReleaseAll() {
  for (auto& [id, ptr] : pointers_) {
    // The feed counts holders, so each input button pointer must give back its own hold before the
    // pointers are cleared. No click is sent for a dropped pointer.
    if (ptr.kind == Kind::InputButton) feed_.LetButton(ptr.button);
  }
  pointers_.clear();
  feed_.ClearSource(kJoystickSource);
  feed_.ClearSource(kDashboardSource);
  knob_ = {};
  knobDirty_ = true;
}

std::set<Handle> PointerRouter::PressedObjects() const {
  std::set<Handle> out;
  for (const auto& [id, ptr] : pointers_) {
    // Joystick, look and slider pointers are left out, and two fingers on one element yield a
    // single entry.
    if (ptr.kind == Kind::Press || ptr.kind == Kind::InputButton || ptr.kind == Kind::Drive) out.insert(ptr.object);
  }
  return out;
}

}  // namespace platform
