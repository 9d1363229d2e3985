// The UI model: click delivery and its handlers, sliders, input fields, layout, the pointer
// rule, and UI placed from scene data.
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// One log shared by the whole file. The probe and the recording listeners append to it in call
// order, so comparing it with a list checks both which handlers ran and in what sequence. It
// outlives each test, so a test or its scene has to clear it first.
std::vector<std::string> gUiEvents;

// Stream output drops trailing zeros, so 4.0f gives "4" and 0.25f gives "0.25", where
// std::to_string would give six decimals.
std::string Num(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Records the operations that UI bindings call on it.
class UiTestProbe final : public Component {
  GAME_COMPONENT(UiTestProbe)
  std::string label = "probe";
  std::function<void()> hook;  // run after Ping records itself
  // The event is logged before the hook runs, so it stays in the log even when the hook throws or
  // destroys the button. Tests use the hook to run code in the middle of a bound delivery.
  void Ping() {
    gUiEvents.push_back(label + ".Ping");
    if (hook) hook();
  }
  // Takes an int, so binding it to a slider also shows how a float value is converted on the way.
  void Level(int n) { gUiEvents.push_back(label + ".Level(" + std::to_string(n) + ")"); }
  void Volume(float v) { gUiEvents.push_back(label + ".Volume(" + Num(v) + ")"); }
  void Name(std::string s) { gUiEvents.push_back(label + ".Name(" + s + ")"); }
};

// Bindings find these operations by their registered names, so the strings here must match those
// given to Bind and those written in the scene text.
GAME_REGISTER(UiTestProbe) {
  type.Field("label", &UiTestProbe::label)
      .Op("Ping", &UiTestProbe::Ping)
      .Op("Level", &UiTestProbe::Level)
      .Op("Volume", &UiTestProbe::Volume)
      .Op("Name", &UiTestProbe::Name);
}

// Builds in code the same kind of binding that scene data describes. The argument stays empty for
// operations such as Ping that take none.
OperationBinding Bind(Component& target, std::string op, OpArg arg = {}) {
  OperationBinding b;
  b.target = Ref<Component>(&target);
  b.op = std::move(op);
  b.arg = std::move(arg);
  return b;
}

// The closure holds its own copy of the event, so it stays valid after the caller's string is
// gone.
std::function<void()> Record(std::string event) {
  return [event] { gUiEvents.push_back(event); };
}

using Events = std::vector<std::string>;

// A canvas "ui" with a button "ui.play" (RectTransform, Image, Button) and a probe "hub".
struct ButtonScene {
  // Declared first because members are initialised in declaration order and the objects below are
  // made from this world.
  TestWorld w;
  GameObject& canvas = w.Make("ui");
  GameObject& play = w.Make("play", &canvas);
  GameObject& hub = w.Make("hub");
  Button* button = nullptr;
  UiTestProbe* probe = nullptr;

  ButtonScene() {
    gUiEvents.clear();
    canvas.AddComponent<Canvas>();
    canvas.SetContentId("ui");
    // Input clicks address the button by this id, and the log messages about its handlers quote
    // it.
    play.SetContentId("ui.play");
    play.AddComponent<RectTransform>();
    play.AddComponent<Image>();
    button = play.AddComponent<Button>();
    probe = hub.AddComponent<UiTestProbe>();
    probe->label = "hub";
  }
  // A click through the input path, as the input script and the desktop deliver it.
  void ClickThroughInput() {
    // The click is handed to the input system and the frame that follows delivers it, unlike
    // Button::Click, which runs the handlers directly.
    Input::Click("ui.play");
    w.Frames(1);
  }
};

// --- Click delivery ----------------------------------------------------------------------------

TEST(UiButton, BoundHandlersRunFirstThenRunTimeOnesInOrderAndRepeatsCount) {
  ButtonScene s;
  s.button->onClick = {Bind(*s.probe, "Ping"), Bind(*s.probe, "Level", 3)};
  // The same function is added twice below and must run twice: listeners are not merged when they
  // are equal.
  auto twice = Record("twice");
  s.button->AddListener(*s.probe, Record("first"));
  s.button->AddListener(*s.probe, twice);
  s.button->AddListener(*s.probe, twice);
  s.ClickThroughInput();
  EXPECT_EQ(gUiEvents, (Events{"hub.Ping", "hub.Level(3)", "first", "twice", "twice"}));
  // The count is of clicks, not of handlers: five handlers ran for this one click.
  EXPECT_EQ(s.button->clickCount(), 1);

  gUiEvents.clear();
  s.button->RemoveAllListeners();
  s.button->Click();
  EXPECT_EQ(gUiEvents, (Events{"hub.Ping", "hub.Level(3)"})) << "RemoveAllListeners keeps the bound handlers";
  EXPECT_EQ(s.button->clickCount(), 2);
}

// One way of changing the scene before a click, and whether the button still takes clicks
// afterwards.
struct GateCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the case's name in messages, where it
  // would otherwise dump the bytes of the struct.
  friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(ButtonScene&)> setup;
  bool delivered;
};

class UiButtonGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(UiButtonGate, ClickRunsHandlersOnlyWhenTheButtonTakesClicks) {
  ButtonScene s;
  s.button->onClick = {Bind(*s.probe, "Ping")};
  s.button->AddListener(*s.probe, Record("runtime"));
  // The change is made after the handlers are attached, so an empty log means that the click was
  // refused, not that there was nothing to run.
  GetParam().setup(s);
  s.ClickThroughInput();
  // Clicks a second time without the input path. Both ways must obey the same gate, so a delivered
  // case logs each handler twice and counts two clicks, and a refused case leaves both at zero.
  s.button->Click();
  Events expected = GetParam().delivered ? Events{"hub.Ping", "runtime", "hub.Ping", "runtime"} : Events{};
  EXPECT_EQ(gUiEvents, expected);
  EXPECT_EQ(s.button->clickCount(), GetParam().delivered ? 2 : 0);
}

// A click needs an active object, an enabled and interactable button, and no enabled group above
// it that is not interactable. Alpha plays no part: a fully transparent group still lets the click
// be delivered.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiButtonGate,
    ::testing::Values(
        GateCase{"Plain", [](ButtonScene&) {}, true},
        GateCase{"NotInteractable", [](ButtonScene& s) { s.button->interactable = false; }, false},
        GateCase{"ObjectInactive", [](ButtonScene& s) { s.play.SetActive(false); }, false},
        GateCase{"ParentInactive", [](ButtonScene& s) { s.canvas.SetActive(false); }, false},
        GateCase{"ComponentDisabled", [](ButtonScene& s) { s.button->SetEnabled(false); }, false},
        GateCase{"GroupAboveNotInteractable",
                 [](ButtonScene& s) { s.canvas.AddComponent<CanvasGroup>()->interactable = false; }, false},
        GateCase{"OuterGroupWinsOverInnerGroup",
                 [](ButtonScene& s) {
                   // The inner group says yes and the outer one no. The answer is no, so an inner
                   // group can't win back what an outer one has locked.
                   s.canvas.AddComponent<CanvasGroup>()->interactable = false;
                   s.play.AddComponent<CanvasGroup>()->interactable = true;
                 },
                 false},
        GateCase{"DisabledGroupIsIgnored",
                 [](ButtonScene& s) {
                   auto* g = s.canvas.AddComponent<CanvasGroup>();
                   g->interactable = false;
                   g->SetEnabled(false);
                 },
                 true},
        GateCase{"FadedOutGroupStillInteractable",
                 [](ButtonScene& s) { s.canvas.AddComponent<CanvasGroup>()->alpha = 0; }, true}),
    [](const ::testing::TestParamInfo<GateCase>& p) { return std::string(p.param.name); });

TEST(UiButton, HandlersWhoseOwnerOrTargetIsGoneAreSkipped) {
  ButtonScene s;
  GameObject& other = s.w.Make("other");
  auto* otherProbe = other.AddComponent<UiTestProbe>();
  otherProbe->label = "other";
  auto* listenerOwner = other.AddComponent<UiTestProbe>();
  s.button->onClick = {Bind(*otherProbe, "Ping"), Bind(*s.probe, "Level", 2)};
  s.button->AddListener(*listenerOwner, Record("ownerGone"));
  s.button->AddListener(*s.probe, Record("ownerKept"));
  // Only the two components are destroyed; their object stays. The removal happens at the end of
  // the frame, so a frame has to run before the click.
  s.w->Destroy(*otherProbe);
  s.w->Destroy(*listenerOwner);
  s.w.Frames(1);
  s.button->Click();
  EXPECT_EQ(gUiEvents, (Events{"hub.Level(2)", "ownerKept"}));
  // The index in the message is the position in the onClick list, and the surviving second binding
  // still runs after the dead first one.
  EXPECT_TRUE(DebugLog::Get().Contains("onClick[0] of Button on 'ui.play': its target is gone"));
}

