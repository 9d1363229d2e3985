// The clickable elements of the UI model: Button, Slider, InputField.
//
// Their events run handler code that may do anything to the element itself: remove its
// run-time listeners, deactivate it, schedule its removal, or remove it outright. So an
// event copies what it is about to call before calling anything, keeps the element only as
// a handle between handlers, and re-checks before each one: a handler whose owner is gone
// is skipped, run-time handlers stop once the list has been cleared, and everything stops
// once the element itself no longer exists. Deactivating or scheduling the removal of the
// element does not stop the event: it was delivered, and the world's rule is that an object
// lives until the end of the frame. Each handler runs inside the world's guard, so one that
// throws is logged and the next one still runs.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Registration.h"
#include "platform/ui/Ui.h"

namespace platform {

namespace {

// Calls `bindings` in order, guarded as `what` of `source`, with the argument `argFor` picks
// for each operation's kind. A binding whose target is gone is skipped with a log line.
// Returns false when `source` was removed outright meanwhile (the caller must not touch it).
template <class ArgFor>
bool RunBindings(Component& source, const char* what, const std::vector<OperationBinding>& bindings,
                 ArgFor&& argFor) {
  const Handle self = source.GetHandle();
  World& world = source.world();
  for (size_t i = 0; i < bindings.size(); ++i) {
    if (HandleTable::Get().Resolve(self) == nullptr) return false;
    const OperationBinding& binding = bindings[i];
    Component* target = binding.target.Get();
    if (target == nullptr) {
      LogWarning(std::string(what) + "[" + std::to_string(i) + "] of " + source.Type().name + " on " +
          Describe(source.gameObject()) + ": its target is gone; skipped");
      continue;
    }
    const OperationInfo* info = target->Type().FindOp(binding.op);
    const OpArg arg = info != nullptr ? argFor(binding, info->arg) : binding.arg;
    world.Guard(source, what, [&] { CallOperation(*target, binding.op, arg); });
  }
  return HandleTable::Get().Resolve(self) != nullptr;
}

bool Alive(Handle handle) { return HandleTable::Get().Resolve(handle) != nullptr; }

}  // namespace

bool Selectable::IsInteractable() const {
  return interactable && enabled() && gameObject().activeInHierarchy() &&
         CanvasGroup::EffectiveInteractable(gameObject());
}

// --- Button -----------------------------------------------------------------------------------

void Button::AddListener(Component& owner, std::function<void()> handler) { listeners_.Add(owner, std::move(handler)); }

void Button::RemoveAllListeners() { listeners_.Clear(); }

void Button::Click() {
  if (!IsInteractable()) return;
  ++clickCount_;
  const std::vector<OperationBinding> bound = onClick;
  const auto runtime = listeners_.Snapshot();
  if (!RunBindings(*this, "onClick", bound, [](const OperationBinding& b, ArgKind) { return b.arg; })) return;
  listeners_.Invoke(runtime, *this, "onClick");
}

GAME_REGISTER(Button) {
  type.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
}

// --- Slider -----------------------------------------------------------------------------------

float Slider::Constrain(float v) const {
  const float lo = minValue;
  const float hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) {
    v = std::round(v);
    if (v > hi) v = std::floor(hi);
    if (v < lo) v = std::ceil(lo);
    if (v > hi) v = lo;  // no whole number in the range
  }
  return v;
}

void Slider::SetValue(float newValue) {
  if (std::isnan(newValue)) return;
  const float next = Constrain(newValue);
  if (next == value) return;
  value = next;
  const std::vector<OperationBinding> bound = onValueChanged;
  const auto runtime = listeners_.Snapshot();
  const bool alive = RunBindings(*this, "onValueChanged", bound, [next](const OperationBinding& b, ArgKind kind) {
    if (kind == ArgKind::Float) return OpArg(next);
    if (kind == ArgKind::Int) return OpArg(static_cast<int>(std::lround(next)));
    return b.arg;
  });
  if (alive) listeners_.Invoke(runtime, *this, "onValueChanged", next);
}

void Slider::SetValueWithoutNotify(float newValue) {
  if (!std::isnan(newValue)) value = Constrain(newValue);
}

