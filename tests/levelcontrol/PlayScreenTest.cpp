// The play screen: info, pause and back key, the success sequence and its boxes, the
// failed box, the skip window, the car's brake and siren, the click sound, the timed
// names other components schedule on the hub, and the hub's ad calls.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "ads/AdsTestWorld.h"
#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Audio.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/SettingsStore.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::DebugLog;
using platform::GameObject;
using platform::Input;
using platform::SettingsStore;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Time;
using testing_support::BuildGameplayScene;
using testing_support::GameplayScene;
using testing_support::kClickClip;
using testing_support::kFailClip;
using testing_support::kFrame;
using testing_support::TestWorld;

// Drives the play screen through the hub's operations, keys and timed calls, and reads the outcome
// from active flags, stored settings, recorded sounds and the log. In PlayScreenTest, Start builds
// the scene, runs start-up and marks t0; At then steps to moments counted from there, so Start has
// to come first. Timing checks look one frame before a moment and again at it. Time scale and key
// state are static, so the fixture puts them back after each test. The ad tests use a fixture of
// their own, with a ready ad manager made before the scene.
bool On(const platform::Component& c) { return c.gameObject().activeSelf(); }
// The hub refers to some things as components and to others as objects. Both overloads read the
// object's active flag; a component's own enabled flag doesn't count.
bool On(const GameObject& o) { return o.activeSelf(); }

// Number of requests to load scene `name` (the test world has no scenes: each one is logged).
int LoadsOf(const std::string& name) { return DebugLog::Get().Count("no scenes to load '" + name + "'"); }

// The gameplay scene started at `level`, with game time measured from the end of start-up.
class PlayScreenTest : public ::testing::Test {
 protected:
  void Start(int level, std::optional<int> savedLevel = std::nullopt) {
    scene = BuildGameplayScene(w, {.storedLevel = level});
    // Written after the build and before the first frame, so it is in the settings when start-up
    // runs.
    if (savedLevel) SettingsStore::Current().SetInt(kSavedLevelKey, *savedLevel);
    w.Frames(1);
    // Sounds from start-up are dropped, so the counts in a test begin at zero.
    SoundEvents::Get().Clear();
    t0 = Time::time();
  }
  void SetUp() override { Time::SetTimeScale(1); }
  // A test may end paused or with a key held. Without this the next test would start in that
  // state.
  void TearDown() override {
    Input::Reset();
    Time::SetTimeScale(1);
  }
  // Steps until `seconds` of game time have passed since t0.
  void At(double seconds) { w.Seconds(t0 + seconds - Time::time()); }
  GameManager& hub() { return *scene.hub; }
  // Looks at button set 0, so it suits levels such as 3 and 8. Tests on levels 5 and 29 check set
  // 1 themselves.
  bool ControlsShown() {
    return On(*hub().ButonsCanvas) && On(*hub().Joystick) && On(*hub().CfppButtons[0]);
  }
  // Not the opposite of ControlsShown: with only some of the three on, both return false.
  bool ControlsHidden() {
    return !On(*hub().ButonsCanvas) && !On(*hub().Joystick) && !On(*hub().CfppButtons[0]);
  }
  static int Clicks() { return SoundEvents::Get().Count(SoundKind::OneShot, kClickClip); }
  static int FailSounds() { return SoundEvents::Get().Count(SoundKind::OneShot, kFailClip); }

  TestWorld w;
  GameplayScene scene;
  double t0 = 0;
};

// --- Info box -----------------------------------------------------------------------

TEST_F(PlayScreenTest, InfoBoxAfterACutSceneThenOkShowsTheControls) {
  Start(2);
  // Sets up the state a cut scene leaves behind, with its camera on and the main camera off, so
  // that ShowInfoBox has to swap them.
  hub().CutSceneCam->gameObject().SetActive(true);
  hub().MainCamera->gameObject().SetActive(false);
  hub().ShowInfoBox();
  EXPECT_TRUE(On(*hub().MainCamera));
  EXPECT_FALSE(On(*hub().CutSceneCam));
  EXPECT_TRUE(On(*hub().InfoBox));
  EXPECT_TRUE(On(*hub().popupback));

  // Stopped by hand, to show that InfoOK sets game time going again.
  Time::SetTimeScale(0);
  hub().InfoOK();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(On(*hub().InfoBox));
  EXPECT_FALSE(On(*hub().popupback));
  EXPECT_TRUE(ControlsShown());
  EXPECT_EQ(Clicks(), 1);
}

