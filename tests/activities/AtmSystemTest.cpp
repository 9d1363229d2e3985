// The cash machine in a small gameplay scene: the volume and the action button (one
// handler per entry, the player turned on every entry), the two keypads as tables of key
// presses, the timeline from the accepted PIN to the machine's removal, and the PIN kept
// out of a scene dump.
//
// Frames are 1/50 s, one physics step each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/AtmSystem.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Audio.h"
#include "platform/scene/SceneDump.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::kClickClip;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::MovePlayer;
using testing_support::TestWorld;

// Drives the cash machine through its public button methods and the action button's click, then
// reads back which pages are shown, what the two fields hold and how many clicks sounded. The
// fixture builds the level, wires a machine to separately made UI objects and runs one frame, so a
// test body starts with the machine ready and the player outside its volume. Most tests then go
// through Open and Press, because the action button gets its handler only when the player enters.
// Time passes only when a test asks for frames, which makes the one-second waits checkable to the
// frame.
constexpr double kStep = 1.0 / 50.0;
const Vec3 kMachineAt{300.0f, 1.0f, 300.0f};
const Quat kMachineFacing = Quat::Euler({0, 250.0f, 0});
// 600 units from the machine on both x and z, far outside its 3-unit volume, so moving here always
// counts as leaving.
const Vec3 kFarAway{-300.0f, 1.0f, -300.0f};

class AtmFixture : public ::testing::Test {
 protected:
  // The order matters: time scale and recorded sounds are reached through static calls and could
  // carry over from an earlier test, so they are reset first. The hub then gets its start-up frame
  // before its canvas is shown, and the machine comes last because it is built into that running
  // level.
  void SetUp() override {
    Time::SetTimeScale(1);
    SoundEvents::Get().Clear();
    scene = BuildGameplayScene(w, {.storedLevel = 25, .withCar = false});
    w.Frames(1, kStep);  // the hub's start-up
    hub().ShowCanvas();
    BuildMachine();
  }

  GameManager& hub() { return *scene.hub; }

  // The machine's volume with its screen: the PIN page shown inside the screen, the
  // notices, the amount page and the error hidden, as the content has them.
  void BuildMachine() {
    // The screen hangs under its own root, not under the machine's object. The machine can
    // therefore be switched off or removed while the pages stay readable through the plain
    // pointers kept here.
    GameObject& ui = w.Make("AtmUi");
    panel = &MakeHidden(w, "ATMPanel", &ui);
    codePanel = &w.Make("CodePanel", panel);
    pinAccepted = &MakeHidden(w, "PinAccepted", panel);
    moneyPanel = &MakeHidden(w, "WithDrawMoneyPanel", panel);
    success = &MakeHidden(w, "SuccessfulWidthraw", panel);
    codeField = w.Make("CodeField", codePanel).AddComponent<platform::InputField>();
    moneyField = w.Make("MoneyField", moneyPanel).AddComponent<platform::InputField>();
    error = MakeHidden(w, "ErrorMessage", codePanel).AddComponent<platform::Text>();
    error->text = "Enter a four digit PIN";
    action = MakeHidden(w, "ActionButton", &ui).AddComponent<platform::Button>();
    // These three stand for what finishing the machine changes. They start as hidden, hidden and
    // shown, the opposite of the expected end state, so a test can tell that the switch took
    // place.
    next = &MakeHidden(w, "NextStep");
    onItem = &MakeHidden(w, "CashInHand");
    offItem = &w.Make("CashInMachine");

    GameObject& object =
        MakeStepVolume(w, "CashMachine", {.at = kMachineAt, .size = {3.0f, 3.0f, 3.0f}, .facing = kMachineFacing});
    // The component is added first and wired afterwards, and no frame runs in between, so its
    // first frame already sees every reference set below.
    atm = object.AddComponent<AtmSystem>();
    atm->NextParticle = next;
    atm->OnItems = {onItem};
    atm->OffItems = {offItem};
    atm->ActionButton = action;
    atm->ATMPanel = panel;
    atm->CodePanel = codePanel;
    atm->PinAccepted = pinAccepted;
    atm->WithDrawMoneyPanel = moneyPanel;
    atm->SuccessfulWidthraw = success;
    atm->CodeField = codeField;
    atm->MoneyField = moneyField;
    atm->ErrorMessage = error;
    machine = &object;
    // Lets the machine's start-up run before a test touches it. The masking test relies on this:
    // it finds the PIN field already converted without the player having entered.
    w.Frames(1, kStep);
  }

