#include "desktop/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/simulated/AdNetworks.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/Ui.h"

using platform::GameObject;
using platform::Vec2;

namespace desktop {

namespace {

Target Axis(const char* axis, float value) { return Target{axis, value, nullptr, nullptr, {}, Command::None}; }
Target Button(const char* button) { return Target{nullptr, 0, button, nullptr, {}, Command::None}; }
Target Key(const char* key) { return Target{nullptr, 0, nullptr, key, {}, Command::None}; }
Target Clicks(std::vector<std::string> names) { return Target{nullptr, 0, nullptr, nullptr, std::move(names), Command::None}; }
Target Do(Command c) { return Target{nullptr, 0, nullptr, nullptr, {}, c}; }

// The on-screen buttons a key stands for, by the names the play screen gives them.
const std::vector<std::string> kActionButtons{"ActionButton", "CarInButton", "CarOutButton", "SirenButton"};
const std::vector<std::string> kNextLineButtons{"NextLineButton", "DialogueNextButton", "OkButton", "SkipButton"};

GameObject* FindShownClickable(platform::World& world, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (GameObject* o : world.objects()) {
      if (o->name() != name || !o->activeInHierarchy()) continue;
      if (auto* b = o->GetComponent<platform::Button>(); b != nullptr && b->IsInteractable()) return o;
    }
  }
  return nullptr;
}

GameObject* Resolve(platform::Handle h) { return dynamic_cast<GameObject*>(platform::HandleTable::Get().Resolve(h)); }

GameObject* FindJoystick(platform::World& world) {
  for (GameObject* o : world.objects()) {
    if (o->name() == "Joystick" && o->activeInHierarchy() && o->GetComponent<platform::RectTransform>() != nullptr) return o;
  }
  return nullptr;
}

constexpr const char* kLookAxis = "LookX";

GameObject* FindTrackPad(platform::World& world) {
  for (GameObject* o : world.objects()) {
    if (o->name() == "TrackPad" && o->activeInHierarchy() && o->GetComponent<platform::RectTransform>() != nullptr) return o;
  }
  return nullptr;
}

template <class T>
const T* Enabled(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (auto* t = dynamic_cast<const T*>(c.get()); t != nullptr && c->enabled() && !c->IsBeingDestroyed()) return t;
  }
  return nullptr;
}

// The top-most drawn element under the point that catches the pointer, by the hit-test's
// rule (an enabled image that is a raycast target, or else a selectable, not under a group
// that lets the pointer through), whether or not it takes clicks.
GameObject* TopCatcher(platform::World& world, Vec2 p, Vec2 screen) {
  const std::vector<GameObject*> drawn = platform::UiDrawList(world);
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    GameObject& element = **it;
    const auto* rect = element.GetComponent<platform::RectTransform>();
    if (rect == nullptr || !rect->Contains(p, screen)) continue;
    const auto* image = Enabled<platform::Image>(element);
    const bool catches = image != nullptr ? image->raycastTarget : Enabled<platform::Selectable>(element) != nullptr;
    if (catches && platform::CanvasGroup::EffectiveBlocksRaycasts(element)) return &element;
  }
  return nullptr;
}

platform::InputField* FocusedField(platform::World& world) {
  for (platform::InputField* f : world.FindObjectsOfType<platform::InputField>()) {
    if (f->isFocused()) return f;
  }
  return nullptr;
}

}  // namespace

