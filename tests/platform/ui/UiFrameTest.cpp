// The frame's one UI draw list: kept and shared from frame to frame, built anew when objects
// or components come and go, an object changes parent or a root canvas its order, and
// never stale about what is shown or removed. (The
// pointer rule itself is tested through UiHitTest in UiTest.cpp, which uses the same code.)
#include "platform/ui/UiFrame.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr Vec2 kScreen{1280, 720};

// The button is 100 wide and high and centred on 640, 360, so it covers x 590 to 690 and y 310 to
// 410. One frame has already run when a test receives the scene.
struct FrameScene {
  TestWorld w;
  GameObject& canvas = w.Make("canvas");
  GameObject* button = nullptr;

  FrameScene() {
    canvas.AddComponent<Canvas>();
    button = &Button("button", {640, 360});
    w.Frames(1);
  }
  GameObject& Button(const std::string& name, Vec2 at) {
    GameObject& o = w.Make(name, &canvas);
    auto* rt = o.AddComponent<RectTransform>();
    // Both anchors sit in the parent's bottom-left corner, so on this screen size the anchored
    // position is the screen point of the button's centre.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = {100, 100};
    o.AddComponent<Image>();
    // The qualified name is needed here because the member function Button hides the component
    // type inside this struct.
    o.AddComponent<platform::Button>();
    return o;
  }
  // The list is asked for and laid out afresh on each call, so the answer reflects the scene at
  // that moment, even between frames.
  GameObject* Hit(Vec2 p) { return UiFrame::Of(*w)->Layout(kScreen).HitTest(p); }
};

TEST(UiFrameTest, OneListServesTheFramesUntilTheSceneOrTheCanvasOrderChanges) {
  FrameScene s;
  GameObject& other = s.w.Make("other");
  auto* otherCanvas = other.AddComponent<Canvas>();
  GameObject& cover = s.Button("cover", {640, 360});
  // The cover lies exactly over the button, so only the order of the two canvases can decide which
  // of them is hit.
  cover.SetParent(&other);
  s.w.Frames(1);
  ASSERT_EQ(s.Hit({640, 360}), &cover) << "the later canvas of the same order is on top";
  // The cases run in order on one scene, each starting from what the last one left. The cover has
  // to leave the other object before that object is destroyed, or it would go with it.
  const struct {
    const char* name;
    std::function<void()> change;
    bool newList;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a button switched off and on", [&] { s.button->SetActive(false); s.button->SetActive(true); }, false},
      {"a component added", [&] { s.button->AddComponent<CanvasGroup>(); }, true},
      {"an object made", [&] { s.w.Make("loose"); }, true},
      {"an object moved under another parent", [&] { cover.SetParent(&s.canvas); }, true},
      {"a canvas re-ordered", [&] { otherCanvas->sortingOrder = -1; }, true},
      {"an object removed", [&] { s.w->Destroy(other); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Holding the old list through the change keeps it alive, so a new list can't take its address
    // and pass for the same one.
    const auto before = UiFrame::Of(*s.w);
    c.change();
    // Destroy takes effect at the end of a frame, so a frame must run before the list is compared.
    s.w.Frames(1);
    const auto after = UiFrame::Of(*s.w);
    EXPECT_EQ(after != before, c.newList);
    EXPECT_EQ(UiFrame::Of(*s.w), after) << "asked again in the same frame";
    EXPECT_GT(before->size(), 0u) << "the old list stays usable by whoever holds it";
  }
  // What the changes did shows: the cover went under the first canvas (drawn after the
  // button), its old canvas went behind and then away.
  EXPECT_EQ(s.Hit({640, 360}), &cover);
  // The loose object is under no canvas and the other canvas is destroyed, so neither is counted.
  EXPECT_EQ(UiFrame::Of(*s.w)->size(), 3u) << "the canvas, the button and the cover";
}

TEST(UiFrameTest, BetweenTwoFramesTheListSeesWhatIsShownMovedMadeAndRemoved) {
  FrameScene s;
  ASSERT_EQ(s.Hit({640, 360}), s.button);
  // No frame runs from here to the end of the test, so each hit below depends on changes being
  // seen at once.
  s.button->SetActive(false);
  EXPECT_EQ(s.Hit({640, 360}), nullptr) << "switched off";
  s.button->SetActive(true);
  EXPECT_EQ(s.Hit({640, 360}), s.button) << "switched on again";
  s.button->GetComponent<RectTransform>()->anchoredPosition = {200, 200};
  EXPECT_EQ(s.Hit({200, 200}), s.button) << "moved";
  GameObject& made = s.Button("made", {1000, 500});
  EXPECT_EQ(s.Hit({1000, 500}), &made) << "made";
  made.GetComponent<platform::Button>()->interactable = false;
  EXPECT_EQ(s.Hit({1000, 500}), nullptr) << "greyed out";
  GameObject& over = s.Button("over", {200, 200});
  ASSERT_EQ(s.Hit({200, 200}), &over);
  // The hit just before this has already used a list that holds this object. The reference is dead
  // after this call and must not be used again.
  s.w->DestroyImmediate(over);
  EXPECT_EQ(s.Hit({200, 200}), s.button) << "removed at once: skipped, not touched";
}

TEST(UiFrameTest, TheLayoutKnowsEachShownElementsPlaceAlphaAndSubtree) {
  FrameScene s;
  s.canvas.AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject& label = s.w.Make("label", s.button);
  label.AddComponent<RectTransform>();
  label.AddComponent<Text>()->text = "Go";
  GameObject& hidden = s.w.Make("hidden", &s.canvas);
  hidden.SetActive(false);
  const UiLayout layout = UiFrame::Of(*s.w)->Layout(kScreen);
  const int b = layout.IndexOf(*s.button);
  const int l = layout.IndexOf(label);
  ASSERT_GE(b, 0);
  ASSERT_GE(l, 0);
  EXPECT_EQ(layout.IndexOf(hidden), -1);
  const UiElement& be = layout.elements()[static_cast<size_t>(b)];
  // The rect starts half a size from the centre: 640 - 50 = 590 and 360 - 50 = 310.
  EXPECT_EQ(be.screenRect, (Rect{590, 310, 100, 100}));
  EXPECT_FLOAT_EQ(be.alpha, 0.5f);
  EXPECT_TRUE(be.takesClicks);
  // Parent and receiver are indexes into the same element array, which is why they can be compared
  // with the button's index.
  EXPECT_EQ(layout.elements()[static_cast<size_t>(l)].parent, b);
  EXPECT_EQ(layout.elements()[static_cast<size_t>(l)].receiver, b) << "a click on the label goes to its button";
  EXPECT_GT(be.subtreeEnd, l);
}

}  // namespace