  void Enter() { MovePlayer(w, scene, kMachineAt, kStep); }
  void Leave() { MovePlayer(w, scene, kFarAway, kStep); }
  // Up to the PIN page: in, and the action button pressed.
  void Open() {
    // Entering has to come first, since the handler that opens the screen is added on entry and a
    // click before that would run nothing.
    Enter();
    action->Click();
  }

  // Presses the keys of `keys` in turn: a digit, D (delete), E (confirm), C (cancel), on
  // the PIN keypad, and after a '$' on the amount keypad.
  void Press(const std::string& keys) {
    // Local to one call, so each call starts on the PIN keypad again and a string meant for the
    // amount needs its own '$'.
    bool amount = false;
    for (char k : keys) {
      if (k == ' ') continue;
      if (k == '$') {
        amount = true;
      } else if (k >= '0' && k <= '9') {
        amount ? atm->ButtonMoneyCode(k - '0') : atm->ButtonCode(k - '0');
      } else if (k == 'D') {
        amount ? atm->ClearMoneyButton() : atm->ClearButton();
      } else if (k == 'E') {
        amount ? atm->WithDrawEnterButton() : atm->EnterButton();
      } else if (k == 'C') {
        amount ? atm->CancleMoneyButton() : atm->CancleButton();
      } else {
        // FAIL returns from Press only. The calling test is marked as failed but carries on with
        // the keys pressed so far.
        FAIL() << "no key '" << k << "'";
      }
    }
  }

  // Counts since the last Clear, so a test that wants only its own key presses clears the record
  // after opening the machine.
  static int Clicks() { return SoundEvents::Get().Count(SoundKind::OneShot, kClickClip); }

  // Declared before the scene and the pointers, so it is destroyed after them.
  TestWorld w;
  GameplayScene scene;
  AtmSystem* atm = nullptr;
  // A Ref rather than a plain pointer because the object is destroyed during the full run; the Ref
  // then tests false, where a plain pointer would dangle.
  Ref<GameObject> machine;
  GameObject* panel = nullptr;
  GameObject* codePanel = nullptr;
  GameObject* pinAccepted = nullptr;
  GameObject* moneyPanel = nullptr;
  GameObject* success = nullptr;
  platform::InputField* codeField = nullptr;
  platform::InputField* moneyField = nullptr;
  platform::Text* error = nullptr;
  platform::Button* action = nullptr;
  GameObject* next = nullptr;
  GameObject* onItem = nullptr;
  GameObject* offItem = nullptr;
};

// --- The PIN keypad ----------------------------------------------------------------------

struct PinCase {
  const char* name;
  std::string keys;
  std::string pin;  // the PIN field afterwards
  int clicks;
  bool error;
  bool pinPage;   // CodePanel still shown
  bool accepted;  // PinAccepted shown
  bool screen;    // ATMPanel shown
};

class AtmPinKeys : public AtmFixture, public ::testing::WithParamInterface<PinCase> {};

TEST_P(AtmPinKeys, LeaveTheFieldAndPagesSo) {
  const PinCase& c = GetParam();
  Open();
  // Drops the sounds made while entering and opening, so the count covers the keys alone.
  SoundEvents::Get().Clear();
  Press(c.keys);
  EXPECT_EQ(codeField->text, c.pin);
  EXPECT_EQ(Clicks(), c.clicks);
  EXPECT_EQ(error->gameObject().activeSelf(), c.error);
  EXPECT_EQ(codePanel->activeSelf(), c.pinPage);
  EXPECT_EQ(pinAccepted->activeSelf(), c.accepted);
  EXPECT_EQ(panel->activeSelf(), c.screen);
  // No time has passed since the keys, so even an accepted PIN must not have brought up the amount
  // page yet.
  EXPECT_FALSE(moneyPanel->activeSelf());
}

