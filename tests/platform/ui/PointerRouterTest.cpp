// Pointers on the play screen, routed by the runtime without any device: several fingers
// at once, the joystick's drag and knob, the look pad's drags, a button held by a finger and
// another source, sliders, clicks on release over the same element, and the full-screen
// cover that a release closes.
#include "platform/ui/PointerRouter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/PlayScreen.h"

using platform::Input;
using platform::InputFeed;
using platform::PointerRouter;
using platform::Vec2;
using testing_support::PlayScreen;

namespace {

// Feeds made-up pointer events to a router and checks what reaches Input, the joystick's knob,
// sliders and button click counts. Events go in through the fixture's Down, Move and Up, all
// sharing one screen size. A call to Frame then passes what the pointers hold or have dragged
// through the feed and runs the world once, and the axes and buttons are read after that. Derived
// fixtures add a dashboard or a look pad to the same play screen, and tables of gestures run
// through them as parameterized tests.
constexpr Vec2 kScreen = PlayScreen::kScreen;
// A full look rate's turn in one frame of the fixture's 1/60 s.
constexpr float kLookPerFrame = InputFeed::kLookRate * static_cast<float>(testing_support::kFrame);

class PointerRouterTest : public ::testing::Test {
 protected:
  // The id ties a pointer's events together: a Move or Up is judged by where the same id went
  // down. Slider values and the cover's close callback change inside these calls, while axes and
  // held buttons are read after the next Frame.
  void Down(int64_t id, Vec2 p) { router.Down(id, p, *w, kScreen); }
  void Move(int64_t id, Vec2 p) { router.Move(id, p, *w, kScreen); }
  void Up(int64_t id, Vec2 p) { router.Up(id, p, *w, kScreen); }
  // Runs one frame and reads the input as components see it.
  void Frame() {
    // The order matters: the router goes first so that the feed has this frame's pointer state,
    // and the feed goes before the world so that components read the new input in the same frame.
    router.BeforeFrame(*w);
    feed.BeforeFrame();
    w.Frames(1);
  }

