/*
 * Lets input code find UI controls by declared role and checks how the content set them up. One
 * table ties role names to ControlRole values and serves reading, writing and messages alike. The
 * finders walk the world's objects in order and filter by role and visibility, then by an
 * interactable Button where a click is wanted; the keypad finders also hit-test each key's centre.
 * Start and OnEnable only log mistakes and leave the control as it is.
 */
#include "platform/ui/OnScreenControl.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Registration.h"
#include "platform/ui/InputFeed.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace {

struct NamedRole {
  std::string_view name;
  ControlRole role;
};

// Unset has no row, so no name parses to it. The array size must match the rows: a spare element
// would be an empty name paired with Unset.
constexpr std::array<NamedRole, 16> kRoles{{
    {"joystick", ControlRole::Joystick},
    {"lookPad", ControlRole::LookPad},
    {"inputButton", ControlRole::InputButton},
    {"action", ControlRole::Action},
    {"getIn", ControlRole::GetIn},
    {"getOut", ControlRole::GetOut},
    {"siren", ControlRole::Siren},
    {"steerLeft", ControlRole::SteerLeft},
    {"steerRight", ControlRole::SteerRight},
    {"accelerate", ControlRole::Accelerate},
    {"brake", ControlRole::Brake},
    {"nextLine", ControlRole::NextLine},
    {"confirm", ControlRole::Confirm},
    {"skip", ControlRole::Skip},
    {"pause", ControlRole::Pause},
    {"keypadKey", ControlRole::KeypadKey},
}};

constexpr std::array<std::string_view, 5> kInputButtons{"Jump", "Fire1", "Sprint", "Sprint1", "Eating"};
constexpr std::array<std::string_view, 3> kKeypadCommands{"Delete", "Enter", "Cancel"};

class ControlRoleCodec final : public ValueCodec {
 public:
  std::string TypeName() const override { return "on-screen control role"; }
  // On either error the destination keeps the value it had, and the error carries the place of the
  // value in the content.
  void Read(void* dst, const DataValue& value, ReadContext& ctx) const override {
    if (value.kind != DataValue::Kind::String) {
      ctx.Error(value.place, std::string("expected a control role name, found ") + DataValue::KindName(value.kind));
      return;
    }
    std::optional<ControlRole> role = ParseControlRole(value.stringValue);
    if (!role) {
      ctx.Error(value.place, "unknown on-screen control role '" + value.stringValue + "' (" + ControlRoleNames() + ")");
      return;
    }
    *static_cast<ControlRole*>(dst) = *role;
  }
  void Copy(void* dst, const void* src, const HandleRemap&) const override {
    *static_cast<ControlRole*>(dst) = *static_cast<const ControlRole*>(src);
  }
  void WriteJson(const void* src, std::string& out) const override {
    AppendJsonString(out, ControlRoleName(*static_cast<const ControlRole*>(src)));
  }
};

}  // namespace

std::string_view ControlRoleName(ControlRole role) {
  for (const NamedRole& r : kRoles) {
    if (r.role == role) return r.name;
  }
  return "";
}

std::optional<ControlRole> ParseControlRole(std::string_view name) {
  for (const NamedRole& r : kRoles) {
    if (r.name == name) return r.role;
  }
  return std::nullopt;
}

std::string ControlRoleNames() {
  std::string out;
  for (const NamedRole& r : kRoles) {
    if (!out.empty()) out += ", ";
    out += r.name;
  }
  return out;
}

std::optional<DrivingInput> DrivingInputOf(ControlRole role) {
  // The signs are what let held controls be summed per axis: SteerLeft and SteerRight together
  // give -1 + 1 = 0.
  switch (role) {
    case ControlRole::SteerLeft: return DrivingInput{kHorizontalAxis, -1.0f};
    case ControlRole::SteerRight: return DrivingInput{kHorizontalAxis, 1.0f};
    case ControlRole::Accelerate: return DrivingInput{kVerticalAxis, 1.0f};
    case ControlRole::Brake: return DrivingInput{kVerticalAxis, -1.0f};
    default: return std::nullopt;
  }
}

