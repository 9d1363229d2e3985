#include "platform/ui/UiFrame.h"

#include <algorithm>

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
          objects.empty() ? Handle{} : objects.back()->GetHandle()};
}

UiFrame UiFrame::Build(const World& world) {
  struct Root {
    int order;
    GameObject* object;
  };
  std::vector<Root> roots;
  const TypeInfo& canvasType = Canvas::StaticType();
  for (const auto& [o, handle] : CanvasObjects(world)) {
    if (!Alive(o, handle) || o->IsBeingDestroyed()) continue;
    const Canvas* first = nullptr;
    const Canvas* enabled = nullptr;
    for (const auto& c : o->components()) {
      if (&c->Type() != &canvasType || c->IsBeingDestroyed()) continue;
      const auto* canvas = static_cast<const Canvas*>(c.get());
      if (first == nullptr) first = canvas;
      if (enabled == nullptr && canvas->enabled()) enabled = canvas;
    }
    if (first == nullptr || HasCanvasAbove(*o)) continue;
    roots.push_back({(enabled != nullptr ? enabled : first)->sortingOrder, o});
  }
  // Stable: canvases of one order keep the order their objects were made in.
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });

  UiFrame frame;
  struct Walk {
    static void Append(GameObject& object, int parent, std::vector<Entry>& out) {
      const int index = static_cast<int>(out.size());
      out.push_back({&object, object.GetHandle(), parent, 0});
      for (GameObject* child : object.children()) Append(*child, index, out);
      out[static_cast<size_t>(index)].subtreeEnd = static_cast<int>(out.size());
    }
  };
  for (const Root& root : roots) Walk::Append(*root.object, -1, frame.entries_);
  return frame;
}

std::shared_ptr<const UiFrame> UiFrame::Of(const World& world) {
  static SceneShape cachedShape;
  static uint64_t cachedFrame = 0;
  static std::shared_ptr<const UiFrame> cached;
  const SceneShape shape = SceneShape::Of(world);
  if (cached == nullptr || !(shape == cachedShape) || Time::frameCount() != cachedFrame) {
    cached = std::make_shared<const UiFrame>(Build(world));
    cachedShape = shape;
    cachedFrame = Time::frameCount();
  }
  return cached;
}
UiLayout UiFrame::Layout(Vec2 screenSize) const {
  UiLayout layout;
  layout.screen_ = screenSize;
  layout.elements_.resize(entries_.size());
  // What each element's children are laid out in, and the groups' sums so far.
  struct Inherited {
    Rect childRect;
    float scale = 1;
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
  };
  std::vector<Inherited> inherited(entries_.size());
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
    if (!Alive(entry.object, entry.handle) || !entry.object->activeInHierarchy()) continue;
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
  return layout;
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
  for (size_t i = elements_.size(); i-- > 0;) {
    const UiElement& e = elements_[i];
    if (e.shown && e.catches && e.screenRect.Contains(point)) return static_cast<int>(i);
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
