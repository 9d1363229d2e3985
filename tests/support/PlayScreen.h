// A small play screen for pointer and device tests, on a 1280 x 720 canvas: a joystick
// (centre (170, 170), radius 120) with its knob, an input button holding "Jump" at
// (1170, 120), and a plain button at (640, 600); with AddLookPad, the look pad on the right
// half of the screen, on a canvas drawn beneath the others (the jump button lies over it),
// and a panel that takes no clicks over its top right corner; with AddDashboard, a canvas
// of its own with the four driving controls in a row at height 400: steer left (100),
// steer right (260), brake (1020) and accelerate (1180), each 140 x 140. The objects' names say
// nothing of what they are: the controls are known by their OnScreenControl roles.
#pragma once

#include "platform/ui/OnScreenControl.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace testing_support {

class PlayScreen {
 public:
  static constexpr platform::Vec2 kScreen{1280, 720};

  explicit PlayScreen(TestWorld& w) : w_(w) {
    platform::Input::Reset();
    platform::GameObject& root = w.Make("screen");
    root.AddComponent<platform::Canvas>();
    canvas = &root;
    joystick = &Element("left thumb", root, {170, 170}, {240, 240}, false);
    knob = &Element("dot", *joystick, {120, 120}, {100, 100}, false);
    knob->GetComponent<platform::RectTransform>()->anchorMin = {0.5f, 0.5f};
    knob->GetComponent<platform::RectTransform>()->anchorMax = {0.5f, 0.5f};
    knob->GetComponent<platform::RectTransform>()->anchoredPosition = {0, 0};
    Control(*joystick, platform::ControlRole::Joystick)->knob = knob->GetComponent<platform::RectTransform>();
    jump = &Element("right thumb", root, {1170, 120}, {110, 110}, true);
    Control(*jump, platform::ControlRole::InputButton, "Jump");
    pause = &Element("top button", root, {640, 600}, {100, 60}, true);
    w.Frames(1);
  }

  void AddLookPad() {
    Element("box", *canvas, {1100, 600}, {200, 100}, false);
    platform::GameObject& below = w_.Make("under");
    below.AddComponent<platform::Canvas>()->sortingOrder = -1;
    pad = &Element("right half", below, {960, 360}, {640, 720}, false);
    Control(*pad, platform::ControlRole::LookPad);
    w_.Frames(1);
  }

  void AddDashboard() {
    platform::GameObject& car = w_.Make("car screen");
    car.AddComponent<platform::Canvas>()->sortingOrder = 1;
    dashboard = &car;
    const struct {
      platform::ControlRole role;
      float x;
      platform::GameObject** out;
    } controls[] = {{platform::ControlRole::SteerLeft, 100, &steerLeft},
                    {platform::ControlRole::SteerRight, 260, &steerRight},
                    {platform::ControlRole::Brake, 1020, &brake},
                    {platform::ControlRole::Accelerate, 1180, &accelerate}};
    for (const auto& c : controls) {
      *c.out = &Element("dash", car, {c.x, 400}, {140, 140}, true);
      Control(**c.out, c.role);
    }
    w_.Frames(1);
  }

  // An element with an image, laid out from the bottom-left corner; with a button if asked.
  platform::GameObject& Element(const char* name, platform::GameObject& parent, platform::Vec2 at, platform::Vec2 size,
                                bool button) {
    platform::GameObject& o = w_.Make(name, &parent);
    auto* rt = o.AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    o.AddComponent<platform::Image>();
    if (button) o.AddComponent<platform::Button>();
    return o;
  }
  static platform::OnScreenControl* Control(platform::GameObject& o, platform::ControlRole role,
                                            const char* input = "") {
    auto* control = o.AddComponent<platform::OnScreenControl>();
    control->role = role;
    control->input = input;
    return control;
  }
  static int Clicks(const platform::GameObject* o) { return o->GetComponent<platform::Button>()->clickCount(); }
  platform::Vec2 KnobAt() const { return knob->GetComponent<platform::RectTransform>()->anchoredPosition; }

  platform::GameObject* canvas = nullptr;
  platform::GameObject* joystick = nullptr;
  platform::GameObject* knob = nullptr;
  platform::GameObject* jump = nullptr;
  platform::GameObject* pause = nullptr;
  platform::GameObject* pad = nullptr;
  platform::GameObject* dashboard = nullptr;
  platform::GameObject* steerLeft = nullptr;
  platform::GameObject* steerRight = nullptr;
  platform::GameObject* brake = nullptr;
  platform::GameObject* accelerate = nullptr;

 private:
  TestWorld& w_;
};

}  // namespace testing_support
