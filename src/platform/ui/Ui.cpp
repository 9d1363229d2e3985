// Layout, graphics and the pointer rule of the UI model (the clickable elements are in
// UiWidgets.cpp).
//
// Layout: an element's rectangle is computed from its parent's, walking up the hierarchy on
// every call; UI trees are a few levels deep and the front end asks once per element and
// frame, so nothing is cached (a cache would have to follow every field write).
//   anchor box  = parent.min + parent.size * anchorMin .. parent.min + parent.size * anchorMax
//   size        = anchor box size + sizeDelta * scale
//   pivot point = lerp(anchor box, pivot) + anchoredPosition * scale
//   rectangle   = pivot point - size * pivot, of that size
// with `scale` the root canvas's scale factor.
//
// Draw order and hit test: worked out by UiFrame (UiFrame.cpp), here over a list built on
// the spot.
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Registration.h"
#include "platform/ui/UiFrame.h"

namespace platform {

namespace {

Rect ScreenOf(Vec2 screenSize) { return {0, 0, screenSize.x, screenSize.y}; }

}  // namespace

// --- RectTransform -------------------------------------------------------------------------

Rect RectTransform::ParentRect(const GameObject& object, Vec2 screenSize) {
  // Objects without a RectTransform are passed over, so a plain grouping object does not affect
  // layout. The search starts at the parent and recurses through ScreenRect, one ancestor
  // rectangle at a time.
  for (const GameObject* p = object.parent(); p != nullptr; p = p->parent()) {
    if (const auto* rt = p->GetComponent<RectTransform>()) return rt->ScreenRect(screenSize);
    // Tested after the RectTransform, so this only stops at a root canvas that has none; its
    // children are then laid out against the whole screen. A nested canvas without one is passed
    // over like any other object.
    if (const auto* canvas = p->GetComponent<Canvas>(); canvas != nullptr && canvas->isRootCanvas()) break;
  }
  return ScreenOf(screenSize);
}

Rect RectTransform::ScreenRect(Vec2 screenSize) const {
  const Canvas* root = Canvas::RootOf(gameObject());
  // Ends the recursion for a root canvas before its anchors or any ancestor's rectangle are
  // consulted.
  if (root != nullptr && &root->gameObject() == &gameObject()) return ScreenOf(screenSize);
  // An element under no canvas is laid out in plain pixels.
  const float scale = root != nullptr ? root->ScaleFactor(screenSize) : 1.0f;
  return RectIn(ParentRect(gameObject(), screenSize), scale);
}

Rect RectTransform::RectIn(Rect parent, float scale) const {
  const float boxX = parent.x + parent.width * anchorMin.x;
  const float boxY = parent.y + parent.height * anchorMin.y;
  const float boxW = parent.width * (anchorMax.x - anchorMin.x);
  const float boxH = parent.height * (anchorMax.y - anchorMin.y);
  const float width = boxW + sizeDelta.x * scale;
  const float height = boxH + sizeDelta.y * scale;
  // The pivot is placed within the anchor box, not the final rectangle, so a change of sizeDelta
  // grows the element around its pivot.
  const float pivotX = boxX + boxW * pivot.x + anchoredPosition.x * scale;
  const float pivotY = boxY + boxH * pivot.y + anchoredPosition.y * scale;
  return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

bool RectTransform::Contains(Vec2 screenPoint, Vec2 screenSize) const {
  return ScreenRect(screenSize).Contains(screenPoint);
}

// The quoted names are separate from the C++ members: renaming a member does not rename the
// registered field.
GAME_REGISTER(RectTransform) {
  type.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

// --- Canvas ---------------------------------------------------------------------------------

float Canvas::ScaleFactor(Vec2 screenSize) const {
  // Also keeps the divisions below away from zero.
  if (referenceWidth <= 0 || referenceHeight <= 0) return 1.0f;
  // The tighter axis decides. For a 1280x720 reference, a 1920x1080 screen gives 1.5, but 1920x720
  // gives min(1.5, 1) = 1 and leaves spare width.
  return std::min(screenSize.x / referenceWidth, screenSize.y / referenceHeight);
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, since the canvas's own object would otherwise count against it.
  for (const GameObject* p = gameObject().parent(); p != nullptr; p = p->parent()) {
    if (p->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

Canvas* Canvas::RootOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    // Overwrites the result on the way up instead of stopping, so the last one found is the
    // highest. Stopping at the first would return a nested canvas, whose reference resolution must
    // not set the scale.
    if (Canvas* c = o->GetComponent<Canvas>()) found = c;
  }
  return found;
}

GAME_REGISTER(Canvas) {
  type.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceWidth", &Canvas::referenceWidth)
      .Field("referenceHeight", &Canvas::referenceHeight);
}

// --- CanvasGroup ------------------------------------------------------------------------------

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    // Goes through the components one by one so that several groups on the same object all count.
    // A group already being destroyed may still be in the list and is ignored.
    for (const auto& c : o->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      // Clamping each factor keeps one group's alpha above 1 from cancelling another's fade: 2 and
      // 0.5 give 0.5, not 1.
      if (group != nullptr && group->enabled() && !group->IsBeingDestroyed()) alpha *= Clamp01(group->alpha);
    }
  }
  return alpha;
}

// One locked group anywhere on the path decides the answer, so a nested group cannot unlock what
// an ancestor has locked.
bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (group != nullptr && group->enabled() && !group->IsBeingDestroyed() && !group->interactable) return false;
    }
  }
  return true;
}