bool IsInputButtonName(std::string_view name) {
  for (std::string_view b : kInputButtons) {
    if (b == name) return true;
  }
  return false;
}

bool IsKeypadKeyName(std::string_view name) {
  // Exactly one character is required, so "7" passes and "10" does not.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return true;
  for (std::string_view k : kKeypadCommands) {
    if (k == name) return true;
  }
  return false;
}

// A role is read from its name; an unknown name is a load error that lists the roles.
template <>
const ValueCodec& CodecFor<ControlRole>() {
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const ControlRoleCodec codec;
  return codec;
}

bool OnScreenControl::IsShown() const {
  if (!enabled() || IsBeingDestroyed() || !gameObject().activeInHierarchy()) return false;
  // A control with no canvas above it still counts as shown; this test rejects only a root canvas
  // that is switched off.
  const Canvas* root = Canvas::RootOf(gameObject());
  return root == nullptr || root->enabled();
}

OnScreenControl* OnScreenControl::Of(const GameObject& object, ControlRole role) {
  OnScreenControl* control = ui_internal::ComponentOf<OnScreenControl>(object);
  return control != nullptr && control->role == role ? control : nullptr;
}

ControlRole OnScreenControl::RoleOf(const GameObject& object) {
  const OnScreenControl* control = ui_internal::ComponentOf<OnScreenControl>(object);
  return control != nullptr ? control->role : ControlRole::Unset;
}

OnScreenControl* OnScreenControl::FindShown(const World& world, ControlRole role) {
  for (GameObject* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    OnScreenControl* control = Of(*o, role);
    // The RectTransform is part of the match because callers place the control on screen from it
    // and use that component without a null check.
    if (control != nullptr && control->IsShown() && ui_internal::ComponentOf<RectTransform>(*o) != nullptr) return control;
  }
  return nullptr;
}

OnScreenControl* OnScreenControl::FindClickable(const World& world, const std::vector<ControlRole>& roles) {
  // Roles form the outer loop, so their order outranks creation order: with Action before GetIn, a
  // clickable Action control wins even if the GetIn one was created earlier.
  for (ControlRole role : roles) {
    for (GameObject* o : world.objects()) {
      if (!o->activeInHierarchy()) continue;
      OnScreenControl* control = Of(*o, role);
      if (control == nullptr || !control->IsShown()) continue;
      if (const Button* b = ui_internal::ComponentOf<Button>(*o); b != nullptr && b->IsInteractable()) return control;
    }
  }
  return nullptr;
}

std::vector<OnScreenControl*> OnScreenControl::ReachableKeypadKeys(World& world, Vec2 screenSize) {
  std::vector<OnScreenControl*> keys;
  for (GameObject* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    OnScreenControl* control = Of(*o, ControlRole::KeypadKey);
    if (control == nullptr || !control->IsShown()) continue;
    const Button* b = ui_internal::ComponentOf<Button>(*o);
    const RectTransform* rect = ui_internal::ComponentOf<RectTransform>(*o);
    if (b == nullptr || !b->IsInteractable() || rect == nullptr) continue;
    // The hit test is made at the centre only, so a key covered at an edge still counts, while one
    // whose centre resolves to another object is left out.
    const Rect r = rect->ScreenRect(screenSize);
    if (UiHitTest(world, r.center(), screenSize) == o) keys.push_back(control);
  }
  return keys;
}

OnScreenControl* OnScreenControl::FindKeypadKey(World& world, std::string_view key, Vec2 screenSize) {
  // Filtering by reach comes before the name, so when two keys share a name and the first is
  // covered, the second is found.
  for (OnScreenControl* control : ReachableKeypadKeys(world, screenSize)) {
    if (control->input == key) return control;
  }
  return nullptr;
}