TEST(UiButton, AThrowingHandlerIsLoggedAndTheNextOneRuns) {
  ButtonScene s;
  // Required throws on an empty reference. Ping has already logged itself by then, so its event is
  // still expected below.
  s.probe->hook = [] { Ref<GameObject>().Required(); };
  s.button->onClick = {Bind(*s.probe, "Ping"), Bind(*s.probe, "Level", 1)};
  s.button->AddListener(*s.probe, [] { throw std::runtime_error("broken handler"); });
  s.button->AddListener(*s.probe, Record("after"));
  s.ClickThroughInput();
  EXPECT_EQ(gUiEvents, (Events{"hub.Ping", "hub.Level(1)", "after"}));
  // One message comes from the bound handler and one from the run-time listener; both kinds are
  // logged under the same onClick label.
  EXPECT_EQ(DebugLog::Get().Count("onClick of Button on 'ui.play'"), 2);
}

// A handler that changes the button while its click is being delivered.
struct MidClickCase {
  const char* name;
  friend void PrintTo(const MidClickCase& c, std::ostream* os) { *os << c.name; }
  bool inBoundHandler;  // else in the first run-time handler
  // A bound case runs this in the first click only, because the hook is cleared afterwards. A
  // run-time case runs it again in the second click if its listener is still there.
  std::function<void(ButtonScene&)> action;
  Events firstClick;
  Events secondClick;
};

class UiButtonMidClick : public ::testing::TestWithParam<MidClickCase> {};

TEST_P(UiButtonMidClick, ChangesDuringAClickAreSafe) {
  const MidClickCase& c = GetParam();
  ButtonScene s;
  s.button->onClick = {Bind(*s.probe, "Ping"), Bind(*s.probe, "Level", 1)};
  // The hook and the listener capture by reference, which works because the case and the scene
  // both outlive the clicks.
  if (c.inBoundHandler) s.probe->hook = [&] { c.action(s); };
  s.button->AddListener(*s.probe, [&] {
    gUiEvents.push_back("rt1");
    if (!c.inBoundHandler) c.action(s);
  });
  s.button->AddListener(*s.probe, Record("rt2"));
  s.ClickThroughInput();
  EXPECT_EQ(gUiEvents, c.firstClick);
  gUiEvents.clear();
  // The probe sits on the hub object, so it can still be reached when the action has destroyed the
  // button. The button pointer itself may be dangling by now and is not used again.
  s.probe->hook = nullptr;
  s.ClickThroughInput();
  EXPECT_EQ(gUiEvents, c.secondClick);
}

// The full log of one undisturbed click, and below it what remains once the run-time listeners are
// removed.
const Events kAll = {"hub.Ping", "hub.Level(1)", "rt1", "rt2"};
const Events kBound = {"hub.Ping", "hub.Level(1)"};

// Switching the button off or destroying it at the end of the frame does not cut short a click
// already being delivered. Destroying it at once does, right after the running handler returns.
// Removing the listeners drops those that have not run yet, while the bound handlers continue.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiButtonMidClick,
    ::testing::Values(
        MidClickCase{"RemoveListenersInBoundHandler", true, [](ButtonScene& s) { s.button->RemoveAllListeners(); },
                     kBound, kBound},
        MidClickCase{"RemoveListenersInRunTimeHandler", false,
                     [](ButtonScene& s) { s.button->RemoveAllListeners(); }, {"hub.Ping", "hub.Level(1)", "rt1"},
                     kBound},
        MidClickCase{"AddListenerWaitsForNextClick", false,
                     [](ButtonScene& s) {
                       // The action runs again in the second click, when there are already three
                       // listeners. Without this check it would add another one on each click.
                       if (s.button->listenerCount() == 2) s.button->AddListener(*s.probe, Record("rt3"));
                     },
                     kAll, {"hub.Ping", "hub.Level(1)", "rt1", "rt2", "rt3"}},
        MidClickCase{"DeactivateKeepsTheDeliveredClick", true, [](ButtonScene& s) { s.play.SetActive(false); },
                     kAll, {}},
        MidClickCase{"DestroyAtEndOfFrameKeepsTheDeliveredClick", true,
                     [](ButtonScene& s) { s.w->Destroy(s.play); }, kAll, {}},
        MidClickCase{"DestroyNowInBoundHandlerStops", true,
                     [](ButtonScene& s) { s.w->DestroyImmediate(s.play); }, {"hub.Ping"}, {}},
        MidClickCase{"DestroyNowInRunTimeHandlerStops", false,
                     [](ButtonScene& s) { s.w->DestroyImmediate(s.play); }, {"hub.Ping", "hub.Level(1)", "rt1"},
                     {}}),
    [](const ::testing::TestParamInfo<MidClickCase>& p) { return std::string(p.param.name); });

// --- Image, Slider, InputField -----------------------------------------------------------------

