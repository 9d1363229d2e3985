// What hides the whole screen: an opaque flat fill over all of it (a fade held at black)
// lets the window leave out the 3D view and every element drawn before it. Anything that
// lets the view show through, or that is drawn as more than a flat quad, covers nothing.
#include <functional>

#include <gtest/gtest.h>

#include "desktop/UiRenderer.h"
#include "platform/ui/UiFrame.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr Vec2 kScreen{1280, 720};

struct Panel {
  GameObject& object;
  RectTransform& rect;
  Image& image;
};

struct CoverScene {
  TestWorld w;
  GameObject& canvas = w.Make("canvas");
  Panel hud = MakePanel("hud", {0.8f, 0.8f}, {1, 1});
  Panel fade = MakePanel("fade", {0, 0}, {1, 1});

  CoverScene() {
    canvas.AddComponent<Canvas>();
    fade.image.color = {0, 0, 0, 1};
  }
  Panel MakePanel(const std::string& name, Vec2 anchorMin, Vec2 anchorMax) {
    GameObject& o = w.Make(name, &canvas);
    RectTransform& rect = *o.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = {0, 0};
    return {o, rect, *o.AddComponent<Image>()};
  }
  // The object of the covering element, or null.
  const GameObject* Cover() {
    w.Frames(1);
    const UiLayout layout = UiFrame::Of(*w)->Layout(kScreen);
    const int i = desktop::ScreenCover(*w, layout);
    return i < 0 ? nullptr : layout.elements()[static_cast<size_t>(i)].object;
  }
};

TEST(ScreenCoverTest, OnlyAnOpaqueFlatFillOverTheWholeScreenHidesWhatIsBelow) {
  const struct {
    const char* name;
    std::function<void(CoverScene&)> change;
    bool covered;
  } cases[] = {
      {"a fade held at black", [](CoverScene&) {}, true},
      {"a panel drawn over the fade", [](CoverScene& s) { s.MakePanel("caption", {0.1f, 0}, {0.9f, 0.2f}); }, true},
      {"a fade on its way in", [](CoverScene& s) { s.fade.image.color.a = 0.6f; }, false},
      {"a fade under a group's opacity", [](CoverScene& s) { s.fade.object.AddComponent<CanvasGroup>()->alpha = 0.5f; },
       false},
      {"a fade switched off", [](CoverScene& s) { s.fade.object.SetActive(false); }, false},
      {"a fill short of the screen's edge", [](CoverScene& s) { s.fade.rect.anchorMin = {0.01f, 0}; }, false},
      {"a fill amount", [](CoverScene& s) { s.fade.image.type = "filled"; }, false},
      {"a button over the screen (drawn raised, with its shade)",
       [](CoverScene& s) { s.fade.object.AddComponent<platform::Button>(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoverScene s;
    c.change(s);
    EXPECT_EQ(s.Cover(), c.covered ? &s.fade.object : nullptr);
  }
}

TEST(ScreenCoverTest, OfTwoCoversTheLastDrawnCounts) {
  CoverScene s;
  Panel backdrop = s.MakePanel("backdrop", {0, 0}, {1, 1});
  backdrop.image.color = {0.2f, 0.3f, 0.4f, 1};
  EXPECT_EQ(s.Cover(), &backdrop.object);
}

}  // namespace