// --- Pause, resume, back key --------------------------------------------------------

TEST_F(PlayScreenTest, PauseFreezesTimedCallsUntilResume) {
  Start(3);
  hub().ShowCanvas();
  hub().Invoke("FailedBox1", 1.0f);
  // Uses up half of the one-second delay before the pause.
  At(0.5);
  hub().Pause();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(On(*hub().PauseBox));
  EXPECT_TRUE(On(*hub().popupback));
  EXPECT_TRUE(ControlsHidden());

  w.Frames(600);  // ten real seconds paused
  EXPECT_FALSE(On(*hub().FailedBox));

  hub().Resume();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(On(*hub().PauseBox));
  EXPECT_FALSE(On(*hub().popupback));
  EXPECT_TRUE(ControlsShown());
  // The paused time doesn't count. With 0.5 s gone before the pause, the box is due 0.5 s after
  // Resume, at 1.0 on the game clock.
  At(0.95);
  EXPECT_FALSE(On(*hub().FailedBox));
  At(1.0);
  EXPECT_TRUE(On(*hub().FailedBox));
  // One click from Pause and one from Resume.
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(PlayScreenTest, BackKeyShowsOnlyThePauseBoxAndTheGameRunsOn) {
  Start(5);
  hub().ShowCanvas();
  // This timed call is the proof that game time runs on: it could not come due if the key had
  // stopped the clock.
  hub().Invoke("FailedBox1", 0.5f);
  Input::PressKey("Escape");
  w.Frames(1);
  EXPECT_TRUE(On(*hub().PauseBox));
  EXPECT_FALSE(On(*hub().popupback));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(On(*hub().ButonsCanvas));
  EXPECT_TRUE(On(*hub().Joystick));
  // Level 5 uses button set 1, so ControlsShown would look at the wrong set.
  EXPECT_TRUE(On(*hub().CfppButtons[1]));
  At(0.6);  // still held: nothing more happens, and game time runs
  EXPECT_TRUE(On(*hub().FailedBox));
  EXPECT_FALSE(On(*hub().popupback));
  Input::ReleaseKey("Escape");
  // The release needs a frame of its own, so that the later tap counts as a new press.
  w.Frames(1);

  // The box's own buttons then work as usual.
  hub().Resume();
  EXPECT_FALSE(On(*hub().PauseBox));
  Input::TapKey("Escape");
  w.Frames(1);
  EXPECT_TRUE(On(*hub().PauseBox));
}

TEST_F(PlayScreenTest, NKeyLoadsTheLevelSelector) {
  Start(0);
  // Two frames without the key show that the load below comes from the key alone.
  w.Frames(2);
  EXPECT_EQ(LoadsOf("LevelSelector"), 0);
  Input::TapKey("N");
  w.Frames(1);
  EXPECT_EQ(LoadsOf("LevelSelector"), 1);
}

struct LeaveCase {
  const char* name;
  void (GameManager::*op)();
  const char* scene;
};

// The fixture already derives from the framework's Test class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class LeaveTest : public PlayScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LoadsItsSceneWithTheStoredLevelUntouched) {
  const LeaveCase c = GetParam();
  // Two different numbers, so that copying one setting over the other would show as well as
  // changing either.
  Start(9, 12);
  hub().Pause();
  (hub().*c.op)();
  w.Frames(1);
  EXPECT_EQ(LoadsOf(c.scene), 1);
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 9);
  EXPECT_EQ(SettingsStore::Current().GetInt(kSavedLevelKey), 12);
  // One click from Pause and one from the operation under test.
  EXPECT_EQ(Clicks(), 2);
  // Game time stays stopped until the next scene's start-up sets it going.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FromThePauseBox, LeaveTest,
                         ::testing::Values(LeaveCase{"Restart", &GameManager::Restart, "MainScene"},
                                           LeaveCase{"Home", &GameManager::Home, "MainMenu"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

// --- Level success ------------------------------------------------------------------

// The success sequence as the last step of a level drives it: success camera at once,
// progress after 2 s, success box after 4 s, success camera off after 5 s.
TEST_F(PlayScreenTest, SuccessSequenceTimings) {
  // Both numbers start at 7, and LevelComplete must move both to 8.
  Start(7, 7);
  hub().ShowCanvas();
  hub().OnSuccessCam();
  hub().Invoke("LevelComplete", 2.0f);
  hub().Invoke("ShowSuccessBox", 4.0f);
  // The success camera outlasts the opening of the box by one second, so the box appears over its
  // view.
  hub().Invoke("OffSuccessCam", 5.0f);
  EXPECT_TRUE(On(*scene.successCamera));
  EXPECT_FALSE(On(*hub().MainCamera));
  EXPECT_TRUE(ControlsHidden());

  // One frame before the call is due nothing may have changed; the next check, at 2.0, finds it
  // done.
  At(2.0 - kFrame);
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 7);
  At(2.0);
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 8);
  EXPECT_EQ(SettingsStore::Current().GetInt(kSavedLevelKey), 8);

  At(4.0 - kFrame);
  EXPECT_FALSE(On(*hub().SuccessBox));
  At(4.0);
  EXPECT_TRUE(On(*hub().popupback));
  EXPECT_TRUE(On(*hub().SuccessBox));
  EXPECT_TRUE(On(*hub().BannerPanel));
  EXPECT_FALSE(On(*hub().FinalPopup));

  At(5.0 - kFrame);
  EXPECT_TRUE(On(*scene.successCamera));
  At(5.0);
  EXPECT_FALSE(On(*scene.successCamera));
  EXPECT_TRUE(On(*hub().MainCamera));

  hub().SuccessNext();
  w.Frames(1);
  EXPECT_EQ(LoadsOf("Loading"), 1);
  // LevelComplete has already moved the level on, so SuccessNext only loads the next scene. Moving
  // it again would give 9 and skip a level.
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 8);
}

