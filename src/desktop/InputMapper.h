// Turns the desktop's devices into the game's input: the keyboard, the mouse, touch and
// game pads all feed the same named axes ("Horizontal", "Vertical", "LookX"), buttons
// ("Jump", "Fire1", "Sprint", "Sprint1", "Eating"), keys ("Escape", "N", "LeftShift") and UI
// clicks.
//
// Pointers (the mouse and each finger) work the on-screen controls through the runtime's
// own hit-test (UiHitTest), so a click lands where a player's tap would:
//   - the on-screen joystick (the object named "Joystick"): dragging sets the axes and moves
//     its knob;
//   - the look pad (the object named "TrackPad"): a pointer pressed on it, where nothing
//     drawn over it catches the pointer, turns the player by its horizontal drag while the
//     pad is shown ("LookX": one unit per screen height dragged, summed over the pointers
//     and fed once per frame);
//   - the on-screen input buttons (named "JumpButton", "SprintButton", ...; see
//     kOnScreenButtons): held while the pointer is down on them, and clicked on release;
//   - sliders follow the pointer; any other button is clicked when the pointer is released
//     over the same element it went down on;
//   - while a full-screen ad placeholder is up, a release closes it.
// A touch arrives from SDL twice, as a finger and as a synthesised mouse event; the mouse
// copy (which == SDL_TOUCH_MOUSEID) is dropped, so a tap presses once.
//
// Several sources may hold one button (a key and a pad button): it is pressed when the
// first takes it and released when the last lets go. Axes take the strongest source. The
// look keys (Left / Right) and the pad's right stick are rates: their strongest value turns
// kLookRate units a second, fed as that rate times the last frame's real time, added to
// the pointers' drag. An axis is written only when the devices change it, so a scripted
// input or the autopilot that sets an axis keeps its value.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace desktop {

// Things the window itself does.
enum class Command { None, ToggleHelp, ToggleFullscreen, ToggleMute, Quit };

// What one device control feeds. A row with `clickNames` clicks the first of those UI
// objects that is shown and clickable (the action button, the dialogue's next line).
struct Target {
  const char* axis = nullptr;
  float value = 0;
  const char* button = nullptr;
  const char* key = nullptr;
  std::vector<std::string> clickNames;
  Command command = Command::None;
};

struct KeyRow {
  SDL_Scancode scancode;
  const char* label;  // for the help overlay
  std::vector<Target> targets;
};
struct PadRow {
  SDL_GameControllerButton button;
  const char* label;
  std::vector<Target> targets;
};
struct OnScreenButton {
  const char* objectName;
  const char* button;
};

const std::vector<KeyRow>& KeyTable();
const std::vector<PadRow>& PadTable();
const std::vector<OnScreenButton>& OnScreenButtons();
// One line per control for the help overlay: "keys\twhat they do".
std::vector<std::string> HelpLines();

// How pointer coordinates map to UI pixels: the window's size in SDL's coordinates and
// the drawable's size in pixels (they differ on high-DPI screens).
struct PointerSpace {
  platform::Vec2 window{1280, 720};
  platform::Vec2 drawable{1280, 720};
};

class InputMapper {
 public:
  // Handles one event; returns what the window should do about it.
  Command Handle(const SDL_Event& event, platform::World& world, const PointerSpace& space);
  // Before each frame: writes the axes that changed and keeps the joystick's knob in place.
  // The look rate is scaled by the last frame's real time (Time::unscaledDeltaTime).
  void BeforeFrame(platform::World& world, platform::Vec2 screen);
  // Lets go of everything held (focus lost, window minimised).
  void ReleaseAll(platform::World& world);

  // UI elements held down by a pointer, and the one under the mouse.
  std::set<platform::Handle> PressedObjects() const;
  platform::Handle hovered() const { return hovered_; }
  // The combined value the devices give an axis now (for "LookX": the keys' and the right
  // stick's rate, -1..1, without the pointers' drag).
  float AxisValue(const std::string& axis) const;

  static constexpr float kStickDeadZone = 0.2f;
  // "LookX" units a second for a held look key or a fully pushed right stick.
  static constexpr float kLookRate = 0.75f;

 private:
  enum class PointerKind { None, Joystick, Look, InputButton, Press, Slider, AdClose };
  struct Pointer {
    PointerKind kind = PointerKind::None;
    platform::Handle object;
    std::string button;
    platform::Vec2 last;  // a look drag's position at its last event
  };
  void PointerDown(int64_t id, platform::Vec2 p, platform::World& world, platform::Vec2 screen);
  void PointerMove(int64_t id, platform::Vec2 p, platform::World& world, platform::Vec2 screen);
  void PointerUp(int64_t id, platform::Vec2 p, platform::World& world, platform::Vec2 screen);
  void Apply(const Target& t, bool down, platform::World& world);
  void Hold(const std::string& button);
  void Let(const std::string& button);
  void HoldKey(const std::string& key);
  void LetKey(const std::string& key);
  void SetJoystick(platform::World& world, platform::Vec2 p, platform::Vec2 screen);
  static platform::Vec2 ToUi(float x, float y, const PointerSpace& space);

  std::map<std::string, int> buttonHolders_;
  std::map<std::string, int> keyHolders_;
  // Axis values per source: "keys", "pad", "dpad", "joystick".
  std::map<std::string, std::map<std::string, float>> axisSources_;
  std::map<std::string, float> written_;
  std::set<SDL_Scancode> keysDown_;
  std::set<SDL_GameControllerButton> padDown_;
  std::map<int64_t, Pointer> pointers_;
  float lookDrag_ = 0;  // the look pad's drag since the last frame, in look units
  platform::Vec2 knob_;
  bool knobDirty_ = false;
  platform::Handle hovered_;
};

}  // namespace desktop
