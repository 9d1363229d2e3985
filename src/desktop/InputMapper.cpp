/*
 * Turns SDL events into the game's input. Keys and pad buttons are looked up in one table, whose
 * targets become held buttons, keys and axes in the feed, clicks on on-screen controls, or a
 * command handed back to the caller; the help text is made from the same table. Mouse and touch
 * skip the table and go to the pointer router in UI coordinates. The sets of keys and pad buttons
 * now down filter out repeated presses and unmatched releases, and the axes are summed from them,
 * so they have to be updated before a press is carried out.
 */
#include "desktop/InputMapper.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/ui/Ui.h"

using platform::ControlRole;
using platform::Vec2;

namespace desktop {

namespace {

using platform::kHorizontalAxis;
using platform::kLookAxis;
using platform::kVerticalAxis;

// Each helper fills the fields of one kind of target by position: axis, value, button, key,
// clicks, command, keypad. The rest stay null, empty or None, which is how the code that carries a
// target out knows to skip them, so a change in the field order has to be made here too.
Target Axis(const char* axis, float value) { return Target{axis, value, nullptr, nullptr, {}, Command::None}; }
Target Button(const char* button) { return Target{nullptr, 0, button, nullptr, {}, Command::None}; }
Target Key(const char* key) { return Target{nullptr, 0, nullptr, key, {}, Command::None}; }
Target Clicks(std::vector<ControlRole> roles) { return Target{nullptr, 0, nullptr, nullptr, std::move(roles), Command::None}; }
Target Do(Command c) { return Target{nullptr, 0, nullptr, nullptr, {}, c}; }
Target Keypad(const char* key) { return Target{nullptr, 0, nullptr, nullptr, {}, Command::None, key}; }

// The on-screen controls a key stands for, by role, in the order they are tried.
const std::vector<ControlRole> kActionRoles{ControlRole::Action, ControlRole::GetIn, ControlRole::GetOut,
                                            ControlRole::Siren};
// The pointers' line of the help (they are not in the table).
constexpr const char* kPointerHelp = "Mouse / touch\tOn-screen controls; drag right to turn";

const std::vector<ControlRole> kConfirmRoles{ControlRole::NextLine, ControlRole::Confirm, ControlRole::Skip};

// Enter: the dialogue and the boxes first, then a shown keypad's Enter.
Target ConfirmOrKeypad() {
  // One target with both fields, not two targets: Apply stops after a click on a control, so a
  // single press cannot also reach the keypad.
  Target t = Clicks(kConfirmRoles);
  t.keypad = "Enter";
  return t;
}
// Escape: a shown keypad's Cancel, else the back key.
Target BackOrKeypad() {
  // Apply tries the keypad before it holds the key, so a press that lands on Cancel does not also
  // go back.
  Target t = Key("Escape");
  t.keypad = "Cancel";
  return t;
}

platform::InputField* FocusedField(platform::World& world) {
  for (platform::InputField* f : world.FindObjectsOfType<platform::InputField>()) {
    if (f->isFocused()) return f;
  }
  return nullptr;
}

// The digit keys of the top row and of the numeric keypad, each pressing the keypad's key
// of its digit. Only the first row carries the labels, so the help shows one line for all.
std::vector<ControlRow> DigitRows() {
  constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  constexpr SDL_Scancode kTop[] = {SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                   SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9};
  constexpr SDL_Scancode kPad[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                   SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                   SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
  std::vector<ControlRow> rows;
  // All ten rows share their help text and stand next to each other, so HelpLines merges them.
  // They name no pad button; the last text only tells the help how a pad reaches the digits.
  for (size_t d = 0; d < 10; ++d) {
    const bool first = d == 0;
    rows.push_back({{{kTop[d], first ? "0-9" : ""}, {kPad[d], first ? "Keypad 0-9" : ""}}, {}, {Keypad(kDigits[d])},
                    "Cash machine: digits", "D-pad picks a key, pad A presses it"});
  }
  return rows;
}

// Scancodes and pad buttons are separate numberings that overlap (SDL_SCANCODE_A and
// SDL_CONTROLLER_BUTTON_BACK are both 4), so `pad` has to say which list the code belongs to.
bool Works(const ControlRow& row, bool pad, int code) {
  if (pad) {
    return std::any_of(row.pad.begin(), row.pad.end(), [code](const PadName& p) { return p.button == code; });
  }
  return std::any_of(row.keys.begin(), row.keys.end(), [code](const KeyName& k) { return k.code == code; });
}

// Skipping an empty part also skips its separator, so the unlabelled digit rows leave no gaps in
// the help.
void AppendJoined(std::string& out, const std::string& part, const char* separator) {
  if (part.empty()) return;
  if (!out.empty()) out += separator;
  out += part;
}

}  // namespace

const std::vector<ControlRow>& ControlTable() {
  // Built on the first call and kept, so the returned reference stays valid. Rows that share a
  // help text must be neighbours, since HelpLines merges only adjacent ones.
  static const std::vector<ControlRow> table = [] {
    std::vector<ControlRow> rows{
      {{{SDL_SCANCODE_W, "W"}, {SDL_SCANCODE_UP, "Up"}}, {{SDL_CONTROLLER_BUTTON_DPAD_UP, "D-pad"}},
       {Axis(kVerticalAxis, 1)}, "Walk forward, back", "left stick"},
      {{{SDL_SCANCODE_S, "S"}, {SDL_SCANCODE_DOWN, "Down"}}, {{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "D-pad"}},
       {Axis(kVerticalAxis, -1)}, "Walk forward, back", "left stick"},
      {{{SDL_SCANCODE_A, "A"}}, {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "D-pad"}}, {Axis(kHorizontalAxis, -1)},
       "Step sideways", "left stick"},
      {{{SDL_SCANCODE_D, "D"}}, {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "D-pad"}}, {Axis(kHorizontalAxis, 1)},
       "Step sideways", "left stick"},
      {{{SDL_SCANCODE_LEFT, "Left"}}, {}, {Axis(kLookAxis, -1)}, "Turn", "right stick"},
      {{{SDL_SCANCODE_RIGHT, "Right"}}, {}, {Axis(kLookAxis, 1)}, "Turn", "right stick"},
      {{{SDL_SCANCODE_SPACE, "Space"}}, {{SDL_CONTROLLER_BUTTON_A, "pad A"}}, {Button("Jump")}, "Jump"},
      {{{SDL_SCANCODE_LSHIFT, "Left Shift"}}, {{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad LB"}},
       {Button("Sprint"), Key("LeftShift")}, "Sprint"},
      {{{SDL_SCANCODE_R, "R"}}, {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad RB"}}, {Button("Sprint1")}, "Second sprint"},
      {{{SDL_SCANCODE_F, "F"}}, {{SDL_CONTROLLER_BUTTON_B, "pad B"}}, {Button("Fire1")}, "Attack"},
      {{{SDL_SCANCODE_Q, "Q"}}, {{SDL_CONTROLLER_BUTTON_Y, "pad Y"}}, {Button("Eating")}, "Eat"},
      {{{SDL_SCANCODE_E, "E"}}, {{SDL_CONTROLLER_BUTTON_X, "pad X"}}, {Clicks(kActionRoles)}, "Action button, car"},
      {{{SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_KP_ENTER, "Keypad Enter"}},
       {{SDL_CONTROLLER_BUTTON_START, "pad Start"}}, {ConfirmOrKeypad()}, "Next line, OK, machine's Enter"},
      {{{SDL_SCANCODE_ESCAPE, "Escape"}}, {{SDL_CONTROLLER_BUTTON_BACK, "pad Back"}}, {BackOrKeypad()},
       "Back, pause, machine's Cancel"},
      {{{SDL_SCANCODE_BACKSPACE, "Backspace"}}, {}, {Keypad("Delete")}, "Cash machine: Delete"},
      {{{SDL_SCANCODE_N, "N"}}, {}, {Key("N")}, "Level selector"},
      {{{SDL_SCANCODE_M, "M"}}, {}, {Do(Command::ToggleMute)}, "Sound on / off"},
      {{{SDL_SCANCODE_F11, "F11"}}, {}, {Do(Command::ToggleFullscreen)}, "Full screen"},
      {{{SDL_SCANCODE_F1, "F1"}}, {}, {Do(Command::ToggleHelp)}, "This help"},
    };
    // The digits come just before Backspace, the keypad's other key of its own.
    std::vector<ControlRow> digits = DigitRows();
    // Without a Backspace row this is the end, and the digits would go last.
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [](const ControlRow& r) { return Works(r, false, SDL_SCANCODE_BACKSPACE); });
    rows.insert(at, digits.begin(), digits.end());
    return rows;
  }();
  return table;
}

// Makes one line for each run of rows with the same help text: keys, a tab, the help, then the
// pad's controls in brackets. The two walking rows give "W S / Up Down", a tab and "Walk forward,
// back (D-pad, left stick)".
std::vector<std::string> HelpLines() {
  const std::vector<ControlRow>& table = ControlTable();
  std::vector<std::string> lines;
  bool pointersSaid = false;
  for (size_t begin = 0; begin < table.size();) {
    size_t end = begin + 1;
    while (end < table.size() && std::string_view(table[end].help) == table[begin].help) ++end;
    // The pointers come before the window's own keys.
    const bool windowKeys = std::any_of(table[begin].targets.begin(), table[begin].targets.end(),
                                        [](const Target& t) { return t.command != Command::None; });
    if (windowKeys && !pointersSaid) {
      lines.push_back(kPointerHelp);
      pointersSaid = true;
    }
    // Keys in columns: "W S / Up Down" for the rows {W, Up} and {S, Down}.
    std::string keys;
    for (size_t column = 0;; ++column) {
      std::string names;
      for (size_t r = begin; r < end; ++r) {
        if (column < table[r].keys.size()) AppendJoined(names, table[r].keys[column].label, " ");
      }
      // The first column in which no row has a label ends the keys, so labels must fill a row's
      // columns from the left.
      if (names.empty()) break;
      AppendJoined(keys, names, " / ");
    }
    std::vector<std::string> others;
    for (size_t r = begin; r < end; ++r) {
      for (const PadName& p : table[r].pad) others.push_back(p.label);
      if (table[r].stick != nullptr) others.push_back(table[r].stick);
    }
    std::string devices;
    for (size_t i = 0; i < others.size(); ++i) {
      // Keeps only the first mention: the search covers the entries before i and returns its end
      // when none matches. "D-pad, left stick, D-pad, left stick" from the two walking rows
      // becomes "D-pad, left stick".
      if (std::find(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(i), others[i]) ==
          others.begin() + static_cast<std::ptrdiff_t>(i)) {
        AppendJoined(devices, others[i], ", ");
      }
    }
    lines.push_back(keys + "\t" + table[begin].help + (devices.empty() ? "" : " (" + devices + ")"));
    begin = end;
  }
  // Covers a table without window commands, where the loop never meets the place for this line.
  if (!pointersSaid) lines.push_back(kPointerHelp);
  return lines;
}

InputMapper::InputMapper() {
  // Both callbacks look up AdNetworks::Current() when they run, so they use whichever instance is
  // current at that time.
  router_.SetCover({[] { return platform::AdNetworks::Current().fullScreenAd().has_value(); },
                    [] { platform::AdNetworks::Current().CloseTopAd(); }});
}

// Scales window coordinates to drawable pixels and turns y to point up. With an 800x600 window and
// a 1600x1200 drawable, (100, 50) becomes (200, 1100). A window size of zero scales by 1 and so
// avoids the division.
Vec2 InputMapper::ToUi(float x, float y, const PointerSpace& space) {
  float sx = space.window.x > 0 ? space.drawable.x / space.window.x : 1.0f;
  float sy = space.window.y > 0 ? space.drawable.y / space.window.y : 1.0f;
  return {x * sx, space.drawable.y - y * sy};
}

// Carries out one target for a press or a release; axes and commands are left to Press. A press
// tries the on-screen controls, then the keypad, then holds the key, and stops at the first
// control it finds. A release only lets the button and the key go.
void InputMapper::Apply(const Target& t, bool down, platform::World& world, Vec2 screen) {
  // Stands before the early returns, so a target's button follows both edges whatever a click
  // does.
  if (t.button != nullptr) down ? feed_.HoldButton(t.button) : feed_.LetButton(t.button);
  if (down && !t.clicks.empty()) {
    if (platform::OnScreenControl* c = platform::OnScreenControl::FindClickable(world, t.clicks)) {
      platform::Input::Click(c->gameObject().GetHandle());
      return;
    }
  }
  if (down && t.keypad != nullptr) {
    if (platform::OnScreenControl* c = platform::OnScreenControl::FindKeypadKey(world, t.keypad, screen)) {
      platform::Input::Click(c->gameObject().GetHandle());
      return;
    }
  }
  // A key the keypad took was never held: letting it go is then nothing.
  if (t.key != nullptr) down ? feed_.HoldKey(t.key) : feed_.LetKey(t.key);
}

// Recomputes a device's axes from everything it holds down, so letting go of one key leaves the
// others' share intact. Opposite keys cancel: W with S gives 1 - 1 = 0. Keys and D-pad write to
// separate sources and do not overwrite each other.
void InputMapper::SumAxes(bool pad) {
  const std::string source = pad ? "dpad" : "keys";
  // The sums below hold only axes that something still drives; an axis just let go would otherwise
  // keep its old value.
  feed_.ClearSource(source);
  std::map<std::string, float> sums;
  for (const ControlRow& row : ControlTable()) {
    auto apply = [&] {
      for (const Target& t : row.targets) {
        // Clamped at each step, so W and Up together count as 1, and adding S brings the axis to
        // 0.
        if (t.axis != nullptr) sums[t.axis] = std::clamp(sums[t.axis] + t.value, -1.0f, 1.0f);
      }
    };
    if (pad) {
      for (const PadName& p : row.pad) {
        if (padDown_.count(p.button) != 0) apply();
      }
    } else {
      for (const KeyName& k : row.keys) {
        if (keysDown_.count(k.code) != 0) apply();
      }
    }
  }
  for (const auto& [axis, value] : sums) feed_.SetAxis(source, axis, value);
}

// The key the pad last picked, or an empty handle if it is gone or no longer among the reachable
// keys. The pick can outlast its keypad, so it is checked again at each use.
platform::Handle InputMapper::PickedKey(platform::World& world, Vec2 screen) const {
  platform::GameObject* picked = padKey_.Get();
  if (picked == nullptr) return {};
  for (const platform::OnScreenControl* key : platform::OnScreenControl::ReachableKeypadKeys(world, screen)) {
    if (&key->gameObject() == picked) return picked->GetHandle();
  }
  return {};
}

// Offers a pad press to a shown keypad: the D-pad moves the pick, A clicks it. True means the
// press is used up and must not reach the table; false lets the button do its normal work.
bool InputMapper::PadOnKeypad(SDL_GameControllerButton button, platform::World& world, Vec2 screen) {
  Vec2 direction;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: direction = {0, 1}; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: direction = {0, -1}; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: direction = {-1, 0}; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: direction = {1, 0}; break;
    case SDL_CONTROLLER_BUTTON_A: {
      const platform::Handle picked = PickedKey(world, screen);
      // With a keypad up but nothing picked, A is still used up, so it does not make the player
      // jump.
      if (!picked) return !platform::OnScreenControl::ReachableKeypadKeys(world, screen).empty();
      platform::Input::Click(picked);
      return true;
    }
    default: return false;
  }
  const platform::Handle picked = PickedKey(world, screen);
  platform::OnScreenControl* next =
      platform::OnScreenControl::NextKeypadKey(world, picked ? padKey_.Get() : nullptr, direction, screen);
  if (next == nullptr) return false;
  padKey_ = &next->gameObject();
  return true;
}

// Runs the targets of every row that names the code, on press and release alike. Commands count on
// the press only, so a toggle flips once. The caller must have updated the set of held keys or
// buttons already, because SumAxes reads it.
Command InputMapper::Press(bool pad, int code, bool down, platform::World& world, Vec2 screen) {
  Command command = Command::None;
  bool axes = false;
  for (const ControlRow& row : ControlTable()) {
    if (!Works(row, pad, code)) continue;
    for (const Target& t : row.targets) {
      if (t.command != Command::None && down) command = t.command;
      if (t.axis != nullptr) axes = true;
      Apply(t, down, world, screen);
    }
  }
  if (axes) SumAxes(pad);
  return command;
}

Command InputMapper::Handle(const SDL_Event& e, platform::World& world, const PointerSpace& space) {
  const Vec2 screen = space.drawable;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Scancode sc = e.key.keysym.scancode;
      // Auto-repeat is dropped before the text field is served, so holding Backspace deletes one
      // character.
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
        // Escape, F1 and F11 keep their table meaning while typing; other presses stop here, and
        // their characters arrive as SDL_TEXTINPUT. Releases are let through, so a key held since
        // before the field got its focus is still let go.
        if (sc != SDL_SCANCODE_ESCAPE && sc != SDL_SCANCODE_F1 && sc != SDL_SCANCODE_F11) return Command::None;
      }
      // A press already recorded, or a release whose press was never recorded (such as one that
      // went to a text field), ends here.
      if (down ? !keysDown_.insert(sc).second : keysDown_.erase(sc) == 0) return Command::None;
      return Press(false, sc, down, world, screen);
    }
    case SDL_TEXTINPUT: {
      if (platform::InputField* field = FocusedField(world)) {
        for (const char* c = e.text.text; *c != '\0'; ++c) field->AppendCharacter(*c);
      }
      return Command::None;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends button and axis events only for opened controllers. In this event `which` is the
      // device index that the open call expects.
      SDL_GameControllerOpen(e.cdevice.which);
      return Command::None;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      // A press the keypad took was never held: letting it go is then nothing.
      if (down && padDown_.count(b) == 0 && PadOnKeypad(b, world, screen)) return Command::None;
      if (down ? !padDown_.insert(b).second : padDown_.erase(b) == 0) return Command::None;
      // The result can be dropped, as no row with a pad button carries a command.
      Press(true, b, down, world, screen);
      return Command::None;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      // The raw range reaches -32768, which would come out slightly below -1.
      v = std::clamp(v, -1.0f, 1.0f);
      float mag = std::fabs(v);
      // Rescales what lies beyond the dead zone so that the axis starts from 0 at its edge and
      // still reaches 1. With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5; copysign
      // restores the direction.
      v = mag < kStickDeadZone ? 0.0f : std::copysign((mag - kStickDeadZone) / (1 - kStickDeadZone), v);
      // The sticks have a source of their own, so SumAxes does not clear them when a D-pad button
      // changes.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) feed_.SetAxis("pad", kHorizontalAxis, v);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) feed_.SetAxis("pad", kVerticalAxis, -v);  // SDL's y points down
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) feed_.SetAxis("pad", kLookAxis, v);
      return Command::None;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse events under this id; taking them would count each touch
      // twice, since the finger events are handled below.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Command::None;
      const Vec2 p = ToUi(static_cast<float>(e.button.x), static_cast<float>(e.button.y), space);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        router_.Down(-1, p, world, screen);
      } else {
        router_.Up(-1, p, world, screen);
      }
      return Command::None;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Command::None;
      const Vec2 p = ToUi(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), space);
      router_.Hover(p, world, screen);
      router_.Move(-1, p, world, screen);
      return Command::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions run from 0 to 1 with y down: (0.25, 0.25) on a 1600x1200 drawable becomes
      // (400, 900).
      const Vec2 p{e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y};
      const auto id = static_cast<int64_t>(e.tfinger.fingerId) + 1;  // the mouse is -1
      if (e.type == SDL_FINGERDOWN) router_.Down(id, p, world, screen);
      if (e.type == SDL_FINGERMOTION) router_.Move(id, p, world, screen);
      if (e.type == SDL_FINGERUP) router_.Up(id, p, world, screen);
      return Command::None;
    }
    case SDL_QUIT: return Command::Quit;
    default: return Command::None;
  }
}

void InputMapper::BeforeFrame(platform::World& world) {
  router_.BeforeFrame(world);
  feed_.BeforeFrame();
}

// With the sets emptied, the late release of a key held until now is ignored, and its auto-repeat
// does not press it again; it works after a fresh press. The pad's keypad pick may stay, as
// PickedKey checks it.
void InputMapper::ReleaseAll() {
  router_.ReleaseAll();
  keysDown_.clear();
  padDown_.clear();
  feed_.ReleaseAll();
}

}  // namespace desktop
