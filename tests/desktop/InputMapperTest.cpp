// The desktop's devices mapped to the game's named input: every key and pad button of the
// table, the sticks, the keys that click on-screen controls by role, typing, and SDL's
// pointer events handed to the runtime's pointer routing (the routing itself is tested in
// tests/platform/ui/PointerRouterTest.cpp).
#include "desktop/InputMapper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/Ui.h"
#include "support/PlayScreen.h"
#include "support/TestWorld.h"

using desktop::InputMapper;
using platform::Input;
using platform::Vec2;

namespace {

// The screen size the builders, the pointer space and PickedKey all work with, so a position
// written in a test means the same UI pixel everywhere.
constexpr Vec2 kScreen{1280, 720};
// Both sizes are equal, so a position needs no scaling between the two, and a test can state where
// a control is drawn and press exactly there.
const desktop::PointerSpace kSpace{kScreen, kScreen};

// A nonzero `repeat` marks the auto-repeat SDL sends while a key stays down. The mapper has to
// tell it apart from a real press.
SDL_Event KeyEvent(SDL_Scancode sc, bool down, int repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

SDL_Event PadEvent(SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

// Takes the raw value as an int so that cases can do arithmetic on it. It must fit a Sint16,
// -32768 to 32767, since the cast would wrap anything beyond.
SDL_Event StickEvent(SDL_GameControllerAxis axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

// A mouse event at a UI pixel (origin bottom-left); `which` marks a touch's copy.
SDL_Event MouseEvent(Vec2 ui, bool down, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<Sint32>(ui.x);
  // SDL counts y from the top of the window and the UI from the bottom, so the builders flip it:
  // UI y 600 goes out as 720 - 600 = 120.
  e.button.y = static_cast<Sint32>(kScreen.y - ui.y);
  return e;
}

// The mouse moved to a UI pixel.
SDL_Event MotionEvent(Vec2 ui, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // No button state is filled in for the motion, so the press event fed before it is the only sign
  // that the mouse is dragging.
  e.motion.which = which;
  e.motion.x = static_cast<Sint32>(ui.x);
  e.motion.y = static_cast<Sint32>(kScreen.y - ui.y);
  return e;
}

// SDL gives a finger's position as fractions of the window with y down, not as pixels: UI (1170,
// 120) goes out as about (0.914, 0.833). The finger id ties a motion or a lift to its touch, so
// tests with two fingers must give each its own.
SDL_Event FingerEvent(Uint32 type, Vec2 ui, SDL_FingerID finger = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = ui.x / kScreen.x;
  e.tfinger.y = 1.0f - ui.y / kScreen.y;
  return e;
}

// What a frame's snapshot shows of one named input.
struct Seen {
  float axis = 0;
  bool held = false;
  bool pressed = false;
};

// The play screen of tests/support/PlayScreen.h, worked through SDL's events.
class InputMapperTest : public ::testing::Test {
 protected:
  // Only hands the event to the mapper. The tests read Input after the Frame that follows, so
  // several events fed in a row count as arriving within one frame.
  void Feed(const SDL_Event& e) { mapper.Handle(e, *w, kSpace); }
  // Runs one frame and reads the input as components see it.
  void Frame() {
    // This must come before the world's frame, because here the mapper turns what the events left
    // held into the input of that frame. Some tests call w.Frames directly to pass a frame without
    // this step.
    mapper.BeforeFrame(*w);
    w.Frames(1);
  }
  static int Clicks(const platform::GameObject* o) { return testing_support::PlayScreen::Clicks(o); }

  // The order of these members matters: the play screen is built into the world, and the pointers
  // below are read from the finished screen.
  testing_support::TestWorld w;
  testing_support::PlayScreen screen{w};
  InputMapper mapper;
  // Shortcuts into the play screen; the fixture does not delete them.
  platform::GameObject* joystick = screen.joystick;
  platform::GameObject* knob = screen.knob;
  platform::GameObject* jump = screen.jump;
  platform::GameObject* pause = screen.pause;
};

// A held look key's or a full right stick's turn in one frame of the fixture's 1/60 s.
constexpr float kLookPerFrame = InputMapper::kLookRate * static_cast<float>(testing_support::kFrame);

// Every key of the table: what it feeds while held.
struct KeyCase {
  const char* name;
  SDL_Scancode key;
  // An axis, button or game key left nullptr is one the key does not feed, and the test skips its
  // checks. A key may feed two at once, as Left Shift does with a button and a game key.
  const char* axis;
  float value;
  const char* button;
  const char* gameKey;
};

// Keys that click on-screen controls, such as E, Return and the digits, are not in this table,
// since their effect depends on what is shown. They have tests of their own below.
const KeyCase kKeyCases[] = {
    {"W", SDL_SCANCODE_W, "Vertical", 1, nullptr, nullptr},
    {"Up", SDL_SCANCODE_UP, "Vertical", 1, nullptr, nullptr},
    {"S", SDL_SCANCODE_S, "Vertical", -1, nullptr, nullptr},
    {"Down", SDL_SCANCODE_DOWN, "Vertical", -1, nullptr, nullptr},
    {"A", SDL_SCANCODE_A, "Horizontal", -1, nullptr, nullptr},
    {"D", SDL_SCANCODE_D, "Horizontal", 1, nullptr, nullptr},
    // The look keys turn at a rate: each frame they feed the rate times the frame time.
    {"LeftTurns", SDL_SCANCODE_LEFT, "LookX", -kLookPerFrame, nullptr, nullptr},
    {"RightTurns", SDL_SCANCODE_RIGHT, "LookX", kLookPerFrame, nullptr, nullptr},
    {"Space", SDL_SCANCODE_SPACE, nullptr, 0, "Jump", nullptr},
    {"LeftShiftSprints", SDL_SCANCODE_LSHIFT, nullptr, 0, "Sprint", "LeftShift"},
    {"R", SDL_SCANCODE_R, nullptr, 0, "Sprint1", nullptr},
    {"F", SDL_SCANCODE_F, nullptr, 0, "Fire1", nullptr},
    {"Q", SDL_SCANCODE_Q, nullptr, 0, "Eating", nullptr},
    {"Escape", SDL_SCANCODE_ESCAPE, nullptr, 0, nullptr, "Escape"},
    {"N", SDL_SCANCODE_N, nullptr, 0, nullptr, "N"},
};

// Each case builds the fixture anew, so no key held in one case reaches the mapper of the next.
class KeyMappingTest : public InputMapperTest, public ::testing::WithParamInterface<KeyCase> {};

// Three frames follow one key: the press, the auto-repeat and the release. The down and up edges
// must each show in the frame of their event, while the held state spans the time between.
TEST_P(KeyMappingTest, HoldingTheKeyFeedsItsInputAndLettingGoEndsIt) {
  const KeyCase& c = GetParam();
  Feed(KeyEvent(c.key, true));
  Frame();
  // The axis stands at its full value in the first frame, with no ramp up to it.
  if (c.axis != nullptr) { EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.value); }
  if (c.button != nullptr) {
    EXPECT_TRUE(Input::GetButtonDown(c.button));
    EXPECT_TRUE(Input::GetButton(c.button));
  }
  if (c.gameKey != nullptr) { EXPECT_TRUE(Input::GetKeyDown(c.gameKey)); }
  Feed(KeyEvent(c.key, true, 1));  // the key's auto-repeat presses nothing new
  Frame();
  // The down edge lasts one frame. If the repeat counted as a press, a held Space would jump again
  // and again.
  if (c.button != nullptr) { EXPECT_FALSE(Input::GetButtonDown(c.button)); }
  Feed(KeyEvent(c.key, false));
  Frame();
  // Letting go has to write a zero, or the character would walk on with the last value.
  if (c.axis != nullptr) { EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), 0.0f); }
  if (c.button != nullptr) {
    EXPECT_TRUE(Input::GetButtonUp(c.button));
    EXPECT_FALSE(Input::GetButton(c.button));
  }
  if (c.gameKey != nullptr) { EXPECT_FALSE(Input::GetKey(c.gameKey)); }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMappingTest, ::testing::ValuesIn(kKeyCases), testing_support::CaseName{});

// The same scheme as KeyCase, with nullptr for what the button does not feed.
struct PadCase {
  const char* name;
  SDL_GameControllerButton button;
  const char* axis;
  float value;
  const char* gameButton;
  const char* gameKey;
};

// Button X is missing here because it clicks on-screen controls by role, like the E key, and is
// tested with it.
const PadCase kPadCases[] = {
    {"A", SDL_CONTROLLER_BUTTON_A, nullptr, 0, "Jump", nullptr},
    {"B", SDL_CONTROLLER_BUTTON_B, nullptr, 0, "Fire1", nullptr},
    {"Y", SDL_CONTROLLER_BUTTON_Y, nullptr, 0, "Eating", nullptr},
    {"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, nullptr, 0, "Sprint", "LeftShift"},
    {"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, nullptr, 0, "Sprint1", nullptr},
    {"Back", SDL_CONTROLLER_BUTTON_BACK, nullptr, 0, nullptr, "Escape"},
    {"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, "Vertical", 1, nullptr, nullptr},
    {"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Horizontal", -1, nullptr, nullptr},
};

class PadMappingTest : public InputMapperTest, public ::testing::WithParamInterface<PadCase> {};

// There is no repeat step as for the keys, since SDL's pad button events carry no repeat count.
TEST_P(PadMappingTest, HoldingThePadButtonFeedsItsInput) {
  const PadCase& c = GetParam();
  Feed(PadEvent(c.button, true));
  Frame();
  if (c.axis != nullptr) { EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.value); }
  if (c.gameButton != nullptr) { EXPECT_TRUE(Input::GetButtonDown(c.gameButton)); }
  if (c.gameKey != nullptr) { EXPECT_TRUE(Input::GetKeyDown(c.gameKey)); }
  Feed(PadEvent(c.button, false));
  Frame();
  if (c.axis != nullptr) { EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), 0.0f); }
  if (c.gameButton != nullptr) { EXPECT_FALSE(Input::GetButton(c.gameButton)); }
  if (c.gameKey != nullptr) { EXPECT_FALSE(Input::GetKey(c.gameKey)); }
}

INSTANTIATE_TEST_SUITE_P(PadButtons, PadMappingTest, ::testing::ValuesIn(kPadCases), testing_support::CaseName{});

TEST_F(InputMapperTest, TheLeftStickFeedsTheAxesPastItsDeadZoneWithUpAsPositive) {
  // The last case pushes both axes fully and expects -1 on each, so the diagonal is not shortened
  // to length 1. Its x of -32768 lies one step beyond the negative of the largest positive value
  // and must still read as -1 within the tolerance.
  const struct {
    int x, y;
    float horizontal, vertical;
  } cases[] = {
      {0, 0, 0, 0},
      {5000, -5000, 0, 0},  // inside the dead zone
      {32767, 0, 1, 0},
      {0, -32767, 0, 1},  // SDL's stick y points down
      {-32768, 32767, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // SDL reports an axis only when it moves, and the mapper keeps the last value. Each case
    // therefore sends both axes, or the one before would show through.
    Feed(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, c.x));
    Feed(StickEvent(SDL_CONTROLLER_AXIS_LEFTY, c.y));
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-3f);
  }
}