// Only digit keys click: "123D9" gives four clicks for five keys. A fifth digit clicks without
// being stored, which is why "98765D" deletes the 4th digit and leaves "987". A valid confirm does
// not clear an earlier refusal, as "12E34E" shows, whereas cancel does clear it and closes the
// screen with the PIN page still marked active inside it.
INSTANTIATE_TEST_SUITE_P(
    Keys, AtmPinKeys,
    ::testing::Values(
        PinCase{"FifthDigitNotAddedButClicks", "12345", "1234", 5, false, true, false, true},
        PinCase{"ConfirmThreeDigitsRefused", "123E", "123", 3, true, true, false, true},
        PinCase{"ConfirmEmptyRefused", "E", "", 0, true, true, false, true},
        PinCase{"ConfirmFourAccepted", "0000E", "0000", 4, false, false, true, true},
        PinCase{"RefusalStaysAfterValidConfirm", "12E34E", "1234", 4, true, false, true, true},
        PinCase{"DeleteOnEmptyDoesNothing", "DD", "", 0, false, true, false, true},
        PinCase{"DeleteTakesTheLastDigit", "123D9", "129", 4, false, true, false, true},
        PinCase{"DeleteAfterTheFifthKey", "98765D", "987", 5, false, true, false, true},
        PinCase{"CancelEmptiesAndHidesTheRefusal", "12EC", "", 2, false, true, false, false}),
    CaseName{});

// --- The amount keypad -------------------------------------------------------------------

struct AmountCase {
  const char* name;
  std::string keys;  // after the PIN is accepted and the amount page is up
  std::string amount;
  int clicks;
  bool amountPage;
  bool successNotice;
};

class AtmAmountKeys : public AtmFixture, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AtmAmountKeys, LeaveTheFieldAndPagesSo) {
  const AmountCase& c = GetParam();
  Open();
  Press("4321E");
  // Just over the one second between the accepted PIN and the amount page. The assertion after it
  // stops the case early if the page is not up, since the later checks would mean nothing.
  w.Seconds(1.05, kStep);
  ASSERT_TRUE(moneyPanel->activeSelf());
  SoundEvents::Get().Clear();
  Press("$" + c.keys);
  EXPECT_EQ(moneyField->text, c.amount);
  EXPECT_EQ(Clicks(), c.clicks);
  EXPECT_EQ(moneyPanel->activeSelf(), c.amountPage);
  EXPECT_EQ(success->activeSelf(), c.successNotice);
}

// Unlike the PIN keypad, this one has no length limit, accepts an empty confirm and keeps its page
// open on cancel. Confirming leaves the amount in the field, so "60E" still reads "60" behind the
// success notice.
INSTANTIATE_TEST_SUITE_P(
    Keys, AtmAmountKeys,
    ::testing::Values(AmountCase{"NoLengthLimit", "1234567890", "1234567890", 10, true, false},
                      AmountCase{"DeleteOnEmptyDoesNothing", "D", "", 0, true, false},
                      AmountCase{"DeleteTakesTheLastDigit", "250D", "25", 3, true, false},
                      AmountCase{"CancelEmptiesAndThePageStays", "500C", "", 3, true, false},
                      AmountCase{"EmptyAmountConfirmed", "E", "", 0, false, true},
                      AmountCase{"AmountConfirmed", "60E", "60", 2, false, true}),
    CaseName{});

// --- From the accepted PIN to the machine's removal -----------------------------------

