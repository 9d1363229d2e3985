// The layout rules on small screens built in a few lines: each fault is caught, and what the
// rules allow (a button's own caption and icon, buttons behind a dim backdrop, a greyed-out
// caption) passes.
#include "support/LayoutRules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/Font.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace testing_support {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

// Panel's fallback origin of {640, 360} is half of this size, so the two have to change together.
const Vec2 kScreen{1280, 720};
const Color kDark{0.1f, 0.1f, 0.2f, 1};
const Color kWhite{1, 1, 1, 1};

// A screen with one canvas; elements are placed by their centre and size on it.
class Screen {
 public:
  explicit Screen(TestWorld& w) : w_(w) {
    canvas_ = &w.Make("canvas");
    canvas_->AddComponent<platform::Canvas>();
  }
  // Takes the centre in screen coordinates even for a child, and turns it into an offset from the
  // parent's centre: box.rate at {820, 220} in a box at {640, 360} gets {180, -140}. Siblings made
  // later are drawn later, so the order of calls in a case is its layering.
  GameObject& Panel(const std::string& id, Vec2 centre, Vec2 size, Color color, GameObject* parent = nullptr) {
    GameObject& o = w_.Make(id, parent != nullptr ? parent : canvas_);
    o.SetContentId(id);
    auto* rect = o.AddComponent<platform::RectTransform>();
    GameObject* p = parent;
    // A parent has to come from Panel, Button or Label itself: for an unknown object the lookup
    // would quietly add a default centre and place the child from there.
    const Vec2 origin = p != nullptr ? centres_[p] : Vec2{640, 360};
    rect->anchoredPosition = {centre.x - origin.x, centre.y - origin.y};
    rect->sizeDelta = size;
    o.AddComponent<platform::Image>()->color = color;
    centres_[&o] = centre;
    return o;
  }
  // The caption is a child with the id `id`.label, which is the name the text faults report; its
  // white on kDark is far above the minimum contrast.
  GameObject& Button(const std::string& id, Vec2 centre, Vec2 size, const std::string& caption = "OK") {
    GameObject& b = Panel(id, centre, size, kDark);
    b.AddComponent<platform::Button>();
    Label(id + ".label", b, caption, kWhite);
    return b;
  }
  GameObject& Label(const std::string& id, GameObject& parent, const std::string& text, Color color, int size = 28) {
    GameObject& o = w_.Make(id, &parent);
    o.SetContentId(id);
    auto* rect = o.AddComponent<platform::RectTransform>();
    // Anchors on the parent's corners with no size added give the text exactly the parent's
    // rectangle, so the parent's size decides whether the lines fit.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* t = o.AddComponent<platform::Text>();
    t->text = text;
    t->color = color;
    t->fontSize = size;
    centres_[&o] = centres_[&parent];
    return o;
  }
  // Steps one frame so that the screen is drawn from a world that has run with the new elements,
  // then applies the rules to it. Call it last, once the case is fully built.
  std::vector<std::string> Faults(std::vector<platform::Rect> banners = {}) {
    w_.Frames(1);
    DrawnScreen screen = DrawScreen(*w_, kScreen);
    // Replaces whatever banners DrawScreen found, so that a case is judged with its own banners
    // only.
    screen.banners = std::move(banners);
    return LayoutFaults(screen);
  }
  GameObject* canvas_;

 private:
  TestWorld& w_;
  // Screen centres as given at creation; moving an element through its RectTransform afterwards
  // does not update its entry here.
  std::map<const GameObject*, Vec2> centres_;
};

// One small screen and the outcome the rules must give; `name` also becomes the test's name,
// stripped to letters and digits.
struct FaultCase {
  const char* name;
  std::function<std::vector<std::string>(Screen&)> build;
  // A fragment the faults must hold, or "" for none at all.
  const char* expected;
};

