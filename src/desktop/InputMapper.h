// Turns the desktop's devices into the game's input: the keyboard, the mouse, touch and
// game pads all feed the same named axes ("Horizontal", "Vertical", "LookX"), buttons
// ("Jump", "Fire1", "Sprint", "Sprint1", "Eating"), keys ("Escape", "N", "LeftShift") and UI
// clicks.
//
// Keys and pad buttons: one table (ControlTable) lists each control with the keys and the
// pad buttons that work it and what it feeds; the help overlay's lines come from it. A
// control that clicks (the action key, the confirm key) clicks the first shown on-screen
// control, by role (OnScreenControl), that takes clicks: the action, then the car's
// controls; the dialogue's next line, then a box's OK, then its skip.
//
// Pointers (the mouse and each finger) are handed to the runtime's PointerRouter as down /
// move / up events with an id and a position in UI pixels; it works the on-screen controls
// by the same pointer rule a player's tap meets (see platform/ui/PointerRouter.h): the
// joystick's drag sets the axes and moves its knob; a drag that starts on the shown look
// pad, where nothing drawn over it catches the pointer, turns the player ("LookX": one unit
// per screen height dragged, summed over the pointers and fed once per frame); the input
// buttons are held while the pointer is down on them, and so are the car dashboard's
// driving controls (steer left / right, accelerate, brake), which hold the driving axes,
// several fingers at once; sliders follow the pointer; any other
// button is clicked when the pointer is released over the same element it went down on;
// while a full-screen ad placeholder is up, a release closes it. A touch arrives from SDL
// twice, as a finger and as a synthesised mouse event; the mouse copy
// (which == SDL_TOUCH_MOUSEID) is dropped, so a tap presses once.
//
// A keypad on screen (OnScreenControl's keypadKey: the cash machine's): the digit keys (top
// row and numeric keypad) press its key of that digit, Backspace its Delete, Enter its Enter
// (when no dialogue line or box takes the confirm key first) and Escape its Cancel (the back
// key then does not pause). A key is pressed only while a tap at its centre would click it.
// On a pad, while a keypad is shown the D-pad picks one of its keys (the first press the
// top-left one, then the nearest that way; the window draws a frame round it) and pad A
// presses the picked key; those presses neither walk nor jump. Start and Back stay its Enter
// and Cancel.
//
// Typing: while an input field has the focus (a PIN entry), text goes into it, Backspace
// deletes, Enter ends the edit, and the keys do not play (Escape, F1 and F11 still work).
//
// Several sources may hold one button (a key and a pad button): it is pressed when the
// first takes it and released when the last lets go. Axes take the strongest source. The
// look keys (Left / Right) and the pad's right stick are rates: their strongest value turns
// kLookRate units a second, fed as that rate times the last frame's real time, added to
// the pointers' drag. An axis is written only when the devices change it, so a scripted
// input or the autopilot that sets an axis keeps its value. (platform/ui/InputFeed.h keeps
// these sums.)
#pragma once

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"
#include "platform/ui/InputFeed.h"
#include "platform/ui/OnScreenControl.h"
#include "platform/ui/PointerRouter.h"

namespace desktop {

// Things the window itself does.
enum class Command { None, ToggleHelp, ToggleFullscreen, ToggleMute, Quit };

// What one control feeds: an axis value, a named button, a key, a click on the first shown
// clickable on-screen control of `clicks` (tried in order), or a window command. `keypad`
// names a key of a shown keypad pressed when no control of `clicks` took the press; a
// press it takes does not reach `key` (Escape cancels the keypad rather than pausing).
struct Target {
  const char* axis = nullptr;
  float value = 0;
  const char* button = nullptr;
  const char* key = nullptr;
  std::vector<platform::ControlRole> clicks;
  Command command = Command::None;
  const char* keypad = nullptr;
};

struct KeyName {
  SDL_Scancode code;
  const char* label;
};
struct PadName {
  SDL_GameControllerButton button;
  const char* label;
};

// One control of the devices. Rows in a run with the same `help` share one help line.
struct ControlRow {
  std::vector<KeyName> keys;
  std::vector<PadName> pad;
  std::vector<Target> targets;
  const char* help;
  const char* stick = nullptr;  // what else on the pad does the same, for the help ("left stick")
};

const std::vector<ControlRow>& ControlTable();
// One line per control for the help overlay: "keys\twhat they do (pad and stick)".
std::vector<std::string> HelpLines();

// How pointer coordinates map to UI pixels: the window's size in SDL's coordinates and
// the drawable's size in pixels (they differ on high-DPI screens).
struct PointerSpace {
  platform::Vec2 window{1280, 720};
  platform::Vec2 drawable{1280, 720};
};

class InputMapper {
 public:
  InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Handles one event; returns what the window should do about it.
  Command Handle(const SDL_Event& event, platform::World& world, const PointerSpace& space);
  // Before each frame: writes the axes that changed and keeps the joystick's knob in place.
  // The look rate is scaled by the last frame's real time (Time::unscaledDeltaTime).
  void BeforeFrame(platform::World& world);
  // Lets go of everything held (focus lost, window minimised).
  void ReleaseAll();

  // UI elements held down by a pointer, and the one under the mouse.
  std::set<platform::Handle> PressedObjects() const { return router_.PressedObjects(); }
  platform::Handle hovered() const { return router_.hovered(); }
  // The keypad key the pad's D-pad has picked, while a tap could still press it (else none).
  platform::Handle PickedKey(platform::World& world, platform::Vec2 screen) const;
  // The combined value the devices give an axis now (for "LookX": the keys' and the right
  // stick's rate, -1..1, without the pointers' drag).
  float AxisValue(const std::string& axis) const { return feed_.AxisValue(axis); }

  static constexpr float kStickDeadZone = 0.2f;
  // "LookX" units a second for a held look key or a fully pushed right stick.
  static constexpr float kLookRate = platform::InputFeed::kLookRate;

 private:
  // A key or pad button went down or up: feeds the rows it works.
  Command Press(bool pad, int code, bool down, platform::World& world, platform::Vec2 screen);
  void Apply(const Target& t, bool down, platform::World& world, platform::Vec2 screen);
  // Sums the held keys' (or pad buttons') axis values into their source.
  void SumAxes(bool pad);
  // A pad button on a shown keypad: the D-pad picks a key, A presses it. False (the button
  // plays as usual) when no keypad key is reachable.
  bool PadOnKeypad(SDL_GameControllerButton button, platform::World& world, platform::Vec2 screen);
  static platform::Vec2 ToUi(float x, float y, const PointerSpace& space);

  platform::InputFeed feed_;
  platform::PointerRouter router_{feed_};
  std::set<SDL_Scancode> keysDown_;
  std::set<SDL_GameControllerButton> padDown_;
  platform::Ref<platform::GameObject> padKey_;  // the keypad key the D-pad picked
};

}  // namespace desktop