  // Members are built in the order they are declared, and two of them depend on an earlier one:
  // the screen is built in the world, and the router is given the feed. Reordering them would hand
  // over an object that is not built yet.
  testing_support::TestWorld w;
  PlayScreen screen{w};
  InputFeed feed;
  PointerRouter router{feed};
};

TEST_F(PointerRouterTest, TwoFingersWorkTheJoystickAndAButtonAtOnce) {
  // Joystick centre at (170, 170), radius 120: a drag up and right.
  Down(1, {170, 170});
  // The offset from the centre is (60, 120), about 134 long and so past the radius of 120. Only
  // its direction counts then: 60/134 gives 0.447 and 120/134 gives 0.894.
  Move(1, {230, 290});
  Down(2, {1170, 120});
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.447f, 0.01f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.894f, 0.01f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_GT(screen.KnobAt().y, 50.0f);
  // The set holds the jump button alone, although finger 1 is still on the joystick: a dragged
  // stick is not reported as a pressed object.
  EXPECT_EQ(router.PressedObjects(), (std::set<platform::Handle>{screen.jump->GetHandle()}));
  Up(1, {230, 290});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_EQ(screen.KnobAt(), (Vec2{0, 0}));
  Up(2, {1170, 120});
  Frame();
  // The release shows as a button-up in the frame that follows it, and the same press and release
  // also counts as one click on the button.
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_EQ(PlayScreen::Clicks(screen.jump), 1);
}

TEST_F(PointerRouterTest, TheJoysticksDragIsClampedToItsRimAndNotFoundWhenHidden) {
  Down(1, {170, 170});
  Move(1, {170 + 600, 170});  // far past the rim: a full push
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(screen.KnobAt().x, 120.0f);
  // The finger lifts before the joystick is hidden, so that the press below starts afresh with the
  // same id.
  Up(1, {770, 170});
  Frame();
  screen.joystick->SetActive(false);
  // This point is 30 right of and 30 above the centre, so a shown joystick would give a push of
  // 0.25 on both axes. Zero therefore means that the hidden one was not found.
  Down(1, {200, 200});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(PointerRouterTest, AButtonIsClickedOnReleaseOverTheSameElement) {
  const struct {
    const char* name;
    Vec2 down, up;
    int clicks;
  } cases[] = {
      {"on the button", {640, 600}, {645, 605}, 1},
      {"released elsewhere", {640, 600}, {300, 400}, 0},
      {"pressed beside it", {300, 400}, {640, 600}, 0},
  };
  // The click count on the pause button runs on through the cases, so each case is compared with
  // the sum so far: 1, then still 1, then still 1.
  int total = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Down(-1, c.down);
    Up(-1, c.up);
    Frame();
    total += c.clicks;
    EXPECT_EQ(PlayScreen::Clicks(screen.pause), total);
  }
  // A greyed-out button swallows the click.
  screen.pause->GetComponent<platform::Button>()->interactable = false;
  // Both points are on the button, as in the first case, so the interactable flag is the one thing
  // that keeps the count from rising.
  Down(-1, {640, 600});
  Up(-1, {640, 600});
  Frame();
  EXPECT_EQ(PlayScreen::Clicks(screen.pause), total);
}

// The hold is shared between sources. The finger's release takes away one of two holds, so there
// is no button-up yet; that comes in the frame after the other source lets go.
TEST_F(PointerRouterTest, AFingerAndAnotherSourceHoldTheInputButtonUntilTheLastLetsGo) {
  Down(1, {1170, 120});
  feed.HoldButton("Jump");  // the key of the same button
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Up(1, {1170, 120});
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
  feed.LetButton("Jump");
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(PointerRouterTest, AGreyedOutInputButtonHoldsNothing) {
  screen.jump->GetComponent<platform::Button>()->interactable = false;
  Down(1, {1170, 120});
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(PointerRouterTest, ASliderFollowsThePointerWhileItTakesClicks) {
  // Centred at 640 and 400 wide, the slider runs from 440 to 840. A pointer at 540 is 100/400 of
  // the way, which makes 2.5 of the maximum 10, and one at 940 is held to the end value.
  platform::GameObject& o = screen.Element("volume", *screen.canvas, {640, 300}, {400, 40}, false);
  auto* slider = o.AddComponent<platform::Slider>();
  slider->maxValue = 10;
  w.Frames(1);
  Down(1, {540, 300});  // a quarter across
  EXPECT_FLOAT_EQ(slider->value, 2.5f);
  Move(1, {940, 300});  // past the right end
  EXPECT_FLOAT_EQ(slider->value, 10.0f);
  // The flag is read again on each move, not just at the press: the pointer is still down here,
  // yet moving it to the middle leaves the value at 10 instead of 5.
  slider->interactable = false;
  Move(1, {640, 300});
  EXPECT_FLOAT_EQ(slider->value, 10.0f);
  slider->interactable = true;
  Up(1, {640, 300});
  Move(1, {440, 300});  // released: no longer followed
  EXPECT_FLOAT_EQ(slider->value, 10.0f);
}

TEST_F(PointerRouterTest, WhileACoverIsUpAReleaseClosesItAndNothingBeneathIsPressed) {
  bool cover = true;
  int closed = 0;
  // The cover is a pair of callbacks, one telling whether it is up and one closing it. The second
  // clears the flag that the first reads, so the cover is down as soon as a release has closed it.
  router.SetCover({[&] { return cover; }, [&] {
                     ++closed;
                     cover = false;
                   }});
  Down(1, {640, 600});
  Down(2, {1170, 120});
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(router.PressedObjects().empty());
  Up(1, {640, 600});
  Frame();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(PlayScreen::Clicks(screen.pause), 0);
  // The cover is already down by now, so what decides is where the pointer went down, not what is
  // on the screen when it lifts. Otherwise this release could reach the jump button beneath.
  Up(2, {1170, 120});  // went down on the cover: closes it again, clicks nothing
  EXPECT_EQ(closed, 2);
  // A pointer that goes down after the cover has closed works normally again, so this press and
  // release clicks the pause button.
  Down(3, {640, 600});
  Up(3, {640, 600});
  Frame();
  EXPECT_EQ(PlayScreen::Clicks(screen.pause), 1);
}

TEST_F(PointerRouterTest, LettingGoOfEverythingReleasesWhatPointersHold) {
  Down(3, {1170, 120});
  Down(4, {170, 170});
  // 120 to the right of the centre is exactly the radius, hence the full push of 1 expected below.
  Move(4, {290, 170});
  Frame();
  ASSERT_TRUE(Input::GetButton("Jump"));
  ASSERT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Letting go here is done by the router alone. The next frame still has to run before Input
  // shows the released button and axis.
  router.ReleaseAll();
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(screen.KnobAt(), (Vec2{0, 0}));
  Up(3, {1170, 120});  // the pointer was dropped: its release clicks nothing
  EXPECT_EQ(PlayScreen::Clicks(screen.jump), 0);
}

// --- The dashboard's driving controls --------------------------------------------------

class RouterDashboardTest : public PointerRouterTest {
 protected:
  void SetUp() override { screen.AddDashboard(); }
  // A control's anchored position is used directly as a pointer position, so this holds only while
  // the two share an origin and a scale.
  Vec2 At(const platform::GameObject* control) const {
    return control->GetComponent<platform::RectTransform>()->anchoredPosition;
  }
};

// Fingers held on driving controls, and the axes they hold together.
struct DrivingCase {
  const char* name;
  // Pointers to members, not to objects, because the table outlives each test while every test
  // builds its own screen. The test applies them to its screen with .* to get the real control.
  std::vector<platform::GameObject* testing_support::PlayScreen::*> held;
  float horizontal;
  float vertical;
};

// Left and right count as -1 and +1 on the horizontal axis, brake and accelerate as -1 and +1 on
// the vertical one, and the held ones are summed. ThreeFingers gives -1 + 1 = 0 across and 1
// along.
const DrivingCase kDrivingCases[] = {
    {"SteerLeft", {&PlayScreen::steerLeft}, -1, 0},
    {"SteerRight", {&PlayScreen::steerRight}, 1, 0},
    {"Accelerate", {&PlayScreen::accelerate}, 0, 1},
    {"BrakeOrReverse", {&PlayScreen::brake}, 0, -1},
    {"SteerLeftWhileAccelerating", {&PlayScreen::steerLeft, &PlayScreen::accelerate}, -1, 1},
    {"SteerRightWhileBraking", {&PlayScreen::brake, &PlayScreen::steerRight}, 1, -1},
    {"BothWaysCancelOut", {&PlayScreen::steerLeft, &PlayScreen::steerRight}, 0, 0},
    {"BothPedalsCancelOut", {&PlayScreen::accelerate, &PlayScreen::brake}, 0, 0},
    {"ThreeFingers", {&PlayScreen::steerLeft, &PlayScreen::steerRight, &PlayScreen::accelerate}, 0, 1},
};

class RouterDashboardHold : public RouterDashboardTest, public ::testing::WithParamInterface<DrivingCase> {};

TEST_P(RouterDashboardHold, HeldControlsAddUpAndTheLastReleaseLetsGo) {
  const DrivingCase& c = GetParam();
  int64_t finger = 1;
  // Fingers are numbered from 1, and the counter ends one past the last id, which is why the later
  // loops run while f is less than finger.
  for (auto member : c.held) Down(finger++, At(screen.*member));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
  for (auto member : c.held) EXPECT_EQ(router.PressedObjects().count((screen.*member)->GetHandle()), 1u);
  // Sliding off the control keeps it held until the finger lifts, like an input button.
  for (int64_t f = 1; f < finger; ++f) Move(f, {640, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
  for (int64_t f = 1; f < finger; ++f) Up(f, {640, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(router.PressedObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(Fingers, RouterDashboardHold, ::testing::ValuesIn(kDrivingCases),
                         testing_support::CaseName{});

// Within the fingers opposite controls add up, but between sources the strongest value wins. With
// the key at 1 and the brake at -1 a sum would be 0; the test asks for a size of 1 and leaves the
// sign open, since the two are equally strong.
TEST_F(RouterDashboardTest, KeysAndFingersTogetherTakeTheStrongestAndEachLetsGoOnItsOwn) {
  feed.SetAxis("keys", "Vertical", 1);  // the accelerator key held
  Down(1, At(screen.steerLeft));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  Down(2, At(screen.brake));  // as strong as the key: one of the two, never their sum
  Frame();
  EXPECT_FLOAT_EQ(std::fabs(Input::GetAxis("Vertical")), 1.0f);
  Up(2, At(screen.brake));
  Up(1, At(screen.steerLeft));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);  // the key still holds it
  feed.SetAxis("keys", "Vertical", 0);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(RouterDashboardTest, AHiddenOrGreyedOutControlHoldsNothingAndLettingGoOfEverythingDropsTheRest) {
  screen.dashboard->GetComponent<platform::Canvas>()->SetEnabled(false);  // the canvas off, the objects active
  Down(1, At(screen.accelerate));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  Up(1, At(screen.accelerate));
  screen.dashboard->GetComponent<platform::Canvas>()->SetEnabled(true);
  screen.steerLeft->GetComponent<platform::Button>()->interactable = false;
  // Finger 2 stays down on the greyed-out control for the rest of the test. If it held anything,
  // its -1 would cancel the right steering pressed next, and the axis would read 0 instead of 1.
  Down(2, At(screen.steerLeft));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Down(3, At(screen.steerRight));
  Down(4, At(screen.accelerate));
  Frame();
  ASSERT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  router.ReleaseAll();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// --- The look pad -------------------------------------------------------------------------

class RouterLookPadTest : public PointerRouterTest {
 protected:
  void SetUp() override { screen.AddLookPad(); }
};

struct PointerEvent {
  enum Kind { kDown, kMove, kUp } kind;
  int64_t id;
  Vec2 at;
};

// One frame's gesture and the look it feeds: the drag's horizontal movement over the
// screen's height (720 pixels), only for a pointer that went down on the shown pad.
struct DragCase {
  const char* name;
  std::vector<PointerEvent> events;
  float look;
};

using E = PointerEvent;
// The pointer's travel is divided by 720: 72 pixels give 0.1, and 144 to the left give -0.2.
// Vertical travel adds nothing, as in DragLeftAndUp. Where the press lands decides whether the
// drag counts, so a drag may leave the pad, but one that starts beside it or on something over it
// feeds nothing.
const DragCase kDragCases[] = {
    {"DragRight", {{E::kDown, 1, {900, 300}}, {E::kMove, 1, {972, 300}}}, 0.1f},
    {"DragLeftAndUp", {{E::kDown, 1, {900, 300}}, {E::kMove, 1, {828, 450}}}, -0.1f},
    {"MovesOfOneFrameAddUp",
     {{E::kDown, 1, {900, 300}}, {E::kMove, 1, {936, 300}}, {E::kMove, 1, {972, 320}}},
     0.1f},
    {"TwoFingersOnThePadAdd",
     {{E::kDown, 1, {800, 300}}, {E::kMove, 1, {836, 300}}, {E::kDown, 2, {1000, 500}}, {E::kMove, 2, {1036, 500}}},
     0.1f},
    {"DragsOnPastThePadsEdge", {{E::kDown, 1, {700, 300}}, {E::kMove, 1, {556, 300}}}, -0.2f},
    {"StartsLeftOfThePad", {{E::kDown, 1, {500, 300}}, {E::kMove, 1, {572, 300}}}, 0},
    {"StartsOnAButtonOverThePad", {{E::kDown, 1, {1170, 120}}, {E::kMove, 1, {1098, 120}}}, 0},
    {"StartsOnAPanelOverThePad", {{E::kDown, 1, {1100, 600}}, {E::kMove, 1, {1172, 600}}}, 0},
    {"MovedWithoutAPress", {{E::kMove, 1, {900, 300}}, {E::kMove, 1, {972, 300}}}, 0},
    {"ReleasedBeforeItMoved", {{E::kDown, 1, {900, 300}}, {E::kUp, 1, {900, 300}}, {E::kMove, 1, {972, 300}}}, 0},
};

class RouterLookPadDrag : public RouterLookPadTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RouterLookPadDrag, ADragThatStartsOnThePadFeedsTheLookAxis) {
  const DragCase& c = GetParam();
  // All events of a case are sent before a single Frame, so their movements have to build up in
  // the router rather than replace one another.
  for (const PointerEvent& e : c.events) {
    if (e.kind == E::kDown) Down(e.id, e.at);
    if (e.kind == E::kMove) Move(e.id, e.at);
    if (e.kind == E::kUp) Up(e.id, e.at);
  }
  Frame();
  EXPECT_NEAR(Input::GetAxis("LookX"), c.look, 1e-4f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "the pad is not the joystick";
  // A second frame without events must read zero: the travel is used up once fed, unlike a
  // joystick push, which lasts while the finger holds it.
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f) << "a drag turns only in its own frame";
}

INSTANTIATE_TEST_SUITE_P(Gestures, RouterLookPadDrag, ::testing::ValuesIn(kDragCases), testing_support::CaseName{});

TEST_F(RouterLookPadTest, EachFrameFeedsTheDragSinceTheLastAndALetGoEndsIt) {
  const struct {
    float toX;  // the finger's next place; 0: lifted
    // Each look is the change since the previous place: 900 to 972 gives 72/720 = 0.1, staying
    // gives 0, back to 936 gives -36/720 = -0.05, and on to 1008 gives 0.1 again.
    float look;
  } steps[] = {{972, 0.1f}, {972, 0}, {936, -0.05f}, {1008, 0.1f}, {0, 0}};
  Down(1, {900, 300});
  float x = 900;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.toX);
    if (s.toX == 0) {
      Up(1, {x, 300});
      // A move of 72 after the lift would give 0.1 if the pointer were still followed.
      Move(1, {x + 72, 300});
    } else {
      Move(1, {s.toX, 300});
      x = s.toX;
    }
    Frame();
    EXPECT_NEAR(Input::GetAxis("LookX"), s.look, 1e-4f);
  }
}

TEST_F(RouterLookPadTest, AHiddenPadTurnsNothing) {
  screen.pad->SetActive(false);
  Down(-1, {900, 300});
  Move(-1, {972, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  // Ends the press made on the hidden pad, so that the next part starts a new drag with the same
  // id.
  Up(-1, {972, 300});
  // Hidden in the middle of a drag: the rest of it turns nothing, shown again it does.
  screen.pad->SetActive(true);
  Down(-1, {900, 300});
  Move(-1, {936, 300});
  Frame();
  EXPECT_NEAR(Input::GetAxis("LookX"), 0.05f, 1e-4f);
  screen.pad->SetActive(false);
  Move(-1, {1008, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  screen.pad->SetActive(true);
  // The pointer's place is followed even while the pad is hidden. From 1008 to 1044 is 36 pixels,
  // or 0.05; measured from the last place that fed a look, 936, it would be 108 pixels and a jump
  // of 0.15.
  Move(-1, {1044, 300});
  Frame();
  EXPECT_NEAR(Input::GetAxis("LookX"), 0.05f, 1e-4f);
}

TEST_F(RouterLookPadTest, ADragAndALookRateAddAndTheDevicesLeaveAScriptsLookAlone) {
  feed.SetAxis("keys", "LookX", 1);  // a held look key
  Down(-1, {900, 300});
  Move(-1, {972, 300});
  Frame();
  // The two parts have different units: the drag is an amount already complete for this frame,
  // while the held key is a rate, scaled by the frame's length.
  EXPECT_NEAR(Input::GetAxis("LookX"), 0.1f + kLookPerFrame, 1e-4f);
  feed.ClearSource("keys");
  Up(-1, {972, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  // Written straight to Input, as a script would. With no key and no drag, the feed has to leave
  // the value as it is through both frames instead of writing zero over it.
  Input::SetAxis("LookX", 0.3f);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.3f);
}

TEST_F(RouterLookPadTest, LettingGoOfEverythingDropsTheDrag) {
  Down(1, {900, 300});
  Move(1, {972, 300});
  // The 72 pixels have been dragged but no frame has run yet, so this drops travel that is still
  // waiting as well as the pointer. The later move with the same id then belongs to no drag.
  router.ReleaseAll();
  feed.ReleaseAll();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  Move(1, {1044, 300});
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
}

}  // namespace
