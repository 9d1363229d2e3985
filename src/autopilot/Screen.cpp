/*
 * Flattens the laid-out UI into plain lists that can be searched by exact, case-sensitive text.
 * One pass over the elements collects readable texts, entry fields and pressable buttons, so all
 * three lists keep draw order. For a field or button, a second walk over its parent's index range,
 * from the parent up to its subtreeEnd, gathers the surrounding texts. The result holds copies of
 * the strings, so it outlives the reused layout.
 */
#include "autopilot/Screen.h"

#include <algorithm>

#include "platform/ui/UiFrame.h"

namespace autopilot {

using platform::UiElement;

namespace {

// A text a person can read: enabled, not empty, not faded out.
const platform::Text* ShownText(const UiElement& e) {
  if (!e.shown || e.text == nullptr || e.text->text.empty() || e.alpha <= 0.01f) return nullptr;
  return e.text;
}

}  // namespace

bool ShownButton::InContext(std::string_view text) const {
  return std::find(context.begin(), context.end(), text) != context.end();
}

bool ScreenView::Shows(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

// The pointer leads into `buttons`, so it is good only while this view lives and that list is
// unchanged.
const ShownButton* ScreenView::Button(std::string_view caption) const {
  for (const ShownButton& b : buttons) {
    if (b.caption == caption) return &b;
  }
  return nullptr;
}

ScreenView ReadScreen(platform::World& world, platform::Vec2 screenSize) {
  ScreenView view;
  // Read every frame: the layout's storage is kept from one look to the next.
  static thread_local platform::UiLayout layout;
  platform::UiFrame::Of(world)->LayoutInto(screenSize, layout);
  const std::vector<UiElement>& elements = layout.elements();
  const platform::TypeInfo& buttonType = platform::Button::StaticType();
  const platform::TypeInfo& fieldType = platform::InputField::StaticType();
  for (size_t i = 0; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    if (!e.shown) continue;
    if (const auto* t = ShownText(e)) view.texts.push_back(t->text);
    // Types are compared exactly, so a class derived from InputField is not listed.
    if (e.selectable != nullptr && &e.selectable->Type() == &fieldType && e.alpha > 0.01f) {
      ShownEntry entry{static_cast<const platform::InputField*>(e.selectable)->DisplayText(), {}};
      if (const int p = e.parent; p >= 0) {
        // Unlike a button's context, this range includes the field's own subtree.
        for (size_t j = static_cast<size_t>(p); j < static_cast<size_t>(elements[static_cast<size_t>(p)].subtreeEnd); ++j) {
          if (const auto* t = ShownText(elements[j])) entry.context.push_back(t->text);
        }
      }
      view.entries.push_back(std::move(entry));
    }
    if (e.rect == nullptr || e.selectable == nullptr || &e.selectable->Type() != &buttonType || !e.takesClicks) continue;
    const platform::Vec2 centre = e.screenRect.center();
    if (layout.HitTest(centre) != e.object) continue;
    ShownButton shown{e.object->GetHandle(), {}, {}, centre, e.control != nullptr ? e.control->role : platform::ControlRole::Unset};
    // The caption: the first shown text on the button or below it (the list is in pre-order).
    const size_t end = static_cast<size_t>(e.subtreeEnd);
    // Starting at i lets the button's own text win over its children's.
    for (size_t j = i; j < end && shown.caption.empty(); ++j) {
      if (const auto* t = ShownText(elements[j])) shown.caption = t->text;
    }
    // The panel's texts: its subtree but the button's.
    if (const int p = e.parent; p >= 0) {
      for (size_t j = static_cast<size_t>(p); j < static_cast<size_t>(elements[static_cast<size_t>(p)].subtreeEnd); ++j) {
        if (j == i) {
          // Skips the button's subtree: with i = 5 and end = 8, j becomes 7 and the loop's ++j
          // resumes at 8, the next sibling.
          j = end - 1;
          continue;
        }
        if (const auto* t = ShownText(elements[j])) shown.context.push_back(t->text);
      }
    }
    view.buttons.push_back(std::move(shown));
  }
  return view;
}

}  // namespace autopilot