struct SuccessBoxCase {
  int level;
  // True when the final panel takes the place of the success box and its banner panel.
  bool finalPanel;
  const char* next;
};

class SuccessBoxTest : public PlayScreenTest, public ::testing::WithParamInterface<SuccessBoxCase> {};

TEST_P(SuccessBoxTest, LastLevelShowsTheFinalPanelAndGoesToTheSelector) {
  const SuccessBoxCase c = GetParam();
  Start(c.level);
  hub().ShowSuccessBox();
  EXPECT_TRUE(On(*hub().popupback));
  EXPECT_EQ(On(*hub().FinalPopup), c.finalPanel);
  EXPECT_EQ(On(*hub().SuccessBox), !c.finalPanel);
  EXPECT_EQ(On(*hub().BannerPanel), !c.finalPanel);
  EXPECT_TRUE(ControlsHidden());
  hub().SuccessNext();
  w.Frames(1);
  EXPECT_EQ(LoadsOf(c.next), 1);
}

// 33 and 34 lie on either side of the change to the final panel.
INSTANTIATE_TEST_SUITE_P(Levels, SuccessBoxTest,
                         ::testing::Values(SuccessBoxCase{0, false, "Loading"}, SuccessBoxCase{33, false, "Loading"},
                                           SuccessBoxCase{34, true, "LevelSelector"}),
                         [](const ::testing::TestParamInfo<SuccessBoxCase>& p) {
                           return "Level" + std::to_string(p.param.level);
                         });

TEST_F(PlayScreenTest, ReplayFromTheSuccessBoxStartsTheSameLevelAgain) {
  Start(7, 7);
  // Moves both numbers to 8. SuccessRestart then sets only the played level back to 7; the saved
  // level stays at 8, so a replay costs no progress.
  hub().LevelComplete();
  hub().ShowSuccessBox();
  ASSERT_EQ(SettingsStore::Current().GetInt(kLevelKey), 8);
  hub().SuccessRestart();
  w.Frames(1);
  EXPECT_EQ(SettingsStore::Current().GetInt(kLevelKey), 7);
  EXPECT_EQ(SettingsStore::Current().GetInt(kSavedLevelKey), 8);
  EXPECT_EQ(LoadsOf("MainScene"), 1);
  EXPECT_EQ(Clicks(), 1);
}

// --- Level failure ------------------------------------------------------------------

