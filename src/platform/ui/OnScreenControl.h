// What an on-screen control is for, declared in the content on the control's node, so that
// the front ends and the autopilot find the joystick, the look pad and the buttons a key
// stands for by what they do, never by what the node happens to be called:
//
//   [node.OnScreenControl]
//   role = "inputButton"
//   input = "Jump"
//
// Roles:
//   joystick     dragging on it sets the axes "Horizontal" and "Vertical"; its `knob`
//                follows the finger;
//   lookPad      a drag that starts on it turns the player ("LookX");
//   inputButton  held while a pointer is down on it, it holds the named button `input`
//                ("Jump", "Fire1", "Sprint", "Sprint1", "Eating");
//   action       the action a step offers (the action key clicks it);
//   getIn, getOut, siren
//                the car's controls (the action key clicks them, after the action);
//   steerLeft, steerRight, accelerate, brake
//                the dashboard's driving controls: while a pointer is down on one it
//                holds its axis ("Horizontal" -1 / +1, "Vertical" +1 / -1, braking and
//                then reversing); several held at once add up (steering and accelerating
//                with two fingers; both steering controls cancel out);
//   nextLine     the dialogue's next line (the confirm key clicks it first);
//   confirm      a box's OK (the confirm key, after the next line);
//   skip         a box's skip (the confirm key, last);
//   pause        the pause button;
//   keypadKey    a key of an on-screen keypad; its `input` names the key: a digit "0" to
//                "9", "Delete", "Enter" or "Cancel" (the keyboard's digits, Backspace,
//                Enter and Escape press it while it is shown and a tap would reach it).
// An unknown role is a load error at the role's place; an input button without a known
// input, or an input on another role, is logged with the object's name when it starts. The
// car's getIn and getOut buttons are bound by the content that shows them (to CarEnter, and
// to CarExit with a drop point); one that comes on screen calling nothing is logged, as the
// player would be stuck in front of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace platform {

enum class ControlRole {
  Unset,
  Joystick,
  LookPad,
  InputButton,
  Action,
  GetIn,
  GetOut,
  Siren,
  SteerLeft,
  SteerRight,
  Accelerate,
  Brake,
  NextLine,
  Confirm,
  Skip,
  Pause,
  KeypadKey,
};

// The content's name of a role ("inputButton"), and back; nothing for an unknown name.
std::string_view ControlRoleName(ControlRole role);
std::optional<ControlRole> ParseControlRole(std::string_view name);
// The names of every role, comma separated (for messages).
std::string ControlRoleNames();

// What a driving control holds: an axis and its value while held.
struct DrivingInput {
  const char* axis;
  float value;
};
// The input of a driving role (steerLeft, steerRight, accelerate, brake); nothing for
// another role.
std::optional<DrivingInput> DrivingInputOf(ControlRole role);

// The named buttons an input button may hold.
bool IsInputButtonName(std::string_view name);
// The keys a keypad key may be: "0" to "9", "Delete", "Enter", "Cancel".
bool IsKeypadKeyName(std::string_view name);

class OnScreenControl final : public Component {
  GAME_COMPONENT(OnScreenControl)
  ControlRole role = ControlRole::Unset;
  // For an input button: the named button it holds; for a keypad key: which key it is.
  std::string input;
  // For the joystick: the knob moved with the drag (optional).
  Ref<RectTransform> knob;

  // Shown: enabled, on an active object, under an enabled root canvas (a control whose
  // canvas is switched off is not on screen, so it does nothing).
  bool IsShown() const;

  // The control of `role` on `object`, or nullptr.
  static OnScreenControl* Of(const GameObject& object, ControlRole role);
  // The role of the control on `object` (Unset without one).
  static ControlRole RoleOf(const GameObject& object);
  // The first shown control of `role` with a RectTransform, in creation order, or nullptr.
  static OnScreenControl* FindShown(const World& world, ControlRole role);
  // The first shown control that takes clicks now, trying the roles in the order given
  // (within a role, in creation order), or nullptr.
  static OnScreenControl* FindClickable(const World& world, const std::vector<ControlRole>& roles);
  // The first shown keypad key named `key` (creation order) that a tap at its centre would
  // click now on a screen of `screenSize` pixels: interactable and not covered by anything
  // drawn over it; nullptr when there is none.
  static OnScreenControl* FindKeypadKey(World& world, std::string_view key, Vec2 screenSize);
  // Every shown keypad key a tap at its centre would click now, in creation order.
  static std::vector<OnScreenControl*> ReachableKeypadKeys(World& world, Vec2 screenSize);
  // Picking keypad keys one step at a time (a pad's D-pad): from the key on `from`, the
  // nearest reachable key that lies in `direction` (a unit step on the screen, y up), or the
  // same key when none lies that way; from anything else, the top-left key. nullptr when no
  // keypad key is reachable.
  static OnScreenControl* NextKeypadKey(World& world, const GameObject* from, Vec2 direction, Vec2 screenSize);

  // Logs a control without a role, an input button without a known input, and an input on
  // another role (at Start: a control made at run time gets its fields first).
  void Start() override;
  // Logs a getIn or getOut button shown with nothing bound to its click.
  void OnEnable() override;
};

}  // namespace platform