const std::vector<KeyRow>& KeyTable() {
  static const std::vector<KeyRow> table{
      {SDL_SCANCODE_W, "W / Up", {Axis("Vertical", 1)}},
      {SDL_SCANCODE_UP, "W / Up", {Axis("Vertical", 1)}},
      {SDL_SCANCODE_S, "S / Down", {Axis("Vertical", -1)}},
      {SDL_SCANCODE_DOWN, "S / Down", {Axis("Vertical", -1)}},
      {SDL_SCANCODE_A, "A", {Axis("Horizontal", -1)}},
      {SDL_SCANCODE_LEFT, "Left", {Axis(kLookAxis, -1)}},
      {SDL_SCANCODE_D, "D", {Axis("Horizontal", 1)}},
      {SDL_SCANCODE_RIGHT, "Right", {Axis(kLookAxis, 1)}},
      {SDL_SCANCODE_SPACE, "Space", {Button("Jump")}},
      {SDL_SCANCODE_LSHIFT, "Left Shift", {Button("Sprint"), Key("LeftShift")}},
      {SDL_SCANCODE_R, "R", {Button("Sprint1")}},
      {SDL_SCANCODE_F, "F", {Button("Fire1")}},
      {SDL_SCANCODE_Q, "Q", {Button("Eating")}},
      {SDL_SCANCODE_E, "E", {Clicks(kActionButtons)}},
      {SDL_SCANCODE_RETURN, "Enter", {Clicks(kNextLineButtons)}},
      {SDL_SCANCODE_KP_ENTER, "Enter", {Clicks(kNextLineButtons)}},
      {SDL_SCANCODE_ESCAPE, "Escape", {Key("Escape")}},
      {SDL_SCANCODE_N, "N", {Key("N")}},
      {SDL_SCANCODE_M, "M", {Do(Command::ToggleMute)}},
      {SDL_SCANCODE_F1, "F1", {Do(Command::ToggleHelp)}},
      {SDL_SCANCODE_F11, "F11", {Do(Command::ToggleFullscreen)}},
  };
  return table;
}

const std::vector<PadRow>& PadTable() {
  static const std::vector<PadRow> table{
      {SDL_CONTROLLER_BUTTON_A, "Pad A", {Button("Jump")}},
      {SDL_CONTROLLER_BUTTON_B, "Pad B", {Button("Fire1")}},
      {SDL_CONTROLLER_BUTTON_X, "Pad X", {Clicks(kActionButtons)}},
      {SDL_CONTROLLER_BUTTON_Y, "Pad Y", {Button("Eating")}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Pad LB", {Button("Sprint"), Key("LeftShift")}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Pad RB", {Button("Sprint1")}},
      {SDL_CONTROLLER_BUTTON_BACK, "Pad Back", {Key("Escape")}},
      {SDL_CONTROLLER_BUTTON_START, "Pad Start", {Clicks(kNextLineButtons)}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Pad D-pad", {Axis("Vertical", 1)}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Pad D-pad", {Axis("Vertical", -1)}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Pad D-pad", {Axis("Horizontal", -1)}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Pad D-pad", {Axis("Horizontal", 1)}},
  };
  return table;
}

const std::vector<OnScreenButton>& OnScreenButtons() {
  static const std::vector<OnScreenButton> table{
      {"JumpButton", "Jump"},       {"SprintButton", "Sprint"}, {"Sprint1Button", "Sprint1"},
      {"AttackButton", "Fire1"},    {"FireButton", "Fire1"},    {"EatingButton", "Eating"},
      {"EatButton", "Eating"},
  };
  return table;
}

std::vector<std::string> HelpLines() {
  return {
      "W S / Up Down\tWalk forward and back (left stick)",
      "A D\tStep sideways (left stick)",
      "Left Right\tTurn (right stick)",
      "Space\tJump (pad A)",
      "Left Shift\tSprint (pad LB)",
      "R\tSecond sprint (pad RB)",
      "F\tAttack (pad B)",
      "Q\tEat (pad Y)",
      "E\tAction button, car (pad X)",
      "Enter\tNext line, OK (pad Start)",
      "Escape\tBack, pause (pad Back)",
      "N\tLevel selector",
      "Mouse / touch\tOn-screen joystick and buttons; drag on the right half to turn",
      "M\tSound on / off",
      "F11\tFull screen",
      "F1\tThis help",
  };
}

Vec2 InputMapper::ToUi(float x, float y, const PointerSpace& space) {
  float sx = space.window.x > 0 ? space.drawable.x / space.window.x : 1.0f;
  float sy = space.window.y > 0 ? space.drawable.y / space.window.y : 1.0f;
  return {x * sx, space.drawable.y - y * sy};
}