TEST_F(InputMapperTest, TheRightStickTurnsAtTheLookRatePastItsDeadZone) {
  // The last case fixes the dead zone and the scale past it. Its x is (32767 + 6554) / 2 = 19660,
  // midway between the edge of the dead zone at 6554 and full push: (19660 - 6554) / (32767 -
  // 6554) is 0.5, so half the rate. Without that rescaling the turn would jump to a fifth of the
  // rate at the edge.
  const struct {
    int x, y;
    float look;
  } cases[] = {
      {0, 0, 0},
      {5000, 0, 0},  // inside the dead zone
      {32767, 0, kLookPerFrame},
      {-32768, 0, -kLookPerFrame},
      {0, -32767, 0},  // up and down on it do nothing
      {(32767 + 6554) / 2, 20000, 0.5f * kLookPerFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Feed(StickEvent(SDL_CONTROLLER_AXIS_RIGHTX, c.x));
    Feed(StickEvent(SDL_CONTROLLER_AXIS_RIGHTY, c.y));
    Frame();
    EXPECT_NEAR(Input::GetAxis("LookX"), c.look, 1e-4f);
    // The right stick must not leak into walking, even in the cases that push its y far past the
    // dead zone.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  }
}

TEST_F(InputMapperTest, TheArrowsTurnWhileTheLetterKeysWalkAndStrafe) {
  const struct {
    const char* name;
    std::vector<SDL_Scancode> held;
    // The look keys add up, so Left and Right together give -kLookPerFrame + kLookPerFrame = 0. An
    // arrow and a letter key feed different axes and do not disturb each other.
    float horizontal, vertical, look;
  } cases[] = {
      {"A and Left", {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}, -1, 0, -kLookPerFrame},
      {"Up and Right", {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 0, 1, kLookPerFrame},
      {"Left and Right cancel", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 0, 0},
      {"W and D", {SDL_SCANCODE_W, SDL_SCANCODE_D}, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (SDL_Scancode k : c.held) Feed(KeyEvent(k, true));
    Frame();
    Frame();  // held on: the same turn every frame
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
    EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), c.look);
    // The keys go up again before the next case, which uses the same mapper and would otherwise
    // start with them held.
    for (SDL_Scancode k : c.held) Feed(KeyEvent(k, false));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  }
}

TEST_F(InputMapperTest, TheLookKeysTurnByTheLastFramesTime) {
  Feed(KeyEvent(SDL_SCANCODE_RIGHT, true));
  // Runs the world directly, without BeforeFrame, so the next BeforeFrame finds 0.05 s as the time
  // of the last frame. The turn then comes from that time, not from the length of the frame about
  // to run.
  w.Frames(1, 0.05);  // a slow frame
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), InputMapper::kLookRate * 0.05f);
  Frame();
  // The frame just run took the usual 1/60 s, so the turn is back to its normal size.
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), kLookPerFrame);
}

