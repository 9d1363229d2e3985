// The UI model: the state of on-screen elements that the front end draws and the pointer
// clicks. Nothing here draws; the desktop reads these components and their accessors.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up (the
// desktop flips its pointer's y). A root Canvas (one with no Canvas above it) covers the
// whole screen. Its layout is written at a reference resolution (1280x720 unless set):
// anchors are fractions of the parent's rectangle, while offsets and sizes are in reference
// units, scaled by the canvas's scale factor (the largest that keeps the whole reference
// rectangle on screen). At the reference resolution one unit is one pixel.
//
// Draw order (UiDrawList): root canvases by sortingOrder, lowest first (ties: the canvas
// whose object was created first is drawn first); inside a canvas, a parent before its
// children and earlier siblings before later ones. What is drawn later is on top. Nested
// canvases are drawn with their parent's tree; their sortingOrder is not used.
//
// Pointer rule (UiHitTest): the top-most element under the point that catches the pointer
// wins. An element catches it when it is active, has a RectTransform containing the point,
// no enabled CanvasGroup at or above it has blocksRaycasts off, and either its enabled
// Image is a raycast target or (without an enabled Image) it has an enabled Button, Slider
// or InputField. Text never catches the pointer. The winner's nearest Button, Slider or
// InputField (on itself or an ancestor inside its canvas) receives the click when it is
// interactable; otherwise the click goes nowhere: a panel or a greyed-out button swallows
// it rather than letting it through to what lies beneath.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace platform {

// An axis-aligned rectangle in screen pixels; (x, y) is its bottom-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Bottom and left edges are inside, top and right edges are not (neighbours never both
  // hold a point). An empty or negative rectangle holds nothing.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle layout of a UI element, relative to the nearest ancestor with a
// RectTransform (or to the screen under a root canvas). It ignores the object's 3D
// transform.
class RectTransform final : public Component {
  GAME_COMPONENT(RectTransform)
  // Corners of the anchor box, as fractions of the parent's rectangle.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The point of this rectangle (as a fraction of its size) placed at anchoredPosition.
  Vec2 pivot{0.5f, 0.5f};
  // The pivot's offset from the pivot point of the anchor box, in reference units.
  Vec2 anchoredPosition;
  // Size beyond the anchor box, in reference units (with point anchors: the size).
  Vec2 sizeDelta{100.0f, 100.0f};

  // This element's rectangle on a screen of `screenSize` pixels. A root canvas's own
  // rectangle is the whole screen whatever its fields say.
  Rect ScreenRect(Vec2 screenSize) const;
  // This element's rectangle inside `parent` (the rectangle its anchors refer to), with
  // `scale` pixels per reference unit.
  Rect RectIn(Rect parent, float scale) const;
  // True when `screenPoint` lies in ScreenRect(screenSize).
  bool Contains(Vec2 screenPoint, Vec2 screenSize) const;
  // The rectangle that `object`'s anchors refer to: the nearest ancestor's RectTransform,
  // or the screen (root canvas, or no UI parent at all).
  static Rect ParentRect(const GameObject& object, Vec2 screenSize);
};

// The root of a tree of UI elements.
class Canvas final : public Component {
  GAME_COMPONENT(Canvas)
  // Root canvases with a higher order are drawn over (and hit before) lower ones.
  int sortingOrder = 0;
  // The resolution the layout below this canvas was written for.
  float referenceWidth = 1280.0f;
  float referenceHeight = 720.0f;

  Vec2 referenceResolution() const { return {referenceWidth, referenceHeight}; }
  void SetReferenceResolution(Vec2 size) {
    referenceWidth = size.x;
    referenceHeight = size.y;
  }
  // Pixels per reference unit on a screen of `screenSize` pixels: the largest factor that
  // keeps the whole reference rectangle on screen (1 for a non-positive resolution).
  float ScaleFactor(Vec2 screenSize) const;
  // True when no ancestor of this canvas's object has a Canvas.
  bool isRootCanvas() const;
  // The top-most Canvas on `object` or above it, or nullptr.
  static Canvas* RootOf(const GameObject& object);
};

// Fades and locks a whole branch of the UI. Only enabled groups count; nested groups
// multiply their alpha and combine their flags.
class CanvasGroup final : public Component {
  GAME_COMPONENT(CanvasGroup)
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Product of the alphas (each clamped to [0, 1]) of the enabled groups on `object` and
  // its ancestors; 1 without any.
  static float EffectiveAlpha(const GameObject& object);
  // False when an enabled group on `object` or an ancestor is not interactable.
  static bool EffectiveInteractable(const GameObject& object);
  // False when an enabled group on `object` or an ancestor does not block raycasts.
  static bool EffectiveBlocksRaycasts(const GameObject& object);
};