void Slider::SetRange(float min, float max) {
  minValue = min;
  maxValue = max;
  SetValue(value);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range > 0 ? Clamp01((value - minValue) / range) : 0.0f;
}

void Slider::SetNormalizedValue(float fraction) {
  if (!std::isnan(fraction)) SetValue(minValue + Clamp01(fraction) * (maxValue - minValue));
}

float Slider::ValueAtPoint(Vec2 screenPoint, Vec2 screenSize) const {
  const auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return value;
  const Rect r = rect->ScreenRect(screenSize);
  if (r.width <= 0) return value;
  return Constrain(minValue + Clamp01((screenPoint.x - r.x) / r.width) * (maxValue - minValue));
}

void Slider::AddListener(Component& owner, std::function<void(float)> handler) {
  listeners_.Add(owner, std::move(handler));
}

void Slider::RemoveAllListeners() { listeners_.Clear(); }

void Slider::Awake() { value = std::isnan(value) ? Constrain(minValue) : Constrain(value); }

GAME_REGISTER(Slider) {
  type.Field("interactable", &Slider::interactable)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

// --- InputField -------------------------------------------------------------------------------

InputContentType InputField::ParsedContentType() const {
  if (contentType == "pin") return InputContentType::Pin;
  if (contentType == "password") return InputContentType::Password;
  return InputContentType::Standard;
}

bool InputField::Accepts(char c) const {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7f) return false;
  return ParsedContentType() != InputContentType::Pin || (c >= '0' && c <= '9');
}

void InputField::SetText(std::string newText) {
  std::string kept;
  const size_t limit = characterLimit > 0 ? static_cast<size_t>(characterLimit) : newText.size();
  for (char c : newText) {
    if (kept.size() >= limit) break;
    if (Accepts(c)) kept.push_back(c);
  }
  text = std::move(kept);
}

bool InputField::AppendCharacter(char c) {
  if (!IsInteractable() || !Accepts(c)) return false;
  if (characterLimit > 0 && text.size() >= static_cast<size_t>(characterLimit)) return false;
  text.push_back(c);
  return true;
}

bool InputField::DeleteLastCharacter() {
  if (!IsInteractable() || text.empty()) return false;
  text.pop_back();
  return true;
}

std::string InputField::DisplayText() const {
  return ParsedContentType() == InputContentType::Standard ? text : std::string(text.size(), '*');
}

void InputField::ActivateInputField() {
  if (focused_) return;
  // Handles, not pointers: the handlers of one field's end of edit may remove fields.
  const Handle self = GetHandle();
  std::vector<Handle> others;
  for (InputField* other : world().FindObjectsOfType<InputField>(true)) {
    if (other != this && other->focused_) others.push_back(other->GetHandle());
  }
  for (Handle h : others) {
    if (auto* other = static_cast<InputField*>(HandleTable::Get().Resolve(h))) other->EndEdit();
  }
  if (Alive(self)) focused_ = true;
}

void InputField::EndEdit() {
  focused_ = false;
  const std::string finalText = text;
  const std::vector<OperationBinding> bound = onEndEdit;
  RunBindings(*this, "onEndEdit", bound, [&finalText](const OperationBinding& b, ArgKind kind) {
    return kind == ArgKind::String ? OpArg(finalText) : b.arg;
  });
}

void InputField::OnPointerClick() {
  if (IsInteractable()) ActivateInputField();
}

void InputField::Awake() {
  if (contentType != "standard" && contentType != "pin" && contentType != "password") {
    LogError("InputField on " + Describe(gameObject()) + ": unknown contentType '" + contentType +
        "' (standard, pin, password)");
  }
  SetText(text);
}

GAME_REGISTER(InputField) {
  type.Field("interactable", &InputField::interactable)
      .Field("text", &InputField::text)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Op("SetText", &InputField::SetText)
      .Op("ActivateInputField", &InputField::ActivateInputField)
      .Op("EndEdit", &InputField::EndEdit)
      // A PIN or password shows in a dump as it shows on screen: masked.
      .DumpText([](const InputField& field) { return field.DisplayText(); });
}

}  // namespace platform
