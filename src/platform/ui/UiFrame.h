// One frame's look at the UI: the draw list built once per frame and shared by everything
// that looks at the screen between two frames (the desktop's drawing and its pointer
// routing, the autopilot's reading), and the layout and pointer rule worked out over it.
//
// Requirements. The pointer rule and the draw order are those of Ui.h. Building the list
// means looking at every component of the scene for its canvases, which costs more than a
// whole frame of the game; so a hit test per pointer event, or one per button the autopilot
// reads, must not rebuild it. Elements switched on or off, moved or greyed out between two
// frames (a slider's handler, the joystick's knob) must be seen at once.
//
// The list (UiFrame) holds every object under a root canvas, shown or not, in draw order:
// root canvases by sortingOrder (ties: the canvas whose object was made first), each tree
// in pre-order, with each entry's parent entry and the end of its subtree. UiFrame::Of
// keeps one list and builds it anew when the world is another or its shape changed (objects
// or components made or removed, an object given another parent), or a root canvas's
// sortingOrder (checked at every first use in a frame) is not what the list was built
// with; otherwise the list carries over to the next frame. Which objects carry a canvas is
// looked for again only when the shape changes. Objects are kept with their handles and
// checked on every use: a removed object is skipped, never touched. Objects moved to
// another parent, or canvases re-ordered, inside a frame show so from the next frame on.
//
// The layout (UiLayout) is worked out from the list when asked, in one pass, parents before
// children: which entries are shown, each one's rectangle, alpha, whether it catches the
// pointer, and which element receives its click and whether that takes clicks now. It reads
// the fields as they are at that moment; it holds raw pointers, so it is used at once and
// never kept across a frame. A hidden element's subtree is passed over without a look at its
// objects (their entries say only object, parent and subtree).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Ui.h"

namespace platform {

class OnScreenControl;

// What a look at a world that is kept between frames depends on: which world, its set of
// objects and components (their number, the first and the last object, and the process's
// count of live objects and components, which a component added or removed changes), and
// its hierarchy (World::hierarchyVersion, which a new parent changes). Two equal shapes
// mean nothing was made, removed or re-parented in between, as far as a cache needs to know.
struct SceneShape {
  const World* world = nullptr;
  size_t objects = 0;
  size_t live = 0;
  Handle first, last;
  uint64_t hierarchy = 0;
  bool operator==(const SceneShape&) const = default;

  static SceneShape Of(const World& world);
};

// One entry of a layout. The fields after `shown` hold only for a shown element.
struct UiElement {
  GameObject* object = nullptr;
  // Active now (and under an enabled root canvas).
  bool shown = false;
  // Null: no RectTransform, so not laid out, never hit and not drawn.
  const RectTransform* rect = nullptr;
  Rect screenRect;
  // Product of the enabled CanvasGroups on the object and above it.
  float alpha = 1;
  // Catches the pointer where it lies in screenRect (Ui.h's rule).
  bool catches = false;
  // The first enabled Image, Text, Button / Slider / InputField and OnScreenControl.
  Image* image = nullptr;
  Text* text = nullptr;
  Selectable* selectable = nullptr;
  OnScreenControl* control = nullptr;
  // The element whose Selectable receives a click on this one (itself or an ancestor inside
  // its canvas), or -1.
  int receiver = -1;
  // With a selectable: it takes clicks now (Selectable::IsInteractable).
  bool takesClicks = false;
  // The parent's element (-1 for a root canvas); entries [index + 1, subtreeEnd) are this
  // element's descendants.
  int parent = -1;
  int subtreeEnd = 0;
};

class UiLayout {
 public:
  const std::vector<UiElement>& elements() const { return elements_; }
  Vec2 screen() const { return screen_; }
  // The top-most shown element that catches the pointer at `point`, or -1.
  int TopCatcher(Vec2 point) const;
  // The object whose Selectable receives a click at `point` (UiHitTest's rule), or nullptr.
  GameObject* HitTest(Vec2 point) const;
  // The element of a shown object, or -1.
  int IndexOf(const GameObject& object) const;

 private:
  friend class UiFrame;
  std::vector<UiElement> elements_;
  Vec2 screen_;
};

class UiFrame {
 public:
  // This frame's list for `world`, built on first use in the frame. Holders keep theirs
  // alive: a rebuild makes a new one.
  static std::shared_ptr<const UiFrame> Of(const World& world);
  // A list built now, outside the frame's cache.
  static UiFrame Build(const World& world);

  // Works the layout out now, on a screen of `screenSize` pixels.
  UiLayout Layout(Vec2 screenSize) const;
  // The same into `out`, whose storage is reused (a reader that looks every frame).
  void LayoutInto(Vec2 screenSize, UiLayout& out) const;
  // The shown objects in draw order (UiDrawList).
  std::vector<GameObject*> ShownObjects() const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    GameObject* object;
    Handle handle;
    int parent;  // -1 for a root canvas
    int subtreeEnd;
  };
  struct Root {
    GameObject* object;
    Handle handle;
    int order;  // the sortingOrder the list was built with
  };
  // True while every root canvas is alive and keeps the sortingOrder the list was built with.
  bool RootsInOrder() const;
  std::vector<Entry> entries_;
  std::vector<Root> roots_;
};

}  // namespace platform