enum class ImageType { Simple, Filled };
// Horizontal fills from the left, vertical from the bottom, radial clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial };

// A picture (or a flat colour when there is no sprite) filling its RectTransform.
class Image final : public Component {
  GAME_COMPONENT(Image)
  Sprite sprite;
  Color color;
  // "simple" or "filled".
  std::string type = "simple";
  // For "filled": "horizontal", "vertical" or "radial".
  std::string fillMethod = "horizontal";
  // Part shown of a filled image, 0 to 1. Set it through SetFillAmount.
  float fillAmount = 1.0f;
  // Whether this image catches the pointer (see UiHitTest).
  bool raycastTarget = true;

  // Sets fillAmount clamped to [0, 1].
  void SetFillAmount(float amount);
  // The type and fill method as values; unknown names read as "simple" / "horizontal".
  ImageType ParsedType() const;
  FillMethod ParsedFillMethod() const;

  // Clamps a fillAmount given by the content; logs unknown type or fill method names.
  void Awake() override;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Upper, Middle, Lower };
struct TextAlignment {
  HorizontalAlign horizontal = HorizontalAlign::Center;
  VerticalAlign vertical = VerticalAlign::Middle;
  friend bool operator==(const TextAlignment&, const TextAlignment&) = default;
};

// A line (or lines) of text drawn inside its RectTransform.
class Text final : public Component {
  GAME_COMPONENT(Text)
  std::string text;
  int fontSize = 24;
  Color color;
  // "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
  // "middleRight", "lowerLeft", "lowerCenter", "lowerRight"; also "left", "center"
  // and "right" (vertically centred).
  std::string alignment = "center";

  // The alignment as a value; an unknown name reads as centred.
  TextAlignment ParsedAlignment() const;
  // The value of an alignment name, or nothing for an unknown name.
  static std::optional<TextAlignment> ParseAlignment(std::string_view name);

  // Logs an unknown alignment name.
  void Awake() override;
};

// Every active object under an enabled, active root canvas, in draw order (bottom first;
// see the top of this file), looked up now. The front ends and the autopilot share one
// list a frame instead (UiFrame.h).
std::vector<GameObject*> UiDrawList(const World& world);

// The object whose Button, Slider or InputField receives a click at `screenPoint`, or
// nullptr (nothing there, or the top-most element does not take clicks). See the top of
// this file for the rule. Looked up now; UiFrame.h has the same rule over the frame's list.
GameObject* UiHitTest(World& world, Vec2 screenPoint, Vec2 screenSize);

// Run-time handlers that game code adds to a UI event. Each keeps its owner as a weak
// handle: once the owner is removed its handler is skipped.
template <class... Args>
class UiListeners {
 public:
  struct Entry {
    Handle owner;
    std::function<void(Args...)> handler;
  };
  // The handlers registered at one moment (an event takes it before it runs anything).
  struct Batch {
    std::vector<Entry> entries;
    uint64_t clears = 0;
  };

  void Add(Component& owner, std::function<void(Args...)> handler) {
    entries_.push_back({owner.GetHandle(), std::move(handler)});
  }
  void Clear() {
    entries_.clear();
    ++clears_;
  }
  size_t size() const { return entries_.size(); }
  Batch Snapshot() const { return {entries_, clears_}; }

  // Calls the handlers of `batch` in order, each guarded as `what` of `source`, skipping
  // those whose owner is gone. Once the list has been cleared since the snapshot, or
  // `source` (which owns this list) has been removed outright, the rest are dropped.
  void Invoke(const Batch& batch, Component& source, const char* what, Args... args);

 private:
  std::vector<Entry> entries_;
  uint64_t clears_ = 0;
};

// Common part of the elements that take clicks: Button, Slider, InputField.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Enabled, on an active object, interactable, and every enabled CanvasGroup above it
  // interactable.
  bool IsInteractable() const;
};

// A clickable button. A delivered click runs the handlers bound in the scene data (onClick,
// in order), then the run-time handlers (in the order they were added).
class Button final : public Selectable {
  GAME_COMPONENT(Button)
  std::vector<OperationBinding> onClick;