// Space and pad A both feed Jump. The button stays held as long as one of them is down, and the up
// edge comes with the last release.
TEST_F(InputMapperTest, TwoSourcesHoldOneButtonUntilTheLastLetsGo) {
  Feed(KeyEvent(SDL_SCANCODE_SPACE, true));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_A, true));
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Feed(KeyEvent(SDL_SCANCODE_SPACE, false));
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  // An up edge here would end the jump's hold although pad A is still down.
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_A, false));
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(InputMapperTest, OppositeKeysCancelAndTheStrongestSourceWins) {
  Feed(KeyEvent(SDL_SCANCODE_A, true));
  Feed(KeyEvent(SDL_SCANCODE_D, true));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // A and D sum to 0, so the stick's push is the stronger source and shows on the axis.
  Feed(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 20000));
  Frame();
  EXPECT_GT(Input::GetAxis("Horizontal"), 0.3f);
  Feed(KeyEvent(SDL_SCANCODE_D, false));  // A alone: -1 beats the stick's push
  Frame();
  // Exactly -1 shows that the source with the larger size is taken whole. Adding the stick to the
  // key would give a weaker push to the left.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

// The mapper writes an axis only while a device drives it, plus the zero after letting go. A zero
// written in each idle frame would wipe out what the on-screen joystick or a script has set.
TEST_F(InputMapperTest, AnAxisTheDevicesLeaveAloneKeepsWhatAScriptSet) {
  Input::SetAxis("Vertical", 0.5f);
  // Two frames, so that a reset arriving one frame late would be caught too.
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
}

