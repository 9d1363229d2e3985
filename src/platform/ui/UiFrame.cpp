#include "platform/ui/UiFrame.h"

#include <algorithm>
#include <optional>

#include "platform/core/Time.h"
#include "platform/ui/OnScreenControl.h"
#include "platform/ui/UiInternal.h"

namespace platform {

using ui_internal::ComponentOf;

namespace {

bool HasCanvasAbove(const GameObject& object) {
  for (const GameObject* p = object.parent(); p != nullptr; p = p->parent()) {
    if (ComponentOf<Canvas>(*p) != nullptr) return true;
  }
  return false;
}

// The enabled canvas of a root object (the first one), or nullptr.
const Canvas* EnabledCanvas(const GameObject& object) { return ComponentOf<Canvas>(object, true); }

bool Alive(const GameObject* object, Handle handle) { return HandleTable::Get().Resolve(handle) == object; }

// The objects that carry a Canvas, in the order they were made. Finding them means looking
// at every component of the scene, so they are looked for again only when the world's set
// of objects and components changes, not every frame.
const std::vector<std::pair<GameObject*, Handle>>& CanvasObjects(const World& world) {
  static SceneShape cachedKey;
  static std::vector<std::pair<GameObject*, Handle>> cached;
  const SceneShape key = SceneShape::Of(world);
  if (key == cachedKey) return cached;
  cachedKey = key;
  cached.clear();
  const TypeInfo& canvasType = Canvas::StaticType();
  for (GameObject* o : world.objects()) {
    for (const auto& c : o->components()) {
      if (&c->Type() == &canvasType) {
        cached.emplace_back(o, o->GetHandle());
        break;
      }
    }
  }
  return cached;
}

}  // namespace

SceneShape SceneShape::Of(const World& world) {
  const std::vector<GameObject*>& objects = world.objects();
  return {&world, objects.size(), HandleTable::Get().LiveCount(),
          objects.empty() ? Handle{} : objects.front()->GetHandle(),
          objects.empty() ? Handle{} : objects.back()->GetHandle(), world.hierarchyVersion()};
}

namespace {

// The sortingOrder a root canvas object is drawn in: its first enabled canvas's, else its
// first canvas's; nullopt when it carries none (any more).
std::optional<int> RootOrder(const GameObject& o) {
  const TypeInfo& canvasType = Canvas::StaticType();
  const Canvas* first = nullptr;
  for (const auto& c : o.components()) {
    if (&c->Type() != &canvasType || c->IsBeingDestroyed()) continue;
    const auto* canvas = static_cast<const Canvas*>(c.get());
    if (canvas->enabled()) return canvas->sortingOrder;
    if (first == nullptr) first = canvas;
  }
  if (first == nullptr) return std::nullopt;
  return first->sortingOrder;
}

}  // namespace

bool UiFrame::RootsInOrder() const {
  for (const Root& root : roots_) {
    if (!Alive(root.object, root.handle)) return false;
    const std::optional<int> order = RootOrder(*root.object);
    if (!order || *order != root.order) return false;
  }
  return true;
}

UiFrame UiFrame::Build(const World& world) {
  struct Root {
    int order;
    GameObject* object;
  };
  std::vector<Root> roots;
  for (const auto& [o, handle] : CanvasObjects(world)) {
    if (!Alive(o, handle) || o->IsBeingDestroyed()) continue;
    const std::optional<int> order = RootOrder(*o);
    if (!order || HasCanvasAbove(*o)) continue;
    roots.push_back({*order, o});
  }
  // Stable: canvases of one order keep the order their objects were made in.
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });

  UiFrame frame;
  // Parents before children, each entry's subtree ending where its last descendant's does;
  // the walk keeps its own stack, so a canvas of any depth is listed without recursion.
  struct Open {
    int index;
    size_t next;
  };
  std::vector<Open> stack;
  auto append = [&frame, &stack](GameObject& object, int parent) {
    const int index = static_cast<int>(frame.entries_.size());
    frame.entries_.push_back({&object, object.GetHandle(), parent, 0});
    stack.push_back({index, 0});
  };
  for (const Root& root : roots) {
    append(*root.object, -1);
    while (!stack.empty()) {
      Open& top = stack.back();
      Entry& entry = frame.entries_[static_cast<size_t>(top.index)];
      const std::vector<GameObject*>& kids = entry.object->children();
      if (top.next == kids.size()) {
        entry.subtreeEnd = static_cast<int>(frame.entries_.size());
        stack.pop_back();
        continue;
      }
      GameObject* child = kids[top.next++];
      append(*child, top.index);  // grows both lists: `top` and `entry` are not used after this
    }
    frame.roots_.push_back({root.object, root.object->GetHandle(), root.order});
  }
  return frame;
}

std::shared_ptr<const UiFrame> UiFrame::Of(const World& world) {
  static SceneShape cachedShape;
  static uint64_t cachedFrame = 0;
  static std::shared_ptr<const UiFrame> cached;
  const SceneShape shape = SceneShape::Of(world);
  // The roots' order is looked at once a frame; nothing between two looks of one frame can
  // re-order them but a handler, whose change shows from the next frame as documented.
  const bool checked = cachedFrame == Time::frameCount();
  if (cached == nullptr || !(shape == cachedShape) || (!checked && !cached->RootsInOrder())) {
    cached = std::make_shared<const UiFrame>(Build(world));
    cachedShape = shape;
  }
  cachedFrame = Time::frameCount();
  return cached;
}
UiLayout UiFrame::Layout(Vec2 screenSize) const {
  UiLayout layout;
  LayoutInto(screenSize, layout);
  return layout;
}