TEST_F(AtmFixture, AcceptedPinThenAmountThenDoneOneSecondEach) {
  Open();
  Press("5555E");
  const double accepted = Time::time();
  auto since = [&] { return Time::time() - accepted; };
  // The limit lies between two frames on purpose: the last check runs at 0.98 s and the loop ends
  // at 1.00 s. The extra frame afterwards takes the clock to 1.02 s, so rounding in the summed
  // steps cannot decide the result.
  while (since() < 0.99) {
    EXPECT_TRUE(pinAccepted->activeSelf()) << since();
    EXPECT_FALSE(moneyPanel->activeSelf()) << since();
    w.Frames(1, kStep);
  }
  w.Frames(1, kStep);
  EXPECT_FALSE(pinAccepted->activeSelf());
  EXPECT_TRUE(moneyPanel->activeSelf());
  EXPECT_FALSE(codePanel->activeSelf()) << "the PIN page is not shown again";

  Press("$100E");
  const double confirmed = Time::time();
  // The same one-frame margin as for the first wait. Until it is over, nothing of the ending may
  // show: no next step, no controls, and the machine still exists.
  while (Time::time() - confirmed < 0.99) {
    EXPECT_TRUE(success->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(hub().Joystick->activeSelf()) << "controls hidden while the machine is open";
    EXPECT_TRUE(machine);
    w.Frames(1, kStep);
  }
  w.Frames(1, kStep);
  EXPECT_FALSE(success->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(hub().Joystick->activeSelf());
  EXPECT_TRUE(onItem->activeSelf());
  EXPECT_FALSE(offItem->activeSelf());
  EXPECT_FALSE(machine) << "the machine's step removes itself";
}

// A PIN confirmed and the machine's object switched off before the second is over: the
// routine ends with it and the amount page never comes.
TEST_F(AtmFixture, RoutineEndsWithItsObject) {
  Open();
  Press("1111E");
  // Five frames are 0.1 s, so the wait is under way but far from over when the object is switched
  // off.
  w.Frames(5, kStep);
  machine->SetActive(false);
  w.Seconds(2.0, kStep);
  // The accepted notice stays up because the routine that would have hidden it has stopped, and
  // the screen is not a child of the machine, so it keeps its state.
  EXPECT_TRUE(pinAccepted->activeSelf());
  EXPECT_FALSE(moneyPanel->activeSelf());
}

// --- The volume and the action button ---------------------------------------------------

TEST_F(AtmFixture, EntryTurnsThePlayerAndOffersTheButton) {
  scene.player->SetRotation(Quat::Euler({0, 10.0f, 0}));
  Enter();
  EXPECT_EQ(atm->Player.Get(), scene.player);
  // Both forward vectors have unit length, so their dot product reaches 1 only when they point the
  // same way. Starting from 10 degrees against the machine's 250 means the check cannot pass
  // without a turn.
  EXPECT_LT(std::fabs(platform::Dot(scene.player->forward(), machine->forward()) - 1.0f), 1e-4f);
  EXPECT_TRUE(action->gameObject().activeSelf());
  EXPECT_FALSE(panel->activeSelf()) << "nothing opens before the press";
  Leave();
  EXPECT_FALSE(action->gameObject().activeSelf());
  // Turned again on the next entry, before any key.
  scene.player->SetRotation(Quat::Euler({0, 99.0f, 0}));
  Enter();
  EXPECT_LT(std::fabs(platform::Dot(scene.player->forward(), machine->forward()) - 1.0f), 1e-4f);
}

TEST_F(AtmFixture, PressOpensTheScreenAndHidesTheControls) {
  Open();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(action->gameObject().activeSelf());
  EXPECT_FALSE(hub().Joystick->activeSelf());
}

TEST_F(AtmFixture, EveryEntryAddsAHandlerAndOnePressRunsThemAll) {
  Enter();
  Leave();
  Enter();
  // Leaving hides the button but keeps its handler, so two entries give two. Running both on one
  // press has to end in the same state as running one.
  EXPECT_EQ(action->listenerCount(), 2u);
  action->Click();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(action->gameObject().activeSelf());
}

TEST_F(AtmFixture, CancelThenTheButtonReopensWithTheControlsStillHidden) {
  Open();
  Press("12");
  Press("C");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(codeField->text, "");
  EXPECT_TRUE(action->gameObject().activeSelf());
  EXPECT_FALSE(hub().Joystick->activeSelf()) << "the controls stay hidden after cancel";
  // No new entry is needed here: the handler from the first entry is still attached after cancel.
  action->Click();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(codePanel->activeSelf());
  Press("2468E");
  EXPECT_TRUE(pinAccepted->activeSelf());
}

TEST_F(AtmFixture, SomethingElseInTheVolumeOffersNothing) {
  GameObject& cart = w.Make("Cart");
  cart.AddComponent<platform::BoxCollider>()->size = {1, 1, 1};
  cart.AddComponent<platform::Rigidbody>()->useGravity = false;
  cart.SetPosition(kMachineAt);
  // The cart has no gravity, so it stays inside the volume while these frames give the overlap
  // time to be reported.
  w.Frames(2, kStep);
  EXPECT_FALSE(action->gameObject().activeSelf());
  EXPECT_EQ(action->listenerCount(), 0u);
  EXPECT_FALSE(atm->Player) << "only the player is remembered";
}

TEST_F(AtmFixture, WithoutTheActionButtonTheMachineCannotOpen) {
  // Cleared after the fixture's wiring. The turn on entry must still happen and no error may be
  // logged; the real button is checked as well, to show that nothing reached it another way.
  atm->ActionButton = {};
  scene.player->SetRotation(Quat::Euler({0, 10.0f, 0}));
  Enter();
  EXPECT_LT(std::fabs(platform::Dot(scene.player->forward(), machine->forward()) - 1.0f), 1e-4f);
  Leave();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(action->gameObject().activeSelf());
  EXPECT_EQ(action->listenerCount(), 0u);
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

// --- The PIN kept secret ---------------------------------------------------------------

TEST_F(AtmFixture, PinIsMaskedOnScreenAndInADump) {
  EXPECT_EQ(codeField->ParsedContentType(), platform::InputContentType::Pin)
      << "a plain field given by the content becomes a masked one";
  Open();
  // The amount is a prefix of the PIN, so the dump check looks for the whole quoted value "73",
  // which the PIN could not satisfy even if it leaked.
  Press("$73");  // the amount may show
  Press("7391");
  EXPECT_EQ(codeField->text, "7391");
  EXPECT_EQ(codeField->DisplayText(), "****");
  // Three things are checked in the dump: the digits appear nowhere, the mask stands in their
  // place, and the amount is still readable, so masking is limited to the PIN field.
  const std::string dump = platform::DumpSceneJson(*w);
  EXPECT_EQ(dump.find("7391"), std::string::npos);
  EXPECT_NE(dump.find("\"text\":\"****\""), std::string::npos);
  EXPECT_NE(dump.find("\"text\":\"73\""), std::string::npos);
  EXPECT_FALSE(platform::DebugLog::Get().Contains("7391"));
}

// --- Names ------------------------------------------------------------------------------

TEST(AtmSystemNames, AsScenesNameThem) {
  // Scene data binds by these exact spellings, so renaming a member breaks the binding even though
  // the code still compiles. Note that the field SuccessfulWidthraw and the method
  // SuccessfullWithDraw are spelled differently.
  testing_support::ExpectRegisteredNames(
      {"AtmSystem",
       &AtmSystem::StaticType,
       {{"NextParticle", "null"},
        {"Player", "null"},
        {"OnItems", "[]"},
        {"OffItems", "[]"},
        {"ActionButton", "null"},
        {"ATMPanel", "null"},
        {"CodePanel", "null"},
        {"PinAccepted", "null"},
        {"WithDrawMoneyPanel", "null"},
        {"SuccessfulWidthraw", "null"},
        {"CodeField", "null"},
        {"MoneyField", "null"},
        {"ErrorMessage", "null"},
        {"CodeSuccess", "null"}},
       {{"ButtonCode", platform::ArgKind::Int},
        {"ClearButton", platform::ArgKind::None},
        {"EnterButton", platform::ArgKind::None},
        {"CancleButton", platform::ArgKind::None},
        {"ButtonMoneyCode", platform::ArgKind::Int},
        {"ClearMoneyButton", platform::ArgKind::None},
        {"WithDrawEnterButton", platform::ArgKind::None},
        {"CancleMoneyButton", platform::ArgKind::None},
        {"WithDrawMoney", platform::ArgKind::None},
        {"SuccessfullWithDraw", platform::ArgKind::None}}});
}

}  // namespace
}  // namespace game