TEST_F(PlayScreenTest, FailedBoxTwiceGivesTwoSoundsAndTwoBoxesThreeSecondsAfterEach) {
  Start(29);
  hub().ShowCanvas();
  hub().ShowFailedBox();
  EXPECT_EQ(FailSounds(), 1);
  At(1.0);
  // A second call while the first is pending neither replaces nor delays it. The boxes come at 3.0
  // and 4.0, three seconds after each call.
  hub().ShowFailedBox();
  EXPECT_EQ(FailSounds(), 2);
  EXPECT_FLOAT_EQ(SoundEvents::Get().events().back().volume, 1.0f);

  At(3.0 - kFrame);
  EXPECT_FALSE(On(*hub().FailedBox));
  // The controls stay in use until the box opens, and are hidden together with its arrival.
  EXPECT_TRUE(On(*hub().Joystick));
  At(3.0);
  EXPECT_TRUE(On(*hub().FailedBox));
  EXPECT_FALSE(On(*hub().ButonsCanvas));
  EXPECT_FALSE(On(*hub().CfppButtons[1]));

  // Closed by hand, so that the second timed call can be seen opening it again.
  hub().FailedBox->gameObject().SetActive(false);
  At(4.0 - kFrame);
  EXPECT_FALSE(On(*hub().FailedBox));
  At(4.0);
  EXPECT_TRUE(On(*hub().FailedBox));
}

TEST_F(PlayScreenTest, FailedBoxComesEvenWithoutAHubSoundSource) {
  Start(29);
  w->Destroy(*scene.hubObject->GetComponent<platform::AudioSource>());
  w.Frames(1);
  hub().ShowFailedBox();
  // The call was made one frame after t0, so its box is due just past 3.0; 4.0 leaves room for
  // that.
  At(4.0);
  EXPECT_TRUE(On(*hub().FailedBox));
  EXPECT_EQ(FailSounds(), 0);
}

struct SkipCase {
  const char* name;
  // Sets the enabled flag of the box's Image component, not the active flag of its object.
  bool imageEnabled;
  bool boxAfter;
};

class SkipWindowTest : public PlayScreenTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipWindowTest, ClearsTheBoxByItsImageFlagAndTheControls) {
  const SkipCase c = GetParam();
  Start(8);
  hub().ShowCanvas();
  // FailedBox1 opens the box at once, while ShowFailedBox schedules it.
  hub().FailedBox1();
  hub().FailedBox->SetEnabled(c.imageEnabled);
  hub().SkipWindow();
  // The box is closed only if its image is enabled. With the image disabled, the object stays
  // active.
  EXPECT_EQ(On(*hub().FailedBox), c.boxAfter);
  EXPECT_TRUE(ControlsHidden());
  // The car's canvas is hidden by disabling the component. Its object stays active, so code that
  // brings it back has to set the enabled flag.
  EXPECT_FALSE(hub().CarCanvas->enabled());
  EXPECT_TRUE(On(*hub().CarCanvas));
}

INSTANTIATE_TEST_SUITE_P(FailedBoxImage, SkipWindowTest,
                         ::testing::Values(SkipCase{"Enabled", true, false}, SkipCase{"Disabled", false, true}),
                         [](const ::testing::TestParamInfo<SkipCase>& p) { return std::string(p.param.name); });