// Works on the keys reachable at the time of the call, in three stages: find the current key, fall
// back to a starting key if it is not among them, else score the others by direction. The result
// is nullptr only when the list is empty.
OnScreenControl* OnScreenControl::NextKeypadKey(World& world, const GameObject* from, Vec2 direction, Vec2 screenSize) {
  const std::vector<OnScreenControl*> keys = ReachableKeypadKeys(world, screenSize);
  if (keys.empty()) return nullptr;
  auto centre = [screenSize](const OnScreenControl* c) {
    return ui_internal::ComponentOf<RectTransform>(c->gameObject())->ScreenRect(screenSize).center();
  };
  // The object is matched by address and never dereferenced, so a null `from` simply finds no
  // current key.
  const auto current = std::find_if(keys.begin(), keys.end(),
                                    [from](const OnScreenControl* c) { return &c->gameObject() == from; });
  if (current == keys.end()) {
    // Nothing picked yet (or the pick went away): the top-left key.
    return *std::min_element(keys.begin(), keys.end(), [&](const OnScreenControl* a, const OnScreenControl* b) {
      // Screen y grows upwards, so the larger y is the higher row; x decides only between keys at
      // exactly the same height.
      const Vec2 pa = centre(a), pb = centre(b);
      return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
    });
  }
  // The nearest key that lies that way (within 45 degrees of it), a sideways step counting
  // double, so that a move keeps to its row or column where it can.
  const Vec2 at = centre(*current);
  // Starting from the current key makes it the answer when no other key qualifies.
  OnScreenControl* best = *current;
  float bestScore = 0;
  for (OnScreenControl* c : keys) {
    if (c == *current) continue;
    const Vec2 d = centre(c) - at;
    // The dot product measures the distance along the direction and the cross product the distance
    // off it, which relies on `direction` having length 1.
    const float along = d.x * direction.x + d.y * direction.y;
    const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    // Drops keys behind or level with the current one, and those further aside than ahead.
    if (along <= 0 || aside > along) continue;
    // Moving right, a key at offset (100, 20) scores 100 + 40 = 140 and one at (60, 50) scores 60
    // + 100 = 160, so the first wins although it is further away.
    const float score = along + 2 * aside;
    // While best is still the current key, bestScore holds no real score, so the first candidate
    // is taken unconditionally. Equal scores keep the earlier key.
    if (best == *current || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  return best;
}

// The checks form one chain, so a control logs at most one message, and a missing role hides any
// complaint about its input.
void OnScreenControl::Start() {
  if (role == ControlRole::Unset) {
    LogError("OnScreenControl on " + Describe(gameObject()) + ": no role (" + ControlRoleNames() + ")");
  } else if (role == ControlRole::InputButton && !IsInputButtonName(input)) {
    LogError("OnScreenControl on " + Describe(gameObject()) + ": an input button holds one of Jump, Fire1, Sprint, " +
        "Sprint1, Eating, not '" + input + "'");
  } else if (role == ControlRole::KeypadKey && !IsKeypadKeyName(input)) {
    LogError("OnScreenControl on " + Describe(gameObject()) + ": a keypad key is one of 0 to 9, Delete, Enter, " +
        "Cancel, not '" + input + "'");
  } else if (role != ControlRole::InputButton && role != ControlRole::KeypadKey && !input.empty()) {
    LogError("OnScreenControl on " + Describe(gameObject()) + ": only an input button or a keypad key has an input ('" + input +
        "' on a " + std::string(ControlRoleName(role)) + ")");
  }
}

void OnScreenControl::OnEnable() {
  if (role != ControlRole::GetIn && role != ControlRole::GetOut) return;
  const Button* button = GetComponent<Button>();
  // A click can be bound through onClick or through listeners added in code, so the message needs
  // both to be empty. A control without a Button is passed over.
  if (button != nullptr && button->onClick.empty() && button->listenerCount() == 0) {
    LogError("OnScreenControl on " + Describe(gameObject()) + ": the " + std::string(ControlRoleName(role)) +
        " button is shown but its click calls nothing (the content that shows it binds it: " +
        (role == ControlRole::GetIn ? "CarEnter" : "CarExit with a drop point") + ")");
  }
}

GAME_REGISTER(OnScreenControl) {
  type.Field("role", &OnScreenControl::role).Field("input", &OnScreenControl::input).Field("knob", &OnScreenControl::knob);
}

}  // namespace platform