void InputMapper::Hold(const std::string& button) {
  if (buttonHolders_[button]++ == 0) platform::Input::PressButton(button);
}

void InputMapper::Let(const std::string& button) {
  auto it = buttonHolders_.find(button);
  if (it == buttonHolders_.end() || it->second == 0) return;
  if (--it->second == 0) platform::Input::ReleaseButton(button);
}

void InputMapper::HoldKey(const std::string& key) {
  if (keyHolders_[key]++ == 0) platform::Input::PressKey(key);
}

void InputMapper::LetKey(const std::string& key) {
  auto it = keyHolders_.find(key);
  if (it == keyHolders_.end() || it->second == 0) return;
  if (--it->second == 0) platform::Input::ReleaseKey(key);
}

void InputMapper::Apply(const Target& t, bool down, platform::World& world) {
  if (t.button != nullptr) down ? Hold(t.button) : Let(t.button);
  if (t.key != nullptr) down ? HoldKey(t.key) : LetKey(t.key);
  if (!t.clickNames.empty() && down) {
    if (GameObject* o = FindShownClickable(world, t.clickNames)) platform::Input::Click(o->GetHandle());
  }
}

float InputMapper::AxisValue(const std::string& axis) const {
  float best = 0;
  for (const auto& [source, axes] : axisSources_) {
    auto it = axes.find(axis);
    if (it != axes.end() && std::fabs(it->second) > std::fabs(best)) best = it->second;
  }
  return best;
}

Command InputMapper::Handle(const SDL_Event& e, platform::World& world, const PointerSpace& space) {
  const Vec2 screen = space.drawable;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Scancode sc = e.key.keysym.scancode;
      if (down && e.key.repeat != 0) return Command::None;
      // Typing into a focused field: the keys write text, they do not play.
      if (platform::InputField* field = FocusedField(world); field != nullptr && down) {
        if (sc == SDL_SCANCODE_BACKSPACE) {
          field->DeleteLastCharacter();
          return Command::None;
        }
        if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
          field->EndEdit();
          return Command::None;
        }
        if (sc != SDL_SCANCODE_ESCAPE && sc != SDL_SCANCODE_F1 && sc != SDL_SCANCODE_F11) return Command::None;
      }
      if (down ? !keysDown_.insert(sc).second : keysDown_.erase(sc) == 0) return Command::None;
      Command command = Command::None;
      bool axes = false;
      for (const KeyRow& row : KeyTable()) {
        if (row.scancode != sc) continue;
        for (const Target& t : row.targets) {
          if (t.command != Command::None && down) command = t.command;
          if (t.axis != nullptr) axes = true;
          Apply(t, down, world);
        }
      }
      if (axes) {
        auto& keys = axisSources_["keys"];
        keys.clear();
        for (const KeyRow& row : KeyTable()) {
          if (keysDown_.count(row.scancode) == 0) continue;
          for (const Target& t : row.targets) {
            if (t.axis != nullptr) keys[t.axis] = std::clamp(keys[t.axis] + t.value, -1.0f, 1.0f);
          }
        }
      }
      return command;
    }
    case SDL_TEXTINPUT: {
      if (platform::InputField* field = FocusedField(world)) {
        for (const char* c = e.text.text; *c != '\0'; ++c) field->AppendCharacter(*c);
      }
      return Command::None;
    }
    case SDL_CONTROLLERDEVICEADDED:
      SDL_GameControllerOpen(e.cdevice.which);
      return Command::None;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      if (down ? !padDown_.insert(b).second : padDown_.erase(b) == 0) return Command::None;
      bool axes = false;
      for (const PadRow& row : PadTable()) {
        if (row.button != b) continue;
        for (const Target& t : row.targets) {
          if (t.axis != nullptr) axes = true;
          Apply(t, down, world);
        }
      }
      if (axes) {
        auto& dpad = axisSources_["dpad"];
        dpad.clear();
        for (const PadRow& row : PadTable()) {
          if (padDown_.count(row.button) == 0) continue;
          for (const Target& t : row.targets) {
            if (t.axis != nullptr) dpad[t.axis] = std::clamp(dpad[t.axis] + t.value, -1.0f, 1.0f);
          }
        }
      }
      return Command::None;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      v = std::clamp(v, -1.0f, 1.0f);
      float mag = std::fabs(v);
      v = mag < kStickDeadZone ? 0.0f : std::copysign((mag - kStickDeadZone) / (1 - kStickDeadZone), v);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axisSources_["pad"]["Horizontal"] = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axisSources_["pad"]["Vertical"] = -v;  // SDL's y points down
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) axisSources_["pad"][kLookAxis] = v;
      return Command::None;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Command::None;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        PointerDown(-1, ToUi(static_cast<float>(e.button.x), static_cast<float>(e.button.y), space), world, screen);
      } else {
        PointerUp(-1, ToUi(static_cast<float>(e.button.x), static_cast<float>(e.button.y), space), world, screen);
      }
      return Command::None;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Command::None;
      Vec2 p = ToUi(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), space);
      GameObject* hit = platform::UiHitTest(world, p, screen);
      hovered_ = hit != nullptr ? hit->GetHandle() : platform::Handle{};
      PointerMove(-1, p, world, screen);
      return Command::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      Vec2 p{e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y};
      auto id = static_cast<int64_t>(e.tfinger.fingerId) + 1;  // the mouse is -1
      if (e.type == SDL_FINGERDOWN) PointerDown(id, p, world, screen);
      if (e.type == SDL_FINGERMOTION) PointerMove(id, p, world, screen);
      if (e.type == SDL_FINGERUP) PointerUp(id, p, world, screen);
      return Command::None;
    }
    case SDL_QUIT: return Command::Quit;
    default: return Command::None;
  }
}