TEST_F(PlayScreenTest, DecliningTheSkipBringsTheFailedBoxBack) {
  Start(8);
  hub().FailedBox1();
  hub().SkipWindow();
  hub().SkipNO();
  EXPECT_EQ(Clicks(), 1);
  // FailedBox1 makes no sound, so this one comes from SkipNO, which goes the full way of
  // ShowFailedBox: sound first, box three seconds later.
  EXPECT_EQ(FailSounds(), 1);
  At(3.0 - kFrame);
  EXPECT_FALSE(On(*hub().FailedBox));
  At(3.0);
  EXPECT_TRUE(On(*hub().FailedBox));
  hub().SkipYes();
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(PlayScreenTest, RateBoxButtonsOnlyCloseIt) {
  Start(1);
  for (void (GameManager::*op)() : {&GameManager::RateUs, &GameManager::NoRate}) {
    hub().RateBox->gameObject().SetActive(true);
    (hub().*op)();
    EXPECT_FALSE(On(*hub().RateBox));
  }
  EXPECT_EQ(Clicks(), 2);
  // RateUs opens no page; like NoRate it just clicks and closes the box.
  EXPECT_TRUE(w->openedUrls().empty());
}

// --- Car, siren, click --------------------------------------------------------------

TEST_F(PlayScreenTest, SirenTwiceIsOffAgain) {
  Start(8);
  // The siren is the car's own audio source. SirenValue goes from 0 to 1 and back, and the source
  // is enabled and playing only while it is 1.
  auto* siren = scene.car->GetComponent<platform::AudioSource>();
  EXPECT_EQ(hub().SirenValue, 0);
  hub().ChnagePoliceSiren();
  EXPECT_EQ(hub().SirenValue, 1);
  EXPECT_TRUE(siren->enabled());
  EXPECT_TRUE(siren->isPlaying());
  hub().ChnagePoliceSiren();
  EXPECT_EQ(hub().SirenValue, 0);
  EXPECT_FALSE(siren->enabled());
  EXPECT_FALSE(siren->isPlaying());
}

TEST_F(PlayScreenTest, FreezeThenUnfreezeLeavesNoDragWhateverItWas) {
  Start(9);
  auto* body = scene.car->GetComponent<platform::Rigidbody>();
  auto* siren = scene.car->GetComponent<platform::AudioSource>();
  // Unfreezing sets the drag to 0 and doesn't bring back the earlier value, so a car with 2.5
  // before the freeze has 0 after it.
  body->drag = 2.5f;
  // Switched on first, so that the freeze has a siren to silence.
  hub().ChnagePoliceSiren();
  ASSERT_TRUE(siren->isPlaying());
  hub().FreezPlayerCar();
  EXPECT_FLOAT_EQ(body->drag, 5.0f);
  EXPECT_FALSE(siren->isPlaying());
  hub().Invoke("UnFreezPlayerCar", 1.0f);
  At(1.0);
  EXPECT_FLOAT_EQ(body->drag, 0.0f);
}

TEST_F(PlayScreenTest, ClickSoundIsQuiet) {
  Start(0);
  hub().ButtonClickSound();
  // An assertion that ends the test, since reading the last event of an empty record below would
  // be undefined.
  ASSERT_EQ(Clicks(), 1);
  EXPECT_FLOAT_EQ(SoundEvents::Get().events().back().volume, 0.1f);
}

// --- Timed names --------------------------------------------------------------------

struct TimedCase {
  const char* name;
  // Tells whether the operation has taken effect. It gets the scene too, for the cases that look
  // at the car or the success camera.
  bool (*done)(GameManager& hub, const GameplayScene& scene);
};

class TimedNameTest : public PlayScreenTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedNameTest, ResolvesAsSpelledAndRunsAfterItsDelay) {
  const TimedCase c = GetParam();
  Start(4, 4);
  // A state each operation visibly changes.
  hub().OnSuccessCam();
  // Together these lines leave the success camera and the fade image on, the controls hidden and
  // the drag at 5, so each listed operation has something to change.
  hub().FadeImageOn();
  scene.car->GetComponent<platform::Rigidbody>()->drag = 5;
  // If the condition held already, an operation that did nothing would pass.
  ASSERT_FALSE(c.done(hub(), scene));
  hub().Invoke(c.name, 1.5f);
  At(1.5 - kFrame);
  EXPECT_FALSE(c.done(hub(), scene));
  At(1.5);
  EXPECT_TRUE(c.done(hub(), scene));
  // An unknown name is only logged when its call comes due, so this check has to follow the delay.
  EXPECT_FALSE(DebugLog::Get().Contains("has no operation"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TimedNameTest,
    ::testing::Values(
        TimedCase{"ShowSuccessBox", [](GameManager& h, const GameplayScene&) { return On(*h.SuccessBox); }},
        TimedCase{"LevelComplete",
                  [](GameManager&, const GameplayScene&) { return SettingsStore::Current().GetInt(kLevelKey) == 5; }},
        TimedCase{"OffSuccessCam", [](GameManager&, const GameplayScene& s) { return !On(*s.successCamera); }},
        TimedCase{"ShowGameGUI", [](GameManager& h, const GameplayScene&) { return On(*h.Joystick); }},
        TimedCase{"UnFreezPlayerCar",
                  [](GameManager&, const GameplayScene& s) {
                    return s.car->GetComponent<platform::Rigidbody>()->drag == 0.0f;
                  }},
        TimedCase{"ImageFade", [](GameManager& h, const GameplayScene&) { return On(*h.FadeCutSceneImage); }},
        TimedCase{"FadeImageFalse", [](GameManager& h, const GameplayScene&) { return !On(*h.FadeImage); }},
        TimedCase{"FailedBox1", [](GameManager& h, const GameplayScene&) { return On(*h.FailedBox); }}),
    [](const ::testing::TestParamInfo<TimedCase>& p) { return std::string(p.param.name); });

TEST_F(PlayScreenTest, ShowSuccessBoxSchedulesTheAdCallOnTheHub) {
  Start(3);
  hub().ShowSuccessBox();
  EXPECT_TRUE(hub().IsInvoking("AdsCode"));
  // The pending call must be gone by now, and the log check shows that its name was found.
  At(1.5);
  EXPECT_FALSE(hub().IsInvoking("AdsCode"));
  EXPECT_FALSE(DebugLog::Get().Contains("has no operation"));
}

// --- With the ad manager ------------------------------------------------------------

class HubAdsTest : public ads_testing::AdsTest {
 protected:
  void StartLevel(int level) {
    // The manager has to exist before the scene, so that the hub finds it from its first frame on.
    manager = &ReadyManager();
    scene = BuildGameplayScene(world_, {.storedLevel = level});
    Frames(1);
  }
  GameManager& hub() { return *scene.hub; }
  // The manager may have no interstitial at the moment, so the pointer is tested before it is
  // used.
  bool InterstitialShowing() const { return manager->interstitial() && manager->interstitial()->isShowing(); }

  AdsManager* manager = nullptr;
  GameplayScene scene;
};

TEST_F(HubAdsTest, SuccessBoxShowsTheRectangleThenTheFullScreenAd) {
  StartLevel(12);
  ASSERT_TRUE(manager->SuccessBanner);
  hub().ShowSuccessBox();
  EXPECT_TRUE(manager->SuccessBanner->isVisible());
  // The rectangle takes the place of the banner strip, which is hidden while it shows.
  EXPECT_TRUE(manager->bannerView->isHidden());
  Frames(80);  // 1.33 s
  EXPECT_FALSE(InterstitialShowing());
  // 95 frames in all, about 1.58 s. The ad comes in between, in line with the AdsCode call that is
  // no longer pending at 1.5 s.
  Frames(15);
  EXPECT_TRUE(InterstitialShowing());
}

// Every way off the play screen but "next" asks for the full-screen ad first.
struct AdLeaveCase {
  const char* name;
  void (GameManager::*op)();
};

class HubLeaveAdsTest : public HubAdsTest, public ::testing::WithParamInterface<AdLeaveCase> {};

TEST_P(HubLeaveAdsTest, AsksForTheFullScreenAd) {
  StartLevel(12);
  // No ad is up after start-up, so the one seen next comes from the operation. No frame is
  // stepped, so it must be asked for within the call.
  ASSERT_FALSE(InterstitialShowing());
  (hub().*GetParam().op)();
  EXPECT_TRUE(InterstitialShowing());
}

INSTANTIATE_TEST_SUITE_P(BoxButtons, HubLeaveAdsTest,
                         ::testing::Values(AdLeaveCase{"Pause", &GameManager::Pause},
                                           AdLeaveCase{"Restart", &GameManager::Restart},
                                           AdLeaveCase{"SuccessRestart", &GameManager::SuccessRestart},
                                           AdLeaveCase{"Home", &GameManager::Home}),
                         [](const ::testing::TestParamInfo<AdLeaveCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(HubAdsTest, SuccessNextLeavesWithoutAnAd) {
  StartLevel(12);
  hub().SuccessNext();
  EXPECT_FALSE(InterstitialShowing());
}

TEST_F(HubAdsTest, TeardownBringsTheBannerStripBack) {
  StartLevel(12);
  hub().ShowSuccessBox();
  // The strip has to be hidden first, or its return would prove nothing.
  ASSERT_TRUE(manager->bannerView->isHidden());
  // The manager outlives the hub, so the hub's teardown must put its banners back; otherwise the
  // rectangle would stay on after the play screen is gone.
  world_->Destroy(*scene.hubObject);
  Frames(1);
  EXPECT_TRUE(manager->SuccessBanner->isHidden());
  EXPECT_FALSE(manager->bannerView->isHidden());
}

TEST_F(HubAdsTest, BannerOperationsForSceneContent) {
  StartLevel(12);
  // Called by name, as a binding in scene data would. HideBanner hides the strip and ShowWinBanner
  // brings up the rectangle.
  ASSERT_TRUE(platform::CallOperation(hub(), "HideBanner"));
  EXPECT_TRUE(manager->bannerView->isHidden());
  ASSERT_TRUE(platform::CallOperation(hub(), "ShowWinBanner"));
  EXPECT_FALSE(manager->SuccessBanner->isHidden());
}

}  // namespace
}  // namespace game