TEST_F(InputMapperTest, ATouchWithItsMouseCopyPressesTheOnScreenButtonOnce) {
  Vec2 at{1170, 120};
  Feed(FingerEvent(SDL_FINGERDOWN, at));
  // SDL also reports a touch as a mouse event, marked with SDL_TOUCH_MOUSEID. Taken as a second
  // pointer, it would press the button again and add a second click at the release.
  Feed(MouseEvent(at, true, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  // The pressed object is listed by its handle while the finger is down.
  EXPECT_EQ(mapper.PressedObjects().count(jump->GetHandle()), 1u);
  Feed(FingerEvent(SDL_FINGERUP, at));
  Feed(MouseEvent(at, false, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_EQ(Clicks(jump), 1);
  // One more frame shows that neither a late press nor a second click follows.
  Frame();
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_EQ(Clicks(jump), 1);
}

TEST_F(InputMapperTest, AMouseClickGoesThroughTheHitTest) {
  // A click needs both the press and the release on the button. The first case lets go 5 pixels
  // off in each direction and still counts, as that point is on the button too.
  const struct {
    const char* name;
    Vec2 down, up;
    int clicks;
  } cases[] = {
      {"on the button", {640, 600}, {645, 605}, 1},
      {"released elsewhere", {640, 600}, {300, 400}, 0},
      {"pressed beside it", {300, 400}, {640, 600}, 0},
  };
  // Clicks counts from the start of the test, so each case is compared with a running total, and a
  // case that clicks nothing must leave it unchanged.
  int total = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(MouseEvent(c.down, true));
    Feed(MouseEvent(c.up, false));
    Frame();
    total += c.clicks;
    EXPECT_EQ(Clicks(pause), total);
  }
  // A greyed-out button swallows the click.
  pause->GetComponent<platform::Button>()->interactable = false;
  Feed(MouseEvent({640, 600}, true));
  Feed(MouseEvent({640, 600}, false));
  Frame();
  EXPECT_EQ(Clicks(pause), total);
}

TEST_F(InputMapperTest, TwoFingersWorkTheJoystickAndAButtonAtOnce) {
  // Joystick centre at (170, 170), radius 120: a drag up and right.
  Feed(FingerEvent(SDL_FINGERDOWN, {170, 170}, 1));
  // The drag is (60, 120) from the centre, about 134.2 long and so beyond the radius of 120. It is
  // cut to length 1 with its direction kept: 60 / 134.2 = 0.447 and 120 / 134.2 = 0.894.
  Feed(FingerEvent(SDL_FINGERMOTION, {230, 290}, 1));
  // Finger 2 presses Jump while finger 1 still holds the joystick, so the mapper has to follow
  // each finger by its id.
  Feed(FingerEvent(SDL_FINGERDOWN, {1170, 120}, 2));
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.447f, 0.01f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.894f, 0.01f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_GT(knob->GetComponent<platform::RectTransform>()->anchoredPosition.y, 50.0f);
  // Lifting finger 1 zeroes the axes and brings the knob back to the centre. Finger 2 has not
  // moved and must go on holding Jump.
  Feed(FingerEvent(SDL_FINGERUP, {230, 290}, 1));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_EQ(knob->GetComponent<platform::RectTransform>()->anchoredPosition, (Vec2{0, 0}));
}

// One key can stand for several roles, and a press clicks a single control: Enter takes Confirm
// before Skip, while E and pad X take Action before GetIn. A control that is not active is passed
// over.
TEST_F(InputMapperTest, ActionKeysClickTheShownButtonOfTheirRole) {
  using platform::ControlRole;
  using testing_support::PlayScreen;
  platform::GameObject& canvas = *screen.canvas;
  platform::GameObject& ok = screen.Element("a", canvas, {640, 300}, {200, 60}, true);
  PlayScreen::Control(ok, ControlRole::Confirm);
  platform::GameObject& skip = screen.Element("b", canvas, {640, 200}, {200, 60}, true);
  PlayScreen::Control(skip, ControlRole::Skip);
  platform::GameObject& carIn = screen.Element("c", canvas, {1000, 400}, {150, 90}, true);
  PlayScreen::Control(carIn, ControlRole::GetIn);
  platform::GameObject& action = screen.Element("d", canvas, {1000, 200}, {150, 90}, true);
  PlayScreen::Control(action, ControlRole::Action);
  carIn.SetActive(false);
  action.SetActive(false);
  w.Frames(1);
  Feed(KeyEvent(SDL_SCANCODE_RETURN, true));  // the OK before the skip
  Feed(KeyEvent(SDL_SCANCODE_RETURN, false));
  // This press finds no control to click and must be dropped. Were it kept, it would click the car
  // button as soon as that is shown, and the count below would be 2 instead of 1.
  Feed(KeyEvent(SDL_SCANCODE_E, true));  // nothing shown for E yet
  Feed(KeyEvent(SDL_SCANCODE_E, false));
  Frame();
  EXPECT_EQ(Clicks(&ok), 1);
  EXPECT_EQ(Clicks(&skip), 0);
  EXPECT_EQ(Clicks(&carIn), 0);
  carIn.SetActive(true);
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_X, true));
  Frame();
  EXPECT_EQ(Clicks(&carIn), 1);
  action.SetActive(true);  // the step's action comes before the car's
  // X goes up first, so that the E press alone accounts for the next click.
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_X, false));
  Feed(KeyEvent(SDL_SCANCODE_E, true));
  Frame();
  EXPECT_EQ(Clicks(&action), 1);
  // Still the one click from pad X: the action button took this press.
  EXPECT_EQ(Clicks(&carIn), 1);
}

TEST_F(InputMapperTest, TypingGoesToTheFocusedFieldNotToTheGame) {
  platform::GameObject& pin = screen.Element("Pin", *screen.canvas, {640, 360}, {300, 60}, false);
  auto* field = pin.AddComponent<platform::InputField>();
  field->contentType = "pin";
  w.Frames(1);
  // The click gives the field the focus. From then on the typed text and the keys go to it.
  Feed(MouseEvent({640, 360}, true));
  Feed(MouseEvent({640, 360}, false));
  Frame();
  ASSERT_TRUE(field->isFocused());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL's text event holds a fixed-size array, so the copy is bounded by its size.
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "12a3");
  Feed(text);
  Feed(KeyEvent(SDL_SCANCODE_W, true));  // a letter key while typing: no walking
  Feed(KeyEvent(SDL_SCANCODE_BACKSPACE, true));
  Frame();
  // The pin field takes digits only, so "12a3" becomes "123", and the Backspace leaves "12".
  EXPECT_EQ(field->text, "12");
  // A pin is displayed as one star for each character, while `text` keeps the real digits.
  EXPECT_EQ(field->DisplayText(), "**");
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputMapperTest, LettingGoOfEverythingReleasesHeldInput) {
  Feed(KeyEvent(SDL_SCANCODE_LSHIFT, true));
  Feed(KeyEvent(SDL_SCANCODE_W, true));
  Feed(FingerEvent(SDL_FINGERDOWN, {1170, 120}, 3));
  Frame();
  ASSERT_TRUE(Input::GetButton("Sprint"));
  ASSERT_TRUE(Input::GetButton("Jump"));
  // No up events are sent for the two keys and the finger. ReleaseAll by itself has to let go of
  // the keys' inputs and of the button the finger holds.
  mapper.ReleaseAll();
  Frame();
  EXPECT_FALSE(Input::GetButton("Sprint"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetKey("LeftShift"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// The look pad is added only for these tests, so the others run on a play screen without it. SetUp
// runs after the fixture is built, when `screen` is ready.
class LookPadTest : public InputMapperTest {
 protected:
  void SetUp() override { screen.AddLookPad(); }
};

// The pointer events SDL sends for one frame's gesture on the look pad, and the look they
// feed: a mouse drag, a finger's, and a touch's mouse copy, which turns nothing more.
struct DragCase {
  const char* name;
  // All of these are fed before a single frame, in the order SDL would send them.
  std::vector<SDL_Event> events;
  // A drag of 72 UI pixels sideways makes 0.1, negative to the left. The part of a drag that goes
  // up or down adds nothing.
  float look;
};

// The two-finger case moves each finger 36 pixels, and 36 + 36 = 72 gives 0.1. In the touch case
// the mouse copy makes the same 72-pixel move as the finger, so counting it would give 0.2.
const DragCase kDragCases[] = {
    {"MouseDragRight", {MouseEvent({900, 300}, true), MotionEvent({972, 300})}, 0.1f},
    {"FingerDragLeftAndUp",
     {FingerEvent(SDL_FINGERDOWN, {900, 300}), FingerEvent(SDL_FINGERMOTION, {828, 450})},
     -0.1f},
    {"ATouchAndItsMouseCopyTurnOnce",
     {FingerEvent(SDL_FINGERDOWN, {900, 300}), MouseEvent({900, 300}, true, SDL_TOUCH_MOUSEID),
      FingerEvent(SDL_FINGERMOTION, {972, 300}), MotionEvent({972, 300}, SDL_TOUCH_MOUSEID)},
     0.1f},
    {"TwoFingersOnThePadAdd",
     {FingerEvent(SDL_FINGERDOWN, {800, 300}, 1), FingerEvent(SDL_FINGERMOTION, {836, 300}, 1),
      FingerEvent(SDL_FINGERDOWN, {1000, 500}, 2), FingerEvent(SDL_FINGERMOTION, {1036, 500}, 2)},
     0.1f},
    {"MouseMovedWithoutAPress", {MotionEvent({900, 300}), MotionEvent({972, 300})}, 0},
    {"MouseReleasedBeforeItMoved",
     {MouseEvent({900, 300}, true), MouseEvent({900, 300}, false), MotionEvent({972, 300})},
     0},
};

class LookPadDrag : public LookPadTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LookPadDrag, ADragThatStartsOnThePadFeedsTheLookAxis) {
  const DragCase& c = GetParam();
  for (const SDL_Event& e : c.events) Feed(e);
  Frame();
  EXPECT_NEAR(Input::GetAxis("LookX"), c.look, 1e-4f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "the pad is not the joystick";
  // The pointer may still be down here but has not moved again. The drag was used up by the frame
  // before, so the axis must return to 0.
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f) << "a drag turns only in its own frame";
}

INSTANTIATE_TEST_SUITE_P(Gestures, LookPadDrag, ::testing::ValuesIn(kDragCases), testing_support::CaseName{});

TEST_F(LookPadTest, ADragAndAHeldKeyAddAndTheDevicesLeaveAScriptsLookAlone) {
  Feed(KeyEvent(SDL_SCANCODE_RIGHT, true));
  Feed(MouseEvent({900, 300}, true));
  Feed(MotionEvent({972, 300}));
  Frame();
  // On the look axis the drag and the key's turn are added, unlike the walking axes, where the
  // strongest source wins.
  EXPECT_NEAR(Input::GetAxis("LookX"), 0.1f + kLookPerFrame, 1e-4f);
  Feed(KeyEvent(SDL_SCANCODE_RIGHT, false));
  Feed(MouseEvent({972, 300}, false));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  // With key and mouse let go, the mapper has written its closing zero and leaves the axis alone,
  // so the script's value lasts over both frames.
  Input::SetAxis("LookX", 0.3f);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.3f);
}

TEST_F(LookPadTest, LettingGoOfEverythingDropsTheDrag) {
  Feed(FingerEvent(SDL_FINGERDOWN, {900, 300}));
  Feed(FingerEvent(SDL_FINGERMOTION, {972, 300}));
  // Called before the frame, so the 72 pixels already dragged have not been used yet and must be
  // thrown away.
  mapper.ReleaseAll();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
  // The finger is still on the glass and moves another 72 pixels. Its press was forgotten, so the
  // motion turns nothing without a new SDL_FINGERDOWN.
  Feed(FingerEvent(SDL_FINGERMOTION, {1044, 300}));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("LookX"), 0.0f);
}

// Works on the mapper's tables alone, without a world. A key listed in two rows would have two
// meanings, and a label the help leaves out would be a control the player is never told about.
TEST(InputTablesTest, EveryKeyAndPadButtonAppearsOnceAndTheHelpNamesThemAll) {
  std::set<SDL_Scancode> keys;
  std::set<SDL_GameControllerButton> pads;
  std::string help;
  for (const std::string& line : desktop::HelpLines()) help += line + "\n";
  for (const desktop::ControlRow& row : desktop::ControlTable()) {
    for (const desktop::KeyName& k : row.keys) {
      // insert reports false in `second` when the key is already in the set, which is how a
      // duplicate shows.
      EXPECT_TRUE(keys.insert(k.code).second) << k.label;
      EXPECT_NE(help.find(k.label), std::string::npos) << k.label;
    }
    for (const desktop::PadName& p : row.pad) {
      EXPECT_TRUE(pads.insert(p.button).second) << p.label;
      EXPECT_NE(help.find(p.label), std::string::npos) << p.label;
    }
    EXPECT_NE(help.find(row.help), std::string::npos) << row.help;
  }
  // These fix the wording and layout of the help lines: the keys, a tab, the action, then the
  // pad's or mouse's counterpart in brackets where there is one.
  for (const char* label : {"Space\tJump (pad A)", "Left Shift\tSprint (pad LB)", "Escape", "F1\tThis help", "F11",
                            "Enter / Keypad Enter\tNext line, OK, machine's Enter (pad Start)",
                            "Escape\tBack, pause, machine's Cancel (pad Back)",
                            "0-9 / Keypad 0-9\tCash machine: digits (D-pad picks a key, pad A presses it)",
                            "Backspace\tCash machine: Delete", "Left Right\tTurn (right stick)",
                            "W S / Up Down\tWalk forward, back (D-pad, left stick)", "Mouse / touch"}) {
    EXPECT_NE(help.find(label), std::string::npos) << label << " in\n" << help;
  }
}

// A small keypad: the digits 1, 2 and 7 and the three side keys, on a canvas of its own.
class KeypadTest : public InputMapperTest {
 protected:
  KeypadTest() {
    keypad = &w.Make("keypad screen");
    // The order matters to the case below that draws a box over the keypad: the box's canvas has
    // to sort above this one.
    keypad->AddComponent<platform::Canvas>()->sortingOrder = 2;
    // Positions are key centres with y going up, so "1" at (400, 400) is the top-left key and "7"
    // lies right below it. The side keys share the column at x 700, and "Cancel" and "Delete"
    // stand in the rows of the digits. The D-pad test relies on these rows and columns.
    const struct {
      const char* key;
      float x;
      float y;
    } keys[] = {{"1", 400, 400}, {"2", 500, 400}, {"7", 400, 300}, {"Cancel", 700, 400}, {"Delete", 700, 300},
                {"Enter", 700, 200}};
    for (const auto& k : keys) {
      platform::GameObject& o = screen.Element(k.key, *keypad, {k.x, k.y}, {90, 60}, true);
      testing_support::PlayScreen::Control(o, platform::ControlRole::KeypadKey, k.key);
      // Keeps each key under its label, so that a test can find the object and its clicks by name.
      shown[k.key] = &o;
    }
    w.Frames(1);
  }
  // A whole key stroke within one frame: even a press and release that short must count.
  void Type(SDL_Scancode sc) {
    Feed(KeyEvent(sc, true));
    Feed(KeyEvent(sc, false));
    Frame();
  }
  // Leaves out keys without clicks, so an untouched keypad gives an empty map, and comparing two
  // maps also shows a click on the wrong key.
  std::map<std::string, int> AllClicks() const {
    std::map<std::string, int> out;
    for (const auto& [key, o] : shown) {
      if (int n = Clicks(o); n != 0) out[key] = n;
    }
    return out;
  }

  platform::GameObject* keypad = nullptr;
  std::map<std::string, platform::GameObject*> shown;
};

TEST_F(KeypadTest, EachKeyPressesTheShownKeypadKeyItStandsFor) {
  const struct {
    const char* name;
    SDL_Scancode key;
    const char* pressed;  // nullptr: no keypad key
  } cases[] = {
      {"top-row digit", SDL_SCANCODE_1, "1"},
      {"another top-row digit", SDL_SCANCODE_7, "7"},
      {"numeric keypad digit", SDL_SCANCODE_KP_2, "2"},
      {"numeric keypad seven", SDL_SCANCODE_KP_7, "7"},
      {"Backspace", SDL_SCANCODE_BACKSPACE, "Delete"},
      {"Enter", SDL_SCANCODE_RETURN, "Enter"},
      {"Keypad Enter", SDL_SCANCODE_KP_ENTER, "Enter"},
      {"Escape cancels rather than pausing", SDL_SCANCODE_ESCAPE, "Cancel"},
      {"a digit the keypad does not show", SDL_SCANCODE_3, nullptr},
      {"a digit of the numeric keypad it does not show", SDL_SCANCODE_KP_0, nullptr},
      {"a letter", SDL_SCANCODE_Q, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, int> before = AllClicks();
    Feed(KeyEvent(c.key, true));
    Frame();
    // Checked while the key is down. It matters for Escape, which would otherwise pause the game
    // behind the keypad as well as cancel.
    EXPECT_FALSE(Input::GetKey("Escape")) << "the keypad took Escape";
    Feed(KeyEvent(c.key, false));
    Frame();
    std::map<std::string, int> after = AllClicks();
    // Raises the one expected count, adding the key at 1 if it had no clicks. The whole maps must
    // then match, so a second click or one on another key fails.
    if (c.pressed != nullptr) ++before[c.pressed];
    EXPECT_EQ(after, before);
  }
}

// A pad alone works the keypad: the D-pad picks a key (first the top-left one, then the
// nearest that way, keeping to the row or column) and A presses the picked key; on the
// keypad neither walks nor jumps.
TEST_F(KeypadTest, ThePadsDPadPicksAKeyAndAPressesIt) {
  // The steps build on each other, each starting from the pick the last one left. Going left from
  // "Delete" at (700, 300) must reach "7" at (400, 300), 300 pixels away in the same row, although
  // "2" at (500, 400) is nearer at about 224 pixels.
  const struct {
    const char* name;
    SDL_GameControllerButton button;
    const char* picked;   // nullptr: none
    const char* pressed;  // nullptr: no keypad key
  } steps[] = {
      {"A before a pick presses nothing", SDL_CONTROLLER_BUTTON_A, nullptr, nullptr},
      {"the first move picks the top-left key", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "1", nullptr},
      {"A presses it", SDL_CONTROLLER_BUTTON_A, "1", "1"},
      {"right along the row", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "2", nullptr},
      {"on to the side key of the same row", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Cancel", nullptr},
      {"nothing further right: the pick stays", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Cancel", nullptr},
      {"down the side column", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Delete", nullptr},
      {"A presses Delete", SDL_CONTROLLER_BUTTON_A, "Delete", "Delete"},
      {"left across the row to the digits", SDL_CONTROLLER_BUTTON_DPAD_LEFT, "7", nullptr},
      {"up the column", SDL_CONTROLLER_BUTTON_DPAD_UP, "1", nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    std::map<std::string, int> before = AllClicks();
    Feed(PadEvent(step.button, true));
    Frame();
    // On a play screen without a keypad the same buttons walk and jump, so these checks are made
    // while the button is still down.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    Feed(PadEvent(step.button, false));
    Frame();
    if (step.pressed != nullptr) ++before[step.pressed];
    EXPECT_EQ(AllClicks(), before);
    // Read after the release: a pick outlasts the button that made it.
    const platform::Handle picked = mapper.PickedKey(*w, kScreen);
    if (step.picked == nullptr) {
      // An empty handle tests as false and stands for no pick.
      EXPECT_FALSE(picked);
    } else {
      EXPECT_EQ(picked, shown[step.picked]->GetHandle());
    }
  }
}

// A picked key that can no longer be pressed is no pick: A presses nothing, and the next
// move starts again from the top-left key.
TEST_F(KeypadTest, APickThatGoesAwayIsForgotten) {
  // The first move picks the top-left key whatever its direction, so Up lands on "1" and Down goes
  // on to "7". Both moves come before one frame, so each press has to count by itself.
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
    Feed(PadEvent(b, true));
    Feed(PadEvent(b, false));
  }
  Frame();
  ASSERT_EQ(mapper.PickedKey(*w, kScreen), shown["7"]->GetHandle());
  // Greying the key out is enough to lose the pick, even though the key is still on the screen.
  shown["7"]->GetComponent<platform::Button>()->interactable = false;
  w.Frames(1);
  EXPECT_FALSE(mapper.PickedKey(*w, kScreen));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_A, true));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_A, false));
  Frame();
  EXPECT_TRUE(AllClicks().empty());
  // From a remembered "7" a move right would reach "Delete" in the same row. Landing on "1"
  // instead shows that the old pick is gone.
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false));
  Frame();
  EXPECT_EQ(mapper.PickedKey(*w, kScreen), shown["1"]->GetHandle());
}

// Ways a keypad is not there to press: each case on a fresh keypad.
struct HiddenKeypadCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture and get what they need as
  // arguments.
  void (*hide)(platform::World& w, platform::GameObject& keypad);
};

class HiddenKeypadTest : public KeypadTest, public ::testing::WithParamInterface<HiddenKeypadCase> {};

TEST_P(HiddenKeypadTest, KeysDoNothingToItAndEscapeIsTheBackKey) {
  // The fixture has already built the keypad and run a frame with it shown, so this hides a keypad
  // that was working.
  GetParam().hide(*w, *keypad);
  w.Frames(1);
  for (SDL_Scancode sc : {SDL_SCANCODE_1, SDL_SCANCODE_KP_7, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_RETURN,
                          SDL_SCANCODE_KP_ENTER}) {
    // None of these may click a key; the check of AllClicks at the end covers them together.
    Type(sc);
  }
  Feed(KeyEvent(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_TRUE(Input::GetKey("Escape")) << "the back key works as without a keypad";
  Feed(KeyEvent(SDL_SCANCODE_ESCAPE, false));
  Frame();
  EXPECT_FALSE(Input::GetKey("Escape"));
  // The pad plays as without a keypad: the D-pad walks, A jumps.
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
  // Held together with the D-pad, since walking and jumping feed different inputs and should both
  // show in one frame.
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_A, true));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_DPAD_UP, false));
  Feed(PadEvent(SDL_CONTROLLER_BUTTON_A, false));
  Frame();
  // The D-pad press walked and must not have picked a key as well.
  EXPECT_FALSE(mapper.PickedKey(*w, kScreen));
  EXPECT_TRUE(AllClicks().empty());
}