TEST(UiImage, FillAmountIsClampedBySetterAndOnWake) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float set;
    float expected;
  };
  // Values outside 0 to 1 go to the nearer end, while NaN is ignored. The fill starts at 0.4, so
  // the last case shows that the old value is kept and not reset to 0.
  for (const Case& c : {Case{0.4f, 0.4f}, Case{-0.5f, 0.0f}, Case{1.5f, 1.0f}, Case{nan, 0.4f}}) {
    TestWorld w;
    auto* image = w.Make("bar").AddComponent<Image>();
    image->SetFillAmount(0.4f);
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->fillAmount, c.expected) << "set " << c.set;
  }
  TestWorld w;
  GameObject& sleeping = w.Make("bar");
  // The object is inactive when the image is added, so the image wakes only on activation. The
  // direct write of 3 bypasses the setter, and waking brings it down to 1.
  sleeping.SetActive(false);
  auto* image = sleeping.AddComponent<Image>();
  image->fillAmount = 3;  // as the content would set it
  sleeping.SetActive(true);
  EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
}

// A slider range, the value asked for, the value it should end with, and whether listeners hear of
// it. The slider starts at 0, so a case that ends at 0 has changed nothing and notifies nobody.
struct SliderCase {
  const char* name;
  friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
  float min, max;
  bool whole;
  float set;
  float expected;
  bool notified;
};

class UiSlider : public ::testing::TestWithParam<SliderCase> {};

TEST_P(UiSlider, SetValueClampsRoundsAndNotifiesChanges) {
  const SliderCase& c = GetParam();
  TestWorld w;
  gUiEvents.clear();
  auto* probe = w.Make("hub").AddComponent<UiTestProbe>();
  probe->label = "hub";
  auto* slider = w.Make("volume").AddComponent<Slider>();
  // The range is written straight to the fields, not through SetRange, so the stored value is not
  // adjusted and nobody is notified until SetValue is called.
  slider->minValue = c.min;
  slider->maxValue = c.max;
  slider->wholeNumbers = c.whole;
  // The new value replaces the number arguments, rounded for the int operation, but a text
  // argument is passed as it was bound. Setting 3.6 therefore gives Volume(3.6), Level(4) and
  // Name(fixed).
  slider->onValueChanged = {Bind(*probe, "Volume", 0.0f), Bind(*probe, "Level", 0), Bind(*probe, "Name", "fixed")};
  slider->AddListener(*probe, [](float v) { gUiEvents.push_back("rt(" + Num(v) + ")"); });
  slider->SetValue(c.set);
  EXPECT_FLOAT_EQ(slider->value, c.expected);
  Events expected;
  if (c.notified) {
    expected = {"hub.Volume(" + Num(c.expected) + ")", "hub.Level(" + std::to_string(std::lround(c.expected)) + ")",
                "hub.Name(fixed)", "rt(" + Num(c.expected) + ")"};
  }
  EXPECT_EQ(gUiEvents, expected);
}

// Rounding must not leave the range: between 0.5 and 2.5 the value 2.6 ends at 2, because 3 would
// be above the maximum. When the maximum is below the minimum, as with 5 and 1, the minimum wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiSlider,
    ::testing::Values(SliderCase{"InRange", 0, 1, false, 0.25f, 0.25f, true},
                      SliderCase{"AboveMax", 0, 1, false, 2, 1, true},
                      SliderCase{"BelowMinIsNoChange", 0, 1, false, -1, 0, false},
                      SliderCase{"FractionKept", 0, 10, false, 3.6f, 3.6f, true},
                      SliderCase{"WholeNumbersRoundUp", 0, 10, true, 3.6f, 4, true},
                      SliderCase{"WholeNumbersRoundDown", 0, 10, true, 3.4f, 3, true},
                      SliderCase{"WholeNumbersClamped", 0, 10, true, 12, 10, true},
                      SliderCase{"WholeNumbersStayInsideFractionalRange", 0.5f, 2.5f, true, 2.6f, 2, true},
                      SliderCase{"EmptyRangeHoldsMin", 5, 1, false, 3, 5, true},
                      SliderCase{"NotANumberIgnored", 0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0,
                                 false}),
    [](const ::testing::TestParamInfo<SliderCase>& p) { return std::string(p.param.name); });