void UiFrame::LayoutInto(Vec2 screenSize, UiLayout& layout) const {
  layout.screen_ = screenSize;
  layout.elements_.assign(entries_.size(), UiElement{});
  // What each shown element's children are laid out in, and the groups' sums so far; an
  // entry is written before any child reads it, so the buffer is kept from call to call.
  struct Inherited {
    Rect childRect;
    float scale = 1;
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
  };
  static thread_local std::vector<Inherited> inherited;
  inherited.resize(entries_.size());
  const Rect screen{0, 0, screenSize.x, screenSize.y};
  const TypeInfo& groupType = CanvasGroup::StaticType();
  const TypeInfo& rectType = RectTransform::StaticType();
  const TypeInfo& imageType = Image::StaticType();
  const TypeInfo& textType = Text::StaticType();
  const TypeInfo& controlType = OnScreenControl::StaticType();
  const TypeInfo& buttonType = Button::StaticType();
  const TypeInfo& sliderType = Slider::StaticType();
  const TypeInfo& fieldType = InputField::StaticType();

  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    UiElement& e = layout.elements_[i];
    e.object = entry.object;
    e.parent = entry.parent;
    e.subtreeEnd = entry.subtreeEnd;
    if (!Alive(entry.object, entry.handle) || !entry.object->activeInHierarchy()) {
      // Nothing below a hidden element is shown: pass its subtree over.
      const size_t end = static_cast<size_t>(entry.subtreeEnd);
      for (size_t j = i + 1; j < end; ++j) {
        layout.elements_[j].object = entries_[j].object;
        layout.elements_[j].parent = entries_[j].parent;
        layout.elements_[j].subtreeEnd = entries_[j].subtreeEnd;
      }
      i = end - 1;
      continue;
    }
    if (entry.parent >= 0 && !layout.elements_[static_cast<size_t>(entry.parent)].shown) continue;
    GameObject& o = *entry.object;
    Inherited in;
    if (entry.parent < 0) {
      const Canvas* canvas = EnabledCanvas(o);
      if (canvas == nullptr) continue;
      // Groups above a root canvas (on the objects that carry it) count too.
      if (const GameObject* above = o.parent()) {
        in.alpha = CanvasGroup::EffectiveAlpha(*above);
        in.blocks = CanvasGroup::EffectiveBlocksRaycasts(*above);
        in.interactable = CanvasGroup::EffectiveInteractable(*above);
      }
      const Canvas* top = ComponentOf<Canvas>(o);
      in.scale = top->ScaleFactor(screenSize);
      in.childRect = screen;
    } else {
      in = inherited[static_cast<size_t>(entry.parent)];
    }
    e.shown = true;
    for (const auto& c : o.components()) {
      if (c->IsBeingDestroyed()) continue;
      const TypeInfo* type = &c->Type();
      if (type == &rectType) {
        if (e.rect == nullptr) e.rect = static_cast<const RectTransform*>(c.get());
        continue;
      }
      if (!c->enabled()) continue;
      if (type == &groupType) {
        const auto* group = static_cast<const CanvasGroup*>(c.get());
        in.alpha *= Clamp01(group->alpha);
        in.blocks = in.blocks && group->blocksRaycasts;
        in.interactable = in.interactable && group->interactable;
      } else if (type == &imageType) {
        if (e.image == nullptr) e.image = static_cast<Image*>(c.get());
      } else if (type == &textType) {
        if (e.text == nullptr) e.text = static_cast<Text*>(c.get());
      } else if (type == &controlType) {
        if (e.control == nullptr) e.control = static_cast<OnScreenControl*>(c.get());
      } else if (type == &buttonType || type == &sliderType || type == &fieldType) {
        if (e.selectable == nullptr) e.selectable = static_cast<Selectable*>(c.get());
      }
    }
    e.alpha = in.alpha;
    if (e.rect != nullptr) {
      // A root canvas covers the screen whatever its fields say.
      e.screenRect = entry.parent < 0 ? screen : e.rect->RectIn(in.childRect, in.scale);
      in.childRect = e.screenRect;
    }
    e.catches = e.rect != nullptr && (e.image != nullptr ? e.image->raycastTarget : e.selectable != nullptr) && in.blocks;
    if (e.selectable != nullptr) {
      e.receiver = static_cast<int>(i);
      e.takesClicks = e.selectable->interactable && in.interactable;
    } else if (entry.parent >= 0) {
      e.receiver = layout.elements_[static_cast<size_t>(entry.parent)].receiver;
    }
    inherited[i] = in;
  }
}

std::vector<GameObject*> UiFrame::ShownObjects() const {
  std::vector<GameObject*> out;
  // Shown-ness needs the parents' canvases and flags only, not a screen.
  const UiLayout layout = Layout({0, 0});
  for (const UiElement& e : layout.elements()) {
    if (e.shown) out.push_back(e.object);
  }
  return out;
}

int UiLayout::TopCatcher(Vec2 point) const {
  for (size_t i = elements_.size(); i > 0; --i) {
    const UiElement& e = elements_[i - 1];
    if (e.shown && e.catches && e.screenRect.Contains(point)) return static_cast<int>(i - 1);
  }
  return -1;
}

GameObject* UiLayout::HitTest(Vec2 point) const {
  const int top = TopCatcher(point);
  if (top < 0) return nullptr;
  const int receiver = elements_[static_cast<size_t>(top)].receiver;
  if (receiver < 0) return nullptr;
  const UiElement& r = elements_[static_cast<size_t>(receiver)];
  return r.takesClicks ? r.object : nullptr;
}

int UiLayout::IndexOf(const GameObject& object) const {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].shown && elements_[i].object == &object) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform
