// The fingerprint test at its station, entered through the physics step: the test starting
// in the frame of entry or on the action button's press (one handler per entry, the button
// left up), what the test switches at once and the dip to black from 1 s, the two panels
// and the success sequence behind the second, and the names the scene data binds to.
//
// Frames are 1/50 s, one physics step each, so the frame of entry is the frame in which
// the player is put inside the volume.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "missions/FingerPrintMatching.h"
#include "platform/core/Input.h"
#include "platform/media/Animation.h"
#include "platform/packages/Minimap.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::MovePlayer;
using testing_support::NamesCase;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;
constexpr int kLevel = 17;
const Vec3 kStationAt{500.0f, 1.0f, 500.0f};
const Vec3 kFarAway{-400.0f, 1.0f, -400.0f};

class StationFixture {
 protected:
  // With a button, ActionButton is set and the station waits for a press; without one the field
  // stays null and the entry itself starts the test. The tests choose between the two paths here.
  void Build(bool withButton) {
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = kLevel});
    model = scene.playerActive->PlayerModels[1].Get();
    animator = model->AddComponent<platform::Animator>();
    // The station will ask for "take_prints" through ActionAnim, so the animator must know it;
    // "idle" gives it another state to be in beforehand.
    animator->states = {"idle", "take_prints"};
    w.Frames(1, kStep);  // the hub's start-up
    hub().ShowCanvas();

    // The three marker children and the minimap marker are separate things on the same object: the
    // children are switched inactive, while the minimap marker has its own visible flag.
    GameObject& object = MakeStepVolume(w, "FingerprintStation", {.at = kStationAt, .markers = 3});
    mapMarker = object.AddComponent<platform::MapMarker>();
    GameObject& panels = w.Make("Panels");
    panels.AddComponent<platform::Canvas>();
    printing = MakePanel("PrintingPanel", panels);
    result = MakePanel("ResultPanel", panels);
    station = object.AddComponent<FingerPrintMatching>();
    station->GM = scene.hub;
    station->mainModel = model;
    station->ActionAnim.name = "take_prints";
    station->MainPanel = printing;
    station->MainPanel1 = result;
    if (withButton) {
      GameObject& b = w.Make("ActionButton", &panels);
      b.AddComponent<platform::Image>();
      button = b.AddComponent<platform::Button>();
      // The button starts hidden, so finding it active later shows that the entry offered it.
      b.SetActive(false);
      station->ActionButton = button;
    }
    stationObject = &object;
    // One frame with every field in place lets the station start before a player can enter.
    w.Frames(1, kStep);
  }

  platform::Image* MakePanel(const std::string& name, GameObject& canvas) {
    return MakeHidden(w, name, &canvas).AddComponent<platform::Image>();
  }

  GameManager& hub() { return *scene.hub; }

  void Enter() { MovePlayer(w, scene, kStationAt, kStep); }
  void Leave() { MovePlayer(w, scene, kFarAway, kStep); }
  // The click is queued against the button's handle and delivered in the frame that follows. It
  // needs Build(true), because button is null otherwise.
  void Press() {
    platform::Input::Click(button->gameObject().GetHandle());
    w.Frames(1, kStep);
  }

  // True when no child is off, so a single inactive marker turns the answer to false. It would
  // also be true for an object without children, which is why the station is built with three.
  bool MarkerChildrenOn() const {
    for (GameObject* child : stationObject->children()) {
      if (!child->activeSelf()) return false;
    }
    return true;
  }
  // Only a full cover counts: the cover object must be active, carry a CanvasGroup and have an
  // alpha of at least 1. A half-faded screen, say alpha 0.5, is reported as not covered.
  bool Covered() {
    GameObject& cover = hub().FadeCutSceneImage->gameObject();
    auto* group = cover.GetComponent<platform::CanvasGroup>();
    return cover.activeSelf() && group != nullptr && group->alpha >= 1.0f;
  }
  // Whether the test has run: controls, marker, model and the first panel, all at once.
  void ExpectTestStarted(bool started) {
    // Comparing each sign with the same flag makes one helper serve both ways: with true all five
    // must have happened, with false none of them may have.
    EXPECT_EQ(!hub().Joystick->activeSelf(), started) << "controls hidden";
    EXPECT_EQ(!MarkerChildrenOn(), started) << "marker children off";
    EXPECT_EQ(!mapMarker->visible, started) << "minimap marker off";
    EXPECT_EQ(animator->currentState() == "take_prints", started) << "working state";
    EXPECT_EQ(printing->gameObject().activeSelf(), started) << "printing panel";
  }
  int StoredLevel() { return platform::SettingsStore::Current().GetInt(kLevelKey); }

  // Declared first and therefore destroyed last, after the scene. The raw pointers below only
  // observe objects made in this world and are never deleted here.
  TestWorld w;
  GameplayScene scene;
  GameObject* model = nullptr;
  platform::Animator* animator = nullptr;
  FingerPrintMatching* station = nullptr;
  GameObject* stationObject = nullptr;
  platform::MapMarker* mapMarker = nullptr;
  platform::Image* printing = nullptr;
  platform::Image* result = nullptr;
  platform::Button* button = nullptr;
};

// --- Starting the test --------------------------------------------------------------------

class FingerprintStartTest : public StationFixture, public ::testing::Test {};

TEST_F(FingerprintStartTest, WithoutAButtonTheTestStartsInTheFrameOfEntry) {
  Build(false);
  // The signs are checked before the entry too, so that their change afterwards can be put down to
  // the entry alone.
  ExpectTestStarted(false);
  Enter();
  ExpectTestStarted(true);
  EXPECT_EQ(station->Player.Get(), scene.player) << "the entering player is stored";
  EXPECT_FALSE(result->gameObject().activeSelf());
}

TEST_F(FingerprintStartTest, SomethingElseEnteringStartsNothing) {
  Build(false);
  // The car is switched on first so that it can take part in the physics step; the untouched
  // Player field then shows that it was turned away.
  scene.car->SetActive(true);
  scene.car->SetPosition(kStationAt);
  w.Frames(1, kStep);
  ExpectTestStarted(false);
  EXPECT_EQ(station->Player.Get(), nullptr);
}

TEST_F(FingerprintStartTest, WithAButtonTheTestWaitsForThePressAndTheButtonStaysUp) {
  Build(true);
  Enter();
  EXPECT_TRUE(button->gameObject().activeSelf()) << "the button is offered";
  ExpectTestStarted(false);
  Leave();
  EXPECT_TRUE(button->gameObject().activeSelf()) << "leaving does not hide the button";
  // The player has already left at this point, so the press also shows that the handler does not
  // need anyone inside the volume.
  Press();
  ExpectTestStarted(true);
  EXPECT_TRUE(button->gameObject().activeSelf()) << "the test does not hide the button";
}

// Every entry adds a handler and none is taken off, so a press after several entries runs
// the test once per entry.
TEST_F(FingerprintStartTest, EachEntryAddsOneMoreHandler) {
  Build(true);
  for (size_t entries = 1; entries <= 3; ++entries) {
    // Each pass has to leave again, since a player who stays inside causes no further entry. The
    // count goes 1, 2, 3.
    Enter();
    Leave();
    EXPECT_EQ(button->listenerCount(), entries);
  }
  // One press now runs three handlers. The test's switches set fixed states instead of toggling
  // them, so the station looks the same as after a single run.
  Press();
  ExpectTestStarted(true);
  EXPECT_EQ(button->listenerCount(), 3u) << "pressing removes no handler";
}

// --- The dip to black ---------------------------------------------------------------------

struct FadeMoment {
  const char* name;
  double at;  // seconds after entry
  // Means fully black, as Covered() defines it, not merely fading.
  bool covered;
};

void PrintTo(const FadeMoment& m, std::ostream* os) { *os << m.name; }

class FingerprintFadeTest : public StationFixture, public ::testing::TestWithParam<FadeMoment> {};

// The cover starts at 1 s, is full 21 short steps later, holds 1 s and clears.
TEST_P(FingerprintFadeTest, TheScreenDipsToBlackFromOneSecond) {
  Build(false);
  Enter();
  const double entry = Time::time();
  while (Time::time() - entry + kStep / 2 < GetParam().at) w.Frames(1, kStep);
  EXPECT_EQ(Covered(), GetParam().covered);
  EXPECT_TRUE(printing->gameObject().activeSelf()) << "the panel waits through the dip";
}

// The first moment is one frame before the cover starts at 1 s. The two at 1.5 and 2.0 require it
// to fill within half a second and then to hold, and the last lies after it has cleared.
const FadeMoment kFadeMoments[] = {
    {"BeforeOneSecond", 0.98, false},
    {"FullSoonAfter", 1.5, true},
    {"HeldAtTwoSeconds", 2.0, true},
    {"ClearedLater", 3.5, false},
};
INSTANTIATE_TEST_SUITE_P(Moments, FingerprintFadeTest, ::testing::ValuesIn(kFadeMoments), CaseName{});

// --- The panels ---------------------------------------------------------------------------

TEST_F(FingerprintStartTest, ThePrintingPanelGivesWayToTheResultWhichWinsTheLevel) {
  Build(false);
  Enter();
  w.Seconds(3.0, kStep);
  // Called directly, as no button in this fixture is bound to it; the same goes for FininshSuccess
  // below.
  station->FinishPrinting();
  EXPECT_FALSE(printing->gameObject().activeSelf());
  EXPECT_TRUE(result->gameObject().activeSelf());
  EXPECT_FALSE(scene.successCamera->activeSelf()) << "the first panel does not end the level";

  // Taken before the call and with no frame in between, so the 2 s and 4 s marks below count from
  // the moment the result panel closes.
  const double closed = Time::time();
  station->FininshSuccess();
  EXPECT_FALSE(result->gameObject().activeSelf());
  EXPECT_TRUE(scene.successCamera->activeSelf()) << "the success sequence starts at the press";
  // The level is still 17 here: unlike the fade finish, closing the panel starts the sequence but
  // does not record by itself.
  EXPECT_EQ(StoredLevel(), kLevel);
  // No time has passed since closed was read, so this asks for 2.01 s; the half step makes sure
  // that the frame at 2 s is included in spite of rounding.
  w.Seconds(2.0 - (Time::time() - closed) + kStep / 2, kStep);
  EXPECT_EQ(StoredLevel(), kLevel + 1) << "recorded by the sequence at 2 s";
  EXPECT_FALSE(hub().SuccessBox->gameObject().activeSelf());
  w.Seconds(2.0, kStep);
  EXPECT_TRUE(hub().SuccessBox->gameObject().activeSelf()) << "the success box at 4 s";
  EXPECT_NE(w->FindByName("FingerprintStation"), nullptr) << "the station stays";
  EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 0);
}

// --- Names --------------------------------------------------------------------------------

class FingerprintNames : public ::testing::TestWithParam<NamesCase> {};
TEST_P(FingerprintNames, AsScenesNameThem) { testing_support::ExpectRegisteredNames(GetParam()); }
// Spelling is part of the contract: names such as "FininshSuccess" must match the registered text
// letter for letter. Object references are listed as null, clips and sounds as an empty quoted
// name.
INSTANTIATE_TEST_SUITE_P(
    Station, FingerprintNames,
    ::testing::Values(NamesCase{"FingerPrintMatching",
                                &FingerPrintMatching::StaticType,
                                {{"GM", "null"},
                                 {"Player", "null"},
                                 {"mainModel", "null"},
                                 {"ActionAnim", "\"\""},
                                 {"ActionButton", "null"},
                                 {"MainPanel", "null"},
                                 {"MainPanel1", "null"},
                                 {"EatSound", "\"\""}},
                                testing_support::NoArgumentOps({"CheckPointTask", "FinishPrinting", "FininshSuccess"})}),
    CaseName{});

}  // namespace
}  // namespace game