// Follows the same walk as EffectiveInteractable but reads a separate flag: a branch can be locked
// and still catch the pointer.
bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (group != nullptr && group->enabled() && !group->IsBeingDestroyed() && !group->blocksRaycasts) return false;
    }
  }
  return true;
}

GAME_REGISTER(CanvasGroup) {
  type.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// --- Image ------------------------------------------------------------------------------------

void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? fillAmount : Clamp01(amount); }

// The match is exact and case-sensitive, and is made on each call, so a type changed at run time
// takes effect at once.
ImageType Image::ParsedType() const { return type == "filled" ? ImageType::Filled : ImageType::Simple; }

FillMethod Image::ParsedFillMethod() const {
  if (fillMethod == "vertical") return FillMethod::Vertical;
  if (fillMethod == "radial") return FillMethod::Radial;
  return FillMethod::Horizontal;
}

void Image::Awake() {
  // The registered field is bound to the raw member, so a content value such as 1.5 has not been
  // clamped before this.
  SetFillAmount(fillAmount);
  // Only reports: the unknown string is kept, and ParsedType goes on reading it as simple.
  if (type != "simple" && type != "filled") {
    LogError("Image on " + Describe(gameObject()) + ": unknown type '" + type + "' (simple, filled)");
  }
  // Checked whatever the type is, so a simple image with a misspelt method is logged too.
  if (fillMethod != "horizontal" && fillMethod != "vertical" && fillMethod != "radial") {
    LogError("Image on " + Describe(gameObject()) + ": unknown fillMethod '" + fillMethod +
        "' (horizontal, vertical, radial)");
  }
}

GAME_REGISTER(Image) {
  type.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Op("SetFillAmount", &Image::SetFillAmount);
}

// --- Text -------------------------------------------------------------------------------------

std::optional<TextAlignment> Text::ParseAlignment(std::string_view name) {
  using H = HorizontalAlign;
  using V = VerticalAlign;
  struct Named {
    std::string_view name;
    TextAlignment value;
  };
  // The three short names are aliases for the middle row. The names view string literals, so the
  // static table never holds a dangling view.
  static constexpr Named kNames[] = {
      {"upperLeft", {H::Left, V::Upper}},    {"upperCenter", {H::Center, V::Upper}},
      {"upperRight", {H::Right, V::Upper}},  {"middleLeft", {H::Left, V::Middle}},
      {"middleCenter", {H::Center, V::Middle}}, {"middleRight", {H::Right, V::Middle}},
      {"lowerLeft", {H::Left, V::Lower}},    {"lowerCenter", {H::Center, V::Lower}},
      {"lowerRight", {H::Right, V::Lower}},  {"left", {H::Left, V::Middle}},
      {"center", {H::Center, V::Middle}},    {"right", {H::Right, V::Middle}},
  };
  for (const Named& n : kNames) {
    if (n.name == name) return n.value;
  }
  return std::nullopt;
}

// The fallback is TextAlignment's own default, centre and middle; changing those defaults changes
// how unknown names are drawn.
TextAlignment Text::ParsedAlignment() const { return ParseAlignment(alignment).value_or(TextAlignment{}); }

// Logs here rather than in ParsedAlignment, which would repeat the message at every call. A bad
// name assigned later is therefore not reported, only read as centred.
void Text::Awake() {
  if (!ParseAlignment(alignment)) {
    LogError("Text on " + Describe(gameObject()) + ": unknown alignment '" + alignment + "'");
  }
}

GAME_REGISTER(Text) {
  type.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment);
}

// --- Draw order and hit test ------------------------------------------------------------------

std::vector<GameObject*> UiDrawList(const World& world) { return UiFrame::Build(world).ShownObjects(); }

GameObject* UiHitTest(World& world, Vec2 screenPoint, Vec2 screenSize) {
  // Layout must come before HitTest, as it is the step that receives the screen size. The frame is
  // a temporary built for this one call, so repeated queries each pay for a new list.
  return UiFrame::Build(world).Layout(screenSize).HitTest(screenPoint);
}

}  // namespace platform