void InputMapper::SetJoystick(platform::World& world, Vec2 p, Vec2 screen) {
  GameObject* stick = FindJoystick(world);
  if (stick == nullptr) return;
  platform::Rect r = stick->GetComponent<platform::RectTransform>()->ScreenRect(screen);
  Vec2 d = p - r.center();
  float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
  Vec2 v{d.x / radius, d.y / radius};
  float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len > 1) v = v * (1 / len);
  axisSources_["joystick"]["Horizontal"] = v.x;
  axisSources_["joystick"]["Vertical"] = v.y;
  const platform::Canvas* root = platform::Canvas::RootOf(*stick);
  float scale = root != nullptr ? root->ScaleFactor(screen) : 1.0f;
  knob_ = v * (radius / scale);
  knobDirty_ = true;
}

void InputMapper::PointerDown(int64_t id, Vec2 p, platform::World& world, Vec2 screen) {
  Pointer ptr;
  if (platform::AdNetworks::Current().fullScreenAd()) {
    ptr.kind = PointerKind::AdClose;
    pointers_[id] = ptr;
    return;
  }
  GameObject* hit = platform::UiHitTest(world, p, screen);
  GameObject* stick = FindJoystick(world);
  if (hit == nullptr && stick != nullptr &&
      stick->GetComponent<platform::RectTransform>()->Contains(p, screen)) {
    ptr.kind = PointerKind::Joystick;
    ptr.object = stick->GetHandle();
    pointers_[id] = ptr;
    SetJoystick(world, p, screen);
    return;
  }
  if (hit == nullptr) {
    GameObject* pad = FindTrackPad(world);
    if (pad != nullptr && TopCatcher(world, p, screen) == pad) {
      ptr.kind = PointerKind::Look;
      ptr.object = pad->GetHandle();
      ptr.last = p;
      pointers_[id] = ptr;
    }
    return;
  }
  ptr.object = hit->GetHandle();
  if (auto* slider = hit->GetComponent<platform::Slider>(); slider != nullptr && slider->IsInteractable()) {
    ptr.kind = PointerKind::Slider;
    slider->SetValue(slider->ValueAtPoint(p, screen));
    pointers_[id] = ptr;
    return;
  }
  ptr.kind = PointerKind::Press;
  auto* button = hit->GetComponent<platform::Button>();
  for (const OnScreenButton& b : OnScreenButtons()) {
    if (hit->name() == b.objectName && button != nullptr && button->IsInteractable()) {
      ptr.kind = PointerKind::InputButton;
      ptr.button = b.button;
      Hold(ptr.button);
    }
  }
  pointers_[id] = ptr;
}