TEST(UiSliderMore, RangeChangesReclampAndPointerMapsAcrossTheRect) {
  TestWorld w;
  GameObject& canvas = w.Make("ui");
  canvas.AddComponent<Canvas>();
  GameObject& o = w.Make("volume", &canvas);
  auto* rect = o.AddComponent<RectTransform>();
  rect->sizeDelta = {200, 20};  // x from 540 to 740 on a 1280x720 screen
  auto* slider = o.AddComponent<Slider>();
  int notified = 0;
  slider->AddListener(*slider, [&](float) { ++notified; });
  // The value 0 lies inside the new range, so nothing changes and no one is notified.
  slider->SetRange(0, 10);
  EXPECT_EQ(notified, 0);
  // Moves the value to 8 silently, so the single notification counted below can only come from the
  // range shrinking to 5.
  slider->SetValueWithoutNotify(8);
  slider->SetRange(0, 5);
  EXPECT_FLOAT_EQ(slider->value, 5);
  EXPECT_EQ(notified, 1);
  // The point lies 50 into a width of 200, a quarter of the way, and a quarter of the range 0 to 5
  // is 1.25. Points beyond either side give the nearer end of the range.
  EXPECT_FLOAT_EQ(slider->ValueAtPoint({590, 360}, {1280, 720}), 1.25f);
  EXPECT_FLOAT_EQ(slider->ValueAtPoint({100, 360}, {1280, 720}), 0);
  EXPECT_FLOAT_EQ(slider->ValueAtPoint({900, 360}, {1280, 720}), 5);
  // Half of the range 0 to 5 is 2.5, and reading the normalized value back gives the same half.
  slider->SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(slider->value, 2.5f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

// What is typed into a field, the text it should keep, and what it should show. A limit of zero or
// below means no limit.
struct InputCase {
  const char* name;
  friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
  const char* contentType;
  int limit;
  std::string typed;
  std::string text;
  std::string display;
};

class UiInputField : public ::testing::TestWithParam<InputCase> {};

TEST_P(UiInputField, TypingAndSetTextFollowTheLimitAndTheContentType) {
  const InputCase& c = GetParam();
  TestWorld w;
  auto* field = w.Make("code").AddComponent<InputField>();
  field->contentType = c.contentType;
  field->characterLimit = c.limit;
  for (char ch : c.typed) field->AppendCharacter(ch);
  EXPECT_EQ(field->text, c.text);
  EXPECT_EQ(field->DisplayText(), c.display);
  // Emptied first, so that the second pass starts from the same state as the typing did and a full
  // field can't hide a difference.
  field->SetText("");
  field->SetText(c.typed);
  EXPECT_EQ(field->text, c.text) << "SetText keeps what typing keeps";
}

// The limit counts characters that are kept, not those typed. For the pin, "12a3-45" loses the
// letter and the dash, fills its four places with 1234 and refuses the 5. Masked types show one
// star for each kept character and leave the stored text readable.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiInputField,
    ::testing::Values(InputCase{"Standard", "standard", 0, "Ann 12", "Ann 12", "Ann 12"},
                      InputCase{"Limit", "standard", 3, "abcdef", "abc", "abc"},
                      InputCase{"ControlCharactersDropped", "standard", 0, "a\nb\tc", "abc", "abc"},
                      InputCase{"PinDigitsOnlyMasked", "pin", 4, "12a3-45", "1234", "****"},
                      InputCase{"PasswordMasked", "password", 0, "s3cret", "s3cret", "******"},
                      InputCase{"NegativeLimitIsNone", "standard", -1, "abcd", "abcd", "abcd"}),
    [](const ::testing::TestParamInfo<InputCase>& p) { return std::string(p.param.name); });

TEST(UiInputFieldMore, TypingNeedsInteractableAndEndEditReportsTheText) {
  TestWorld w;
  gUiEvents.clear();
  GameObject& panel = w.Make("panel");
  // The group sits on the parent of both fields, so one switch locks or frees them together.
  auto* group = panel.AddComponent<CanvasGroup>();
  auto* probe = w.Make("hub").AddComponent<UiTestProbe>();
  probe->label = "hub";
  GameObject& a = w.Make("a", &panel);
  a.SetContentId("a");
  auto* first = a.AddComponent<InputField>();
  // The edited text takes the place of the bound text argument, while the number 7 is passed as
  // bound. This is the reverse of the slider, where the numbers are replaced and the text stays.
  first->onEndEdit = {Bind(*probe, "Name", "unused"), Bind(*probe, "Level", 7)};
  auto* second = w.Make("b", &panel).AddComponent<InputField>();
  first->SetText("12");

  group->interactable = false;
  // Both calls report false and leave the text at "12", which is why adding a 3 after unlocking
  // gives "123".
  EXPECT_FALSE(first->AppendCharacter('3'));
  EXPECT_FALSE(first->DeleteLastCharacter());
  Input::Click("a");
  w.Frames(1);
  EXPECT_FALSE(first->isFocused()) << "a click on a locked field does not focus it";
  group->interactable = true;
  EXPECT_TRUE(first->AppendCharacter('3'));
  Input::Click("a");
  w.Frames(1);
  EXPECT_TRUE(first->isFocused());
  // Only one field has the focus at a time, so activating the second ends the edit of the first
  // and fires its end-edit bindings once.
  second->ActivateInputField();
  EXPECT_FALSE(first->isFocused());
  EXPECT_TRUE(second->isFocused());
  EXPECT_EQ(gUiEvents, (Events{"hub.Name(123)", "hub.Level(7)"})) << "focus moving on ends the first edit";
}

// --- Layout ------------------------------------------------------------------------------------

struct RectFields {
  // A table-friendly copy of the rect settings. An element's size is the span between its anchors
  // plus this size, so with both anchors on one point it is the size itself.
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{100, 100};
  void ApplyTo(RectTransform& rt) const {
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
  }
};

struct LayoutCase {
  const char* name;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
  std::vector<RectFields> chain;  // outermost first; the last is the element measured
  Vec2 screen;
  Rect expected;
  // Puts an object without a RectTransform between the measured element and its parent; the
  // resulting rect must not change.
  bool plainObjectBetween = false;
};

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, ScreenRectFollowsAnchorsPivotAndScale) {
  const LayoutCase& c = GetParam();
  TestWorld w;
  GameObject* parent = &w.Make("ui");
  parent->AddComponent<Canvas>();
  auto* canvasRect = parent->AddComponent<RectTransform>();
  canvasRect->sizeDelta = {10, 10};  // a root canvas covers the screen whatever it says
  RectTransform* last = nullptr;
  // Each new object becomes the parent of the next, so the chain is nested under the canvas and
  // the last rect made is the one measured.
  for (size_t i = 0; i < c.chain.size(); ++i) {
    if (c.plainObjectBetween && i + 1 == c.chain.size()) parent = &w.Make("plain", parent);
    parent = &w.Make("e" + std::to_string(i), parent);
    last = parent->AddComponent<RectTransform>();
    c.chain[i].ApplyTo(*last);
  }
  const Rect r = last->ScreenRect(c.screen);
  // The largest difference among the four numbers is compared with a small tolerance, since
  // scaling and anchoring are done in floating point.
  const float d = std::max({std::fabs(r.x - c.expected.x), std::fabs(r.y - c.expected.y),
                            std::fabs(r.width - c.expected.width), std::fabs(r.height - c.expected.height)});
  EXPECT_LT(d, 1e-3f) << "got " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
  EXPECT_EQ(canvasRect->ScreenRect(c.screen), (Rect{0, 0, c.screen.x, c.screen.y}));
}