// Faults print a rectangle as its low corner and size, so an element centred on {820, 220} and
// sized 140 x 50 reads [750, 195, 140 x 50].
const FaultCase kFaultCases[] = {
    {"two buttons apart", [](Screen& s) {
       s.Button("a", {400, 360}, {200, 64});
       s.Button("b", {640, 360}, {200, 64});
       return s.Faults();
     }, ""},
    {"two buttons overlap", [](Screen& s) {
       s.Button("a", {400, 360}, {200, 64});
       // a spans x 300 to 500 and b 460 to 660, with heights 328 to 392 and 348 to 412, so they
       // share a 40 x 44 patch.
       s.Button("b", {560, 380}, {200, 64});
       return s.Faults();
     }, "buttons overlap: a"},
    {"a button sticking out of its box", [](Screen& s) {
       GameObject& box = s.Panel("box", {640, 360}, {400, 300}, kDark);
       // The box ends at x 840 and starts at y 210, while the button reaches x 890 and y 195, so
       // it sticks out on two sides.
       GameObject& b = s.Panel("box.rate", {820, 220}, {140, 50}, kDark, &box);
       b.AddComponent<platform::Button>();
       return s.Faults();
     }, "the button box.rate [750, 195, 140 x 50] sticks out of its panel box"},
    {"a button inside its box", [](Screen& s) {
       GameObject& box = s.Panel("box", {640, 360}, {400, 300}, kDark);
       GameObject& b = s.Panel("box.rate", {640, 250}, {140, 50}, kDark, &box);
       b.AddComponent<platform::Button>();
       return s.Faults();
     }, ""},
    {"a panel drawn over a button", [](Screen& s) {
       s.Button("a", {400, 360}, {200, 64});
       s.Panel("box", {500, 360}, {200, 200}, kDark);
       return s.Faults();
     }, "box [400, 260, 200 x 200] covers the button a"},
    {"a text of another element over a button", [](Screen& s) {
       s.Button("a", {400, 360}, {200, 64});
       GameObject& holder = s.Panel("note", {400, 420}, {400, 200}, {0, 0, 0, 0});
       // With a fully transparent image that catches no pointer, the holder itself covers nothing,
       // which leaves its text as the only cause of a fault.
       holder.GetComponent<platform::Image>()->raycastTarget = false;
       s.Label("note.text", holder, "A note written over the button", kWhite);
       return s.Faults();
     }, "the text of note.text lies over the button a"},
    {"a banner over a button", [](Screen& s) {
       s.Button("a", {640, 690}, {200, 64});
       return s.Faults({{0, 670, 1280, 50}});
     }, "an ad banner covers the button a"},
    {"a banner over a title", [](Screen& s) {
       GameObject& top = s.Panel("top", {640, 690}, {600, 60}, kDark);
       s.Label("top.title", top, "Title", kWhite);
       return s.Faults({{0, 670, 1280, 50}});
     }, "an ad banner covers the text of top.title"},
    {"a picture drawn over a text", [](Screen& s) {
       GameObject& note = s.Panel("note", {640, 360}, {400, 60}, kDark);
       s.Label("note.text", note, "No video right now", kWhite);
       // Drawn after the note and sharing heights 340 to 390 with it, across the middle of the
       // text.
       s.Panel("picture", {640, 400}, {300, 120}, {0.9f, 0.3f, 0.5f, 1});
       return s.Faults();
     }, "picture [490, 340, 300 x 120] is drawn over the text of note.text"},
    {"a text wider than its rectangle", [](Screen& s) {
       s.Button("a", {640, 360}, {120, 64}, "Unbelievably");
       return s.Faults();
     }, "the text of a.label (\"Unbelievably\") runs out of its rectangle"},
    {"more lines than the rectangle holds", [](Screen& s) {
       GameObject& box = s.Panel("box", {640, 360}, {300, 60}, kDark);
       s.Label("box.text", box, "one two three four five six seven eight nine ten", kWhite);
       return s.Faults();
     }, "the text of box.text"},
    {"white on a pale button", [](Screen& s) {
       GameObject& b = s.Button("a", {640, 360}, {200, 64});
       // Luminance is about 0.51, so white gives 1.05 / 0.56, or about 1.87; the expected text
       // holds just the leading digits.
       b.GetComponent<platform::Image>()->color = {0.95f, 0.7f, 0.15f, 1};
       return s.Faults();
     }, "the text of a.label (\"OK\") has a contrast of 1.8"},
    {"white on the 3D view through a faint panel", [](Screen& s) {
       // The worst view behind the panel is white: black at 0.3 over it leaves a 0.7 grey of
       // luminance 0.448, and 1.05 / 0.498 is about 2.1.
       GameObject& p = s.Panel("hint", {640, 360}, {300, 80}, {0, 0, 0, 0.3f});
       s.Label("hint.text", p, "Hint", kWhite);
       return s.Faults();
     }, "the text of hint.text (\"Hint\") has a contrast of 2.1"},
    {"a translucent caption over a dark panel", [](Screen& s) {
       GameObject& p = s.Panel("hint", {640, 360}, {300, 80}, kDark);
       // The caption's own alpha has to count: blended over kDark it reaches only about 2.7:1,
       // where opaque white would have about 17:1.
       s.Label("hint.text", p, "Hint", {1, 1, 1, 0.3f});
       return s.Faults();
     }, "has a contrast of"},
    {"an icon on its button beside the caption", [](Screen& s) {
       GameObject& b = s.Panel("a", {640, 360}, {260, 64}, kDark);
       b.AddComponent<platform::Button>();
       s.Panel("a.icon", {534, 360}, {40, 40}, kWhite, &b).GetComponent<platform::Image>()->raycastTarget = false;
       GameObject& label = s.Label("a.label", b, "Home", kWhite);
       // Shifted by 27 and narrowed by 54, the caption spans x 564 to 770, clear of the icon,
       // which ends at 554.
       label.GetComponent<platform::RectTransform>()->anchoredPosition = {27, 0};
       label.GetComponent<platform::RectTransform>()->sizeDelta = {-54, 0};
       return s.Faults();
     }, ""},
    {"an icon drawn over its button's caption", [](Screen& s) {
       GameObject& b = s.Button("a", {640, 360}, {260, 64}, "Home");
       // Made after the caption under the same parent, the icon is drawn over it; being part of
       // the button does not excuse that.
       s.Panel("a.icon", {640, 360}, {40, 40}, kWhite, &b).GetComponent<platform::Image>()->raycastTarget = false;
       return s.Faults();
     }, "a.icon [620, 340, 40 x 40] is drawn over the text of a.label"},
    {"an icon of one button over another", [](Screen& s) {
       GameObject& a = s.Button("a", {400, 360}, {200, 64});
       s.Button("b", {640, 360}, {200, 64});
       // The icon spans x 490 to 550, which is 50 past the edge of a and 10 into b; the case asks
       // only for the first fault.
       s.Panel("a.icon", {520, 360}, {60, 40}, kWhite, &a).GetComponent<platform::Image>()->raycastTarget = false;
       return s.Faults();
     }, "the picture a.icon [490, 340, 60 x 40] sticks out of its button a"},
    {"a greyed-out button's caption", [](Screen& s) {
       GameObject& b = s.Button("a", {640, 360}, {200, 64});
       b.GetComponent<platform::Button>()->interactable = false;
       return s.Faults();
     }, ""},
    {"buttons behind a dim backdrop", [](Screen& s) {
       s.Button("a", {400, 360}, {200, 64});
       s.Button("b", {500, 360}, {200, 64});
       // a and b overlap by 100, but they come before the shade and are out of play; only ok, made
       // after it, is judged.
       s.Panel("shade", {640, 360}, {1280, 720}, {0, 0, 0, 0.6f});
       s.Button("ok", {640, 200}, {200, 64});
       return s.Faults();
     }, ""},
    {"a box over a button above the backdrop", [](Screen& s) {
       s.Panel("shade", {640, 360}, {1280, 720}, {0, 0, 0, 0.6f});
       s.Button("ok", {640, 200}, {200, 64});
       // Made after ok and reaching over all of it, while both are in play because the shade comes
       // first.
       s.Panel("second box", {640, 300}, {500, 300}, kDark);
       return s.Faults();
     }, "second box [390, 150, 500 x 300] covers the button ok"},
};

class LayoutRulesTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // The text rules need the font's metrics to measure lines. A failed assertion here keeps the
  // test body from running, so no case is judged without them.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(desktop::InstallUiFontMetrics(error)) << error;
  }
};

// An empty expectation demands no faults at all; otherwise one fault holding the fragment is
// enough, and further faults are tolerated.
TEST_P(LayoutRulesTest, CatchesTheFault) {
  TestWorld w;
  Screen screen(w);
  const std::vector<std::string> faults = GetParam().build(screen);
  const std::string expected = GetParam().expected;
  if (expected.empty()) {
    EXPECT_EQ(faults, std::vector<std::string>{});
  } else {
    bool found = false;
    for (const std::string& f : faults) found = found || f.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected \"" << expected << "\" in " << ::testing::PrintToString(faults);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawn, LayoutRulesTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& param_info) {
                           std::string name;
                           for (const char* c = param_info.param.name; *c != '\0'; ++c) {
                             // GoogleTest rejects spaces in test names. Names must still differ
                             // once stripped, and the cast keeps isalnum defined for negative
                             // chars.
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST(ContrastTest, FollowsTheRelativeLuminanceFormula) {
  // The extremes of the ratio: (1 + 0.05) / (0 + 0.05) is 21, and a colour against itself gives 1.
  EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0, 1e-9);
  // Mid grey (#777777) on white is the classic 4.48:1, just short of the figure.
  EXPECT_NEAR(ContrastRatio({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, {1, 1, 1, 1}), 4.48, 0.01);
}

}  // namespace
}  // namespace testing_support