void InputMapper::PointerMove(int64_t id, Vec2 p, platform::World& world, Vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& ptr = it->second;
  if (ptr.kind == PointerKind::Joystick) SetJoystick(world, p, screen);
  if (ptr.kind == PointerKind::Look) {
    // While the pad is hidden (the hub took the controls away) the drag turns nothing.
    if (FindTrackPad(world) != nullptr) lookDrag_ += (p.x - ptr.last.x) / std::max(1.0f, screen.y);
    ptr.last = p;
  }
  if (ptr.kind == PointerKind::Slider) {
    if (GameObject* o = Resolve(ptr.object)) {
      if (auto* slider = o->GetComponent<platform::Slider>(); slider != nullptr && slider->IsInteractable()) {
        slider->SetValue(slider->ValueAtPoint(p, screen));
      }
    }
  }
}

void InputMapper::PointerUp(int64_t id, Vec2 p, platform::World& world, Vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer ptr = it->second;
  pointers_.erase(it);
  switch (ptr.kind) {
    case PointerKind::AdClose: platform::AdNetworks::Current().CloseTopAd(); break;
    case PointerKind::Joystick:
      axisSources_["joystick"]["Horizontal"] = 0;
      axisSources_["joystick"]["Vertical"] = 0;
      knob_ = {};
      knobDirty_ = true;
      break;
    case PointerKind::InputButton:
      Let(ptr.button);
      [[fallthrough]];
    case PointerKind::Press: {
      GameObject* hit = platform::UiHitTest(world, p, screen);
      if (hit != nullptr && hit->GetHandle() == ptr.object) platform::Input::Click(ptr.object);
      break;
    }
    case PointerKind::Look:
    case PointerKind::Slider:
    case PointerKind::None: break;
  }
}

void InputMapper::BeforeFrame(platform::World& world, Vec2 screen) {
  (void)screen;
  for (const char* axis : {"Horizontal", "Vertical"}) {
    float v = AxisValue(axis);
    auto it = written_.find(axis);
    if (it == written_.end() ? v != 0.0f : it->second != v) {
      platform::Input::SetAxis(axis, v);
      written_[axis] = v;
    }
  }
  const float look = lookDrag_ + AxisValue(kLookAxis) * kLookRate * platform::Time::unscaledDeltaTime();
  lookDrag_ = 0;
  auto it = written_.find(kLookAxis);
  if (it == written_.end() ? look != 0.0f : it->second != look) {
    platform::Input::SetAxis(kLookAxis, look);
    written_[kLookAxis] = look;
  }
  if (knobDirty_) {
    if (GameObject* stick = FindJoystick(world)) {
      if (GameObject* knob = stick->FindChild("Knob")) {
        if (auto* rt = knob->GetComponent<platform::RectTransform>()) rt->anchoredPosition = knob_;
      }
    }
    knobDirty_ = false;
  }
}

void InputMapper::ReleaseAll(platform::World& world) {
  for (auto& [id, ptr] : pointers_) {
    if (ptr.kind == PointerKind::InputButton) Let(ptr.button);
  }
  pointers_.clear();
  for (SDL_Scancode sc : std::set<SDL_Scancode>(keysDown_)) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = sc;
    Handle(e, world, {});
  }
  for (SDL_GameControllerButton b : std::set<SDL_GameControllerButton>(padDown_)) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    Handle(e, world, {});
  }
  axisSources_.clear();
  lookDrag_ = 0;
  knob_ = {};
  knobDirty_ = true;
}

std::set<platform::Handle> InputMapper::PressedObjects() const {
  std::set<platform::Handle> out;
  for (const auto& [id, ptr] : pointers_) {
    if (ptr.kind == PointerKind::Press || ptr.kind == PointerKind::InputButton) out.insert(ptr.object);
  }
  return out;
}

}  // namespace desktop