// The name function passes each case's name to gtest, which accepts only letters, digits and
// underscores there, hence the underscores.
INSTANTIATE_TEST_SUITE_P(
    Keypad, HiddenKeypadTest,
    ::testing::Values(
        HiddenKeypadCase{"object_off", [](platform::World&, platform::GameObject& k) { k.SetActive(false); }},
        HiddenKeypadCase{"canvas_off",
                         [](platform::World&, platform::GameObject& k) {
                           // The object stays active and only its canvas is off, so testing the
                           // object alone would still take the keypad for shown.
                           k.GetComponent<platform::Canvas>()->SetEnabled(false);
                         }},
        HiddenKeypadCase{"keys_greyed",
                         [](platform::World&, platform::GameObject& k) {
                           // The keypad is still drawn, but with every key greyed out there is
                           // nothing left to press.
                           for (platform::GameObject* key : k.children()) {
                             key->GetComponent<platform::Button>()->interactable = false;
                           }
                         }},
        HiddenKeypadCase{"box_drawn_over",
                         [](platform::World& w, platform::GameObject&) {
                           platform::GameObject& over = w.CreateObject("box canvas");
                           // Sorts above the keypad's 2, so the box is what a pointer would hit at
                           // the keys.
                           over.AddComponent<platform::Canvas>()->sortingOrder = 5;
                           platform::GameObject& box = w.CreateObject("box", &over);
                           auto* rt = box.AddComponent<platform::RectTransform>();
                           // Both anchors sit in the canvas's bottom-left corner, so the position
                           // below counts in UI pixels from there.
                           rt->anchorMin = rt->anchorMax = {0, 0};
                           rt->anchoredPosition = {550, 300};
                           // Taken about its centre, the box spans x 300 to 800 and y 100 to 500.
                           // The keys reach from 355 to 745 and from 170 to 430, so all of them
                           // are covered.
                           rt->sizeDelta = {500, 400};
                           box.AddComponent<platform::Image>();
                         }}),
    [](const ::testing::TestParamInfo<HiddenKeypadCase>& p) { return std::string(p.param.name); });