  // Adds a run-time handler owned by `owner`; adding the same handler twice runs it twice.
  void AddListener(Component& owner, std::function<void()> handler);
  // Removes the run-time handlers; the bound ones stay.
  void RemoveAllListeners();
  size_t listenerCount() const { return listeners_.size(); }

  // Delivers a click when IsInteractable(); otherwise nothing happens. Every handler is
  // guarded, so one that throws does not stop the others. Handlers may remove listeners,
  // deactivate or remove the button: the click goes on with the handlers that remain
  // (all of them, unless listeners were removed or the button was removed outright).
  void Click();
  // Clicks delivered so far (the front end shows a pressed look when it changes).
  int clickCount() const { return clickCount_; }

  void OnPointerClick() override { Click(); }

 private:
  UiListeners<> listeners_;
  int clickCount_ = 0;
};

// A value between minValue and maxValue, dragged along its rectangle from left to right.
class Slider final : public Selectable {
  GAME_COMPONENT(Slider)
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // Set it through SetValue.
  float value = 0.0f;
  bool wholeNumbers = false;
  // Called when SetValue changes the value: operations that take a number get the value,
  // those that take an integer get it rounded, others get their bound argument.
  std::vector<OperationBinding> onValueChanged;

  // Clamps to [minValue, maxValue] (minValue when the range is empty), rounds when
  // wholeNumbers, and notifies the bound and run-time handlers if the value changed.
  // Not a number is ignored.
  void SetValue(float newValue);
  // The same without notifying anyone (restoring a saved setting).
  void SetValueWithoutNotify(float newValue);
  // Sets the range and re-applies it to the value (notifying if that changes it).
  void SetRange(float min, float max);
  // The value as a fraction of the range (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float fraction);
  // The value that a pointer at `screenPoint` stands for (by its x across this object's
  // rectangle); the current value when the object has no RectTransform.
  float ValueAtPoint(Vec2 screenPoint, Vec2 screenSize) const;

  // A run-time handler of value changes, owned by `owner`.
  void AddListener(Component& owner, std::function<void(float)> handler);
  void RemoveAllListeners();

  // Brings a value given by the content into range, silently.
  void Awake() override;

 private:
  float Constrain(float v) const;
  UiListeners<float> listeners_;
};

enum class InputContentType { Standard, Pin, Password };

// A one-line text entry. Characters are bytes; the game's entries are plain ASCII.
class InputField final : public Selectable {
  GAME_COMPONENT(InputField)
  // Set it through SetText.
  std::string text;
  // Most characters kept; 0 (or less) for no limit.
  int characterLimit = 0;
  // "standard", "pin" (digits only, masked) or "password" (masked).
  std::string contentType = "standard";
  // Called by EndEdit: operations that take a string get the text, others their bound
  // argument.
  std::vector<OperationBinding> onEndEdit;

  // Replaces the text, keeping only what typing could have produced (digits for "pin")
  // and cutting it at the limit.
  void SetText(std::string newText);
  // Types one character: refused (false) when not interactable, at the limit, for a
  // control character, or for a non-digit in a "pin" field.
  bool AppendCharacter(char c);
  // Backspace: false when not interactable or empty.
  bool DeleteLastCharacter();
  // What the front end shows: the text, or one '*' per character for "pin" and "password".
  std::string DisplayText() const;
  // The content type as a value; an unknown name reads as "standard".
  InputContentType ParsedContentType() const;

  // Whether keyboard input goes here (the front end routes typing to the focused field).
  bool isFocused() const { return focused_; }
  // Takes the focus (another focused field ends its edit first).
  void ActivateInputField();
  // Ends the edit: drops the focus and runs onEndEdit with the text.
  void EndEdit();

  // A click takes the focus when the field is interactable.
  void OnPointerClick() override;
  // Brings a text given by the content within the rules; logs an unknown content type.
  void Awake() override;
  // Losing the active state drops the focus (without ending the edit).
  void OnDisable() override { focused_ = false; }

 private:
  bool Accepts(char c) const;
  bool focused_ = false;
};

template <class... Args>
void UiListeners<Args...>::Invoke(const Batch& batch, Component& source, const char* what, Args... args) {
  const Handle self = source.GetHandle();
  World& world = source.world();
  for (const Entry& entry : batch.entries) {
    // Checked first: when `source` is gone, so is this list.
    if (HandleTable::Get().Resolve(self) == nullptr || clears_ != batch.clears) return;
    if (HandleTable::Get().Resolve(entry.owner) == nullptr) continue;
    world.Guard(source, what, [&] { entry.handler(args...); });
  }
}

}  // namespace platform