// At this size offsets count one to one in screen pixels, so expected values can be worked out
// without scaling.
const Vec2 kRef{1280, 720};
// The left half spans x 0 to 640 over the full height. The corner element hangs from its parent's
// top right, 10 in from both edges, so its x is 640 - 10 - 50 = 580 and its y is 720 - 10 - 50 =
// 660.
const RectFields kLeftHalf{{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
const RectFields kTopRightCorner{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}};

// The origin is at the bottom left and y grows upwards. At twice the screen in both directions
// offsets and sizes double: the centre goes to 1280 + 200 = 1480, and half the width of 200 less
// gives 1380. Doubling only the width leaves the scale at 1, so x is 2560 - 60 - 50 = 2450.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLayout,
    ::testing::Values(
        LayoutCase{"CentredPoint", {RectFields{}}, kRef, {590, 310, 100, 100}},
        LayoutCase{"BottomLeftPoint", {{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}}, kRef, {10, 20, 200, 50}},
        LayoutCase{"TopRightPoint", {{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}}}, kRef, {1170, 670, 100, 40}},
        LayoutCase{"StretchWithMargins", {{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}}, kRef,
                   {20, 10, 1240, 700}},
        LayoutCase{"StretchAcrossTheTop", {{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}}, kRef, {0, 640, 1280, 80}},
        LayoutCase{"DoubleScreenScalesOffsets", {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {100, 100}}},
                   {2560, 1440}, {1380, 620, 200, 200}},
        LayoutCase{"WideScreenKeepsHeightScale", {{{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-60, 0}, {100, 100}}},
                   {2560, 720}, {2450, 310, 100, 100}},
        LayoutCase{"NestedInParent", {kLeftHalf, kTopRightCorner}, kRef, {580, 660, 50, 50}},
        LayoutCase{"NestedThroughPlainObject", {kLeftHalf, kTopRightCorner}, kRef, {580, 660, 50, 50}, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

// --- Pointer rule ------------------------------------------------------------------------------

// Two canvases: "low" with overlapping buttons, "high" with a full-screen popup (inactive).
struct HitScene {
  TestWorld w;
  GameObject& low = w.Make("low");
  GameObject& high = w.Make("high");
  GameObject *left, *under, *over, *iconButton, *icon, *popup;

  HitScene() {
    low.AddComponent<Canvas>();
    high.AddComponent<Canvas>();
    // Has a button but no image, to show that a button can be hit by its rect alone.
    left = &Element("left", low, {-200, 0}, {100, 100}, false, true);
    under = &Element("under", low, {0, 0}, {100, 100}, true, true);
    over = &Element("over", low, {0, 0}, {100, 100}, true, true);
    iconButton = &Element("iconButton", low, {200, 0}, {100, 100}, true, true);
    // The reverse: an image without a button, inside a button, so a hit on it has to be passed up
    // to its parent.
    icon = &Element("icon", *iconButton, {0, 0}, {50, 50}, true, false);
    // The size of zero is added to anchors that are then stretched from corner to corner, so the
    // popup covers the whole screen.
    popup = &Element("popup", high, {0, 0}, {0, 0}, true, false);
    auto* r = popup->GetComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    popup->SetActive(false);
  }
  // Positions count from the parent's centre, because the anchors are left at their defaults. An x
  // of -200 under the canvas is therefore 440 on a screen 1280 wide.
  GameObject& Element(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, bool image, bool button) {
    GameObject& o = w.Make(name, &parent);
    auto* r = o.AddComponent<RectTransform>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    if (image) o.AddComponent<Image>();
    if (button) o.AddComponent<Button>();
    return o;
  }
};

struct HitCase {
  const char* name;
  friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(HitScene&)> setup;
  Vec2 point;
  const char* expected;  // "" for none
};

class UiHit : public ::testing::TestWithParam<HitCase> {};

// The topmost element that catches the pointer settles the result, even if no click can be
// delivered to it. The search does not go on to what lies beneath it.
TEST_P(UiHit, TopMostCatcherDecides) {
  HitScene s;
  GetParam().setup(s);
  GameObject* hit = UiHitTest(*s.w, GetParam().point, {1280, 720});
  EXPECT_EQ(hit != nullptr ? hit->name() : "", GetParam().expected);
}

const Vec2 kCentre{640, 360};
// The low canvas keeps order 0, so 1 puts the popup above it and -1 beneath it. At 0 they are
// equal and the canvas made later is on top.
void ShowPopup(HitScene& s, int order) {
  s.popup->SetActive(true);
  s.high.GetComponent<Canvas>()->sortingOrder = order;
}

// Elements that are not interactable still catch the pointer, so the result is none and not the
// button below. Turning off the raycast target or the group's blocking takes the element out of
// the search, and "under" is found instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiHit,
    ::testing::Values(
        HitCase{"LaterSiblingOnTop", [](HitScene&) {}, kCentre, "over"},
        HitCase{"EmptySpace", [](HitScene&) {}, {100, 100}, ""},
        HitCase{"ButtonWithoutImage", [](HitScene&) {}, {440, 360}, "left"},
        HitCase{"ChildImageLeadsToItsButton", [](HitScene&) {}, {840, 360}, "iconButton"},
        HitCase{"NotInteractableSwallows", [](HitScene& s) { s.over->GetComponent<Button>()->interactable = false; },
                kCentre, ""},
        HitCase{"NoRaycastTargetLetsThrough",
                [](HitScene& s) { s.over->GetComponent<Image>()->raycastTarget = false; }, kCentre, "under"},
        HitCase{"GroupNotBlockingLetsThrough",
                [](HitScene& s) { s.over->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, kCentre, "under"},
        HitCase{"GroupNotInteractableSwallows",
                [](HitScene& s) { s.low.AddComponent<CanvasGroup>()->interactable = false; }, kCentre, ""},
        HitCase{"InactiveIsSkipped", [](HitScene& s) { s.over->SetActive(false); }, kCentre, "under"},
        HitCase{"PopupOnHigherCanvasBlocks", [](HitScene& s) { ShowPopup(s, 1); }, kCentre, ""},
        HitCase{"PopupOnLowerCanvasIsBeneath", [](HitScene& s) { ShowPopup(s, -1); }, kCentre, "over"},
        HitCase{"SameOrderLaterCanvasOnTop", [](HitScene& s) { ShowPopup(s, 0); }, kCentre, ""},
        HitCase{"DisabledCanvasIsSkipped",
                [](HitScene& s) {
                  // The popup is shown on top first, so the hit on "over" can only come from
                  // disabling its canvas.
                  ShowPopup(s, 1);
                  s.high.GetComponent<Canvas>()->SetEnabled(false);
                },
                kCentre, "over"},
        HitCase{"ButtonOnPopup",
                [](HitScene& s) {
                  ShowPopup(s, 1);
                  // Made as a child of the popup, so it is drawn over it and is found before the
                  // popup can block the point.
                  s.Element("ok", *s.popup, {0, 0}, {100, 100}, true, true);
                },
                kCentre, "ok"}),
    [](const ::testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

// --- From scene data ---------------------------------------------------------------------------

class UiSceneData : public ::testing::Test {
 protected:
  void SetUp() override {
    gUiEvents.clear();
    // The process id keeps test processes that run at the same time from sharing a directory and
    // deleting each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("ui_test_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the staged load to its end and returns the stager, failed or not. The world is not
  // changed here: a test has to check for failure and then hand the result to ReplaceScene. The
  // path passed along is the one that error messages quote.
  std::unique_ptr<SceneStager> Load(const std::string& text) {
    SceneLibrary library(*w, dir_.string());
    std::unique_ptr<SceneStager> stager = library.BeginFromText("UiTest", text, "scenes/UiTest.toml");
    while (!stager->Step()) {
    }
    return stager;
  }

  TestWorld w;
  std::filesystem::path dir_;
};

// OP stands without quotes and is not valid until MenuScene fills it in. The fill amount of 2 and
// the slider value of 15 are out of range on purpose, to show that loaded values are clamped. The
// two click bindings name their target in both forms, with the component and with the object
// alone.
const char* kMenuScene = R"([[node]]
id = "hub"
[node.UiTestProbe]
label = "hub"

[[node]]
id = "ui"
[node.Canvas]
sortingOrder = 2

[[node]]
id = "ui.play"
parent = "ui"
[node.RectTransform]
anchorMin = [0.0, 0.0]
anchorMax = [0.0, 0.0]
pivot = [0.0, 0.0]
anchoredPosition = [10.0, 20.0]
sizeDelta = [200.0, 50.0]
[node.Image]
type = "filled"
fillAmount = 2.0
[node.Button]
onClick = [{ target = "@hub#UiTestProbe", op = "Level", arg = 3 }, { target = "@hub", op = OP }]

[[node]]
id = "ui.volume"
parent = "ui"
[node.Slider]
maxValue = 10.0
value = 15.0
wholeNumbers = true
onValueChanged = [{ target = "@hub", op = "Volume", arg = 0.0 }]
)";

std::string MenuScene(const std::string& op) {
  std::string text = kMenuScene;
  // The search is case-sensitive, so it passes over the lower-case op keys and finds the one
  // placeholder. The quotes are added here.
  text.replace(text.find("OP"), 2, "\"" + op + "\"");
  return text;
}

TEST_F(UiSceneData, BoundClickAndFieldsComeFromTheScene) {
  auto stager = Load(MenuScene("Ping"));
  ASSERT_FALSE(stager->Failed()) << (stager->Errors().empty() ? "" : stager->Errors()[0].Text());
  // The loaded objects can be found in the world only after this step.
  w->ReplaceScene(stager->TakeResult());
  GameObject* play = w->FindById("ui.play");
  ASSERT_NE(play, nullptr);
  EXPECT_FLOAT_EQ(play->GetComponent<Image>()->fillAmount, 1.0f);
  EXPECT_EQ(play->GetComponent<Image>()->ParsedType(), ImageType::Filled);
  // The rect runs from 10, 20 to 210, 70, so the point lies inside it.
  EXPECT_EQ(UiHitTest(*w, {20, 30}, {1280, 720}), play);
  auto* slider = w->FindById("ui.volume")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value, 10.0f);

  Input::Click("ui.play");
  w.Frames(1);
  // Whole numbers are on, so 4.2 becomes 4. That value replaces the 0.0 written in the binding and
  // gives Volume(4).
  slider->SetValue(4.2f);
  EXPECT_EQ(gUiEvents, (Events{"hub.Level(3)", "hub.Ping", "hub.Volume(4)"}));
}

TEST_F(UiSceneData, UnknownOperationIsALoadErrorWithItsPlace) {
  const std::string text = MenuScene("NoSuchOp");
  auto stager = Load(text);
  ASSERT_TRUE(stager->Failed());
  // The error points at the bad binding's op key, on the line of the onClick list.
  const size_t at = text.find("op = \"NoSuchOp\"");
  // The position after the last line break is the start of the line. Line and column both count
  // from 1, hence the added ones here and below.
  const size_t lineStart = text.rfind('\n', at) + 1;
  const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
  const std::string place =
      "scenes/UiTest.toml:" + std::to_string(line) + ":" + std::to_string(at - lineStart + 1) + ":";
  ASSERT_EQ(stager->Errors().size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // message begins with the place.
  EXPECT_EQ(stager->Errors()[0].Text().rfind(place, 0), 0u) << stager->Errors()[0].Text();
  EXPECT_NE(stager->Errors()[0].Text().find("unknown operation 'NoSuchOp'"), std::string::npos);
  // The result of a failed load is never handed to the world, so none of its objects appear there.
  EXPECT_EQ(w->FindById("ui.play"), nullptr);
}

}  // namespace