TEST_F(KeypadTest, TheDialogueAndBoxesTakeEnterBeforeTheKeypad) {
  // The dialogue's button is on the play screen's canvas and away from the keys, so both it and
  // the keypad's "Enter" can be pressed at the same time.
  platform::GameObject& next = screen.Element("next", *screen.canvas, {1000, 600}, {200, 60}, true);
  testing_support::PlayScreen::Control(next, platform::ControlRole::NextLine);
  w.Frames(1);
  Type(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Clicks(&next), 1);
  // One stroke clicks one control: the keypad must not get the Enter that moved the dialogue on.
  EXPECT_TRUE(AllClicks().empty());
  // With the dialogue's button gone, the same key falls through to the keypad.
  next.SetActive(false);
  Type(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Clicks(&next), 1);
  EXPECT_EQ(AllClicks(), (std::map<std::string, int>{{"Enter", 1}}));
}

TEST_F(KeypadTest, ATypedFieldTakesTheDigitsAndTheKeypadIsLeftAlone) {
  platform::GameObject& name = screen.Element("Name", *screen.canvas, {640, 650}, {300, 50}, false);
  auto* field = name.AddComponent<platform::InputField>();
  w.Frames(1);
  Feed(MouseEvent({640, 650}, true));
  Feed(MouseEvent({640, 650}, false));
  Frame();
  // The rest of the test means nothing without the focus, so it stops here if the click did not
  // give it.
  ASSERT_TRUE(field->isFocused());
  Type(SDL_SCANCODE_1);
  // Backspace would press the keypad's "Delete" if no field were focused.
  Type(SDL_SCANCODE_BACKSPACE);
  EXPECT_TRUE(AllClicks().empty());
}

}  // namespace
