#include "autopilot/Screen.h"

#include <algorithm>

#include "platform/ui/Ui.h"

namespace autopilot {

using platform::GameObject;

namespace {

const platform::Text* ShownText(const GameObject& o) {
  const auto* text = o.GetComponent<platform::Text>();
  if (text == nullptr || !text->enabled() || text->text.empty()) return nullptr;
  if (platform::CanvasGroup::EffectiveAlpha(o) <= 0.01f) return nullptr;
  return text;
}

// The first shown text on the button or below it.
std::string CaptionOf(const GameObject& button) {
  if (const auto* t = ShownText(button)) return t->text;
  for (GameObject* child : button.children()) {
    if (!child->activeInHierarchy()) continue;
    std::string inner = CaptionOf(*child);
    if (!inner.empty()) return inner;
  }
  return {};
}

void CollectTexts(const GameObject& o, const GameObject& skip, std::vector<std::string>& out) {
  if (&o == &skip || !o.activeInHierarchy()) return;
  if (const auto* t = ShownText(o)) out.push_back(t->text);
  for (GameObject* child : o.children()) CollectTexts(*child, skip, out);
}

}  // namespace

bool ShownButton::InContext(std::string_view text) const {
  return std::find(context.begin(), context.end(), text) != context.end();
}

bool ScreenView::Shows(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

const ShownButton* ScreenView::Button(std::string_view caption) const {
  for (const ShownButton& b : buttons) {
    if (b.caption == caption) return &b;
  }
  return nullptr;
}

ScreenView ReadScreen(platform::World& world, platform::Vec2 screenSize) {
  ScreenView view;
  const std::vector<GameObject*> drawn = platform::UiDrawList(world);
  for (GameObject* o : drawn) {
    if (const auto* t = ShownText(*o)) view.texts.push_back(t->text);
    const auto* button = o->GetComponent<platform::Button>();
    const auto* rect = o->GetComponent<platform::RectTransform>();
    if (button == nullptr || rect == nullptr || !button->IsInteractable()) continue;
    const platform::Vec2 centre = rect->ScreenRect(screenSize).center();
    if (platform::UiHitTest(world, centre, screenSize) != o) continue;
    ShownButton shown{o->GetHandle(), CaptionOf(*o), {}, centre};
    if (GameObject* panel = o->parent()) CollectTexts(*panel, *o, shown.context);
    view.buttons.push_back(std::move(shown));
  }
  return view;
}

}  // namespace autopilot
