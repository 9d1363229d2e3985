// The front end's scenes as shipped in content/: the loading picture before the menu, the
// menu's buttons and back key, the level selector's buttons and marker, the background
// loaders and the two carriers that survive scene changes. Everything is driven through
// scripted clicks and keys on a headless world, with the settings kept in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsTestWorld.h"
#include "frontend/CLManager.h"
#include "frontend/LoadingBeforeMenu.h"
#include "frontend/LoadingScript.h"
#include "frontend/MenuManager.h"
#include "frontend/MusicOn.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/media/Audio.h"
#include "platform/core/FileSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/ShippedScenes.h"
#include "support/TestWorld.h"
#include "support/LogLines.h"

namespace {

using platform::GameObject;
using platform::Input;
using testing_support::CaseName;

// Levels run from 0 to 34, so a saved level of 35 means that the last one has been completed.
constexpr int kLevels = 35;

using testing_support::LevelButtonId;

// Adds nothing to the shared fixture. It gives these tests a suite name of their own and is the
// base of the parameterised fixtures below.
class FrontendScenes : public testing_support::ShippedScenes {};

// --- Loading picture before the menu --------------------------------------------------------

class MenuLoadingPicture : public FrontendScenes, public ::testing::WithParamInterface<float> {};

// At time scale 0 a wait counted in scaled time would never end unless something restored the
// scale, so the second parameter covers a picture that hangs for good. The scale must read 1
// afterwards in both runs.
TEST_P(MenuLoadingPicture, GivesWayToTheMenuAfterNineSecondsWhateverTheTimeScaleWas) {
  platform::Time::SetTimeScale(GetParam());  // 0: a pause box left open in the scene before
  Enter("MainMenu");
  // The two waits bracket the nine-second mark: the picture is still up at 8.9 s and gone by 9.1
  // s, which leaves a tenth of a second either way for frame steps.
  world_.Seconds(8.9);
  EXPECT_TRUE(Active("MainMenu.loadingCanvas"));
  EXPECT_FALSE(Active("MainMenu.main"));
  world_.Seconds(0.2);
  EXPECT_FALSE(Active("MainMenu.loadingCanvas"));
  EXPECT_TRUE(Active("MainMenu.main"));
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  // The two scripts on the startup object change over: the one that waits is off and the menu's
  // own is on.
  EXPECT_FALSE(Part<game::LoadingBeforeMenu>("MainMenu.startup").enabled());
  EXPECT_TRUE(Part<game::MenuManager>("MainMenu.startup").enabled());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, MenuLoadingPicture, ::testing::Values(1.0f, 0.0f));

// The second visit must not remember that the picture was already shown. Its 9.1 s wait ends just
// past the nine-second mark.
TEST_F(FrontendScenes, EveryVisitOfTheMenuShowsTheLoadingPictureFirst) {
  EnterMenu();
  Enter("LevelSelector");
  Enter("MainMenu");
  EXPECT_TRUE(Active("MainMenu.loadingCanvas"));
  EXPECT_FALSE(Active("MainMenu.main"));
  world_.Seconds(9.1);
  EXPECT_TRUE(Active("MainMenu.main"));
}

// --- Menu buttons and back key --------------------------------------------------------------

TEST_F(FrontendScenes, PlayShowsTheLoadingPanelAndOpensTheSelectorWithOnlyLevelZero) {
  EnterMenu();
  Click("MainMenu.main.play");
  EXPECT_TRUE(Active("MainMenu.loadingPanel"));
  EXPECT_EQ(OneShots("menuClick", 0.1f), 1);
  WaitForScene("LevelSelector");
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(LevelButton(level).interactable, level == 0);
    EXPECT_EQ(MarkerShown(level), level == 0);
    // A locked button shows the shared lock picture in place of its own icon, so the sprite name
    // has to change together with `interactable`.
    const std::string picture = level == 0 ? "levelIcon00" : "lockImage";
    EXPECT_EQ(Part<platform::Image>(LevelButtonId(level)).sprite.name, picture);
  }
}

TEST_F(FrontendScenes, BackKeyOpensTheExitPromptOnceAndLocksTheMenuUntilNo) {
  EnterMenu();
  Input::PressKey("Escape");
  world_.Frames(10);  // held: the prompt opens once
  Input::ReleaseKey("Escape");
  EXPECT_TRUE(Active("MainMenu.exit"));
  EXPECT_FALSE(MainCanvasInteractable());
  EXPECT_EQ(OneShots("menuClick", 0.1f), 1);
  Click("MainMenu.main.play");  // the locked menu takes no touches
  EXPECT_FALSE(Active("MainMenu.loadingPanel"));

  Click("MainMenu.exit.panel.no");
  EXPECT_FALSE(Active("MainMenu.exit"));
  EXPECT_TRUE(MainCanvasInteractable());
  // The same click that did nothing under the prompt now opens the panel, which shows that No
  // really gave the menu its touches back.
  Click("MainMenu.main.play");
  EXPECT_TRUE(Active("MainMenu.loadingPanel"));
}

TEST_F(FrontendScenes, YesInTheExitPromptQuits) {
  EnterMenu();
  Click("MainMenu.main.exit");
  Click("MainMenu.exit.panel.yes");
  // The headless world records the request, so the test goes on running and can read it.
  EXPECT_TRUE(world_->quitRequested());
}

TEST_F(FrontendScenes, BackKeyInTheSelectorReturnsToTheMenu) {
  Enter("LevelSelector");
  Input::PressKey("Escape");
  // One frame has to be enough, since no other frame runs between the release of the key and the
  // check of the scene.
  world_.Frames(1);
  Input::ReleaseKey("Escape");
  EXPECT_EQ(world_->sceneName(), "MainMenu");
}

TEST_F(FrontendScenes, ResetErasesProgressAndCoinsAndTheSelectorOpensLevelZeroOnly) {
  // All three values start above zero, so the zeros read later can come from nothing but the
  // reset. A saved level of 12 would open thirteen levels, 0 to 12, where the selector must now
  // open one.
  store().SetInt("SavedLevel", 12);
  store().SetInt("Level", 7);
  store().SetInt("TotalMoney", 500);
  EnterMenu();
  Click("MainMenu.main.reset");
  Click("MainMenu.resetPrompt.panel.yes");
  EXPECT_EQ(store().GetInt("SavedLevel"), 0);
  EXPECT_EQ(store().GetInt("Level"), 0);
  EXPECT_EQ(store().GetInt("TotalMoney"), 0);
  Enter("LevelSelector");
  for (int level = 0; level < kLevels; ++level) EXPECT_EQ(LevelButton(level).interactable, level == 0) << level;
  EXPECT_TRUE(MarkerShown(0));
}

struct StoreLinkCase {
  const char* name;
  const char* button;
  bool gamePage;  // the game's own page, else the publisher's listing
  // The number of menu clicks expected from one press: the rating button sounds once, the
  // publisher's listing is silent.
  int clickSounds;
};

class MenuStoreLinks : public FrontendScenes, public ::testing::WithParamInterface<StoreLinkCase> {};

TEST_P(MenuStoreLinks, OpenTheirStorePage) {
  const StoreLinkCase& c = GetParam();
  EnterMenu();
  Click(c.button);
  // Exactly one link must have been opened; the assertion also keeps `front()` from being called
  // on an empty list.
  ASSERT_EQ(world_->openedUrls().size(), 1u);
  const game::AdUnits& units = game::AdUnits::Get();
  // The expected link is built from the same ad settings the game carries, so a changed bundle or
  // publisher name needs no edit here.
  const std::string url = c.gamePage ? "market://details?id=" + units.GAME_BUNDLE
                                     : "market://search?q=pub:" + units.PUBLISHER_NAME;
  EXPECT_EQ(world_->openedUrls().front(), url);
  EXPECT_EQ(OneShots("menuClick", 0.1f), c.clickSounds);
}

const StoreLinkCase kStoreLinkCases[] = {
    {"RateUs", "MainMenu.main.rate", true, 1},
    {"MoreGames", "MainMenu.main.moreGames", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, MenuStoreLinks, ::testing::ValuesIn(kStoreLinkCases), CaseName{});

TEST_F(FrontendScenes, NotAvailablePopupClosesFromItsButton) {
  EnterMenu();
  // The popup is switched on directly, as the subject is its close button and not the way it comes
  // to open.
  Object("MainMenu.main.notAvailable").SetActive(true);
  Click("MainMenu.main.notAvailable.close");
  EXPECT_FALSE(Active("MainMenu.main.notAvailable"));
}

// --- Level selector ---------------------------------------------------------------------------

struct MarkerCase {
  const char* name;
  int savedLevel;
  int lastOpen;  // -1: none
  int marker;    // -1: none
};

class SelectorOpening : public FrontendScenes, public ::testing::WithParamInterface<MarkerCase> {};

// Two limits apply. Buttons open up to the saved level, as far as the last one, while the marker
// stops after level 24. Saved 24 opens 25 buttons and marks level 24; saved 25 opens 26 and marks
// none.
TEST_P(SelectorOpening, OpensUpToTheSavedLevelAndMarksItUpToLevel24) {
  const MarkerCase& c = GetParam();
  store().SetInt("SavedLevel", c.savedLevel);
  Enter("LevelSelector");
  // The selector keeps the stored number unclamped, so even 35 and -3 come through as they are.
  EXPECT_EQ(Selector().levelID, c.savedLevel);
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(LevelButton(level).interactable, level <= c.lastOpen);
    EXPECT_EQ(MarkerShown(level), level == c.marker);
  }
}

// A saved level of 35 lies one past the last button, so all 35 open and there is none to mark.
// With -3 no level is low enough to open; `lastOpen` of -1 makes the comparison false for level 0
// as well.
const MarkerCase kMarkerCases[] = {
    {"FreshInstall", 0, 0, 0},
    {"Saved24", 24, 24, 24},
    {"Saved25", 25, 25, -1},
    {"AllCompleted", 35, 34, -1},
    {"DamagedNegative", -3, -1, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, SelectorOpening, ::testing::ValuesIn(kMarkerCases), CaseName{});

struct SelectCase {
  const char* name;
  int savedLevel;
  int selected;
  // Whether the choice is accepted: the level is then stored and the loading scene requested.
  bool starts;
};

class LevelChoice : public FrontendScenes, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(LevelChoice, StoresAnOpenLevelAndLoadsTheLoadingSceneOtherwiseChangesNothing) {
  const SelectCase& c = GetParam();
  store().SetInt("SavedLevel", c.savedLevel);
  // No row selects level 1, so reading 1 afterwards proves that a refused choice wrote nothing.
  store().SetInt("Level", 1);
  Enter("LevelSelector");
  // Clearing after the scene is entered leaves in the log just what the choice itself writes.
  platform::DebugLog::Get().Clear();
  // The operation is called directly because a locked button is not interactable and no button
  // stands for -1. This tests the method's own check, not the button's.
  Selector().LevelSelect(c.selected);
  // The click sounds for refused choices too.
  EXPECT_EQ(OneShots("selectorClick", 0.8f), 1);
  EXPECT_EQ(store().GetInt("Level"), c.starts ? c.selected : 1);
  // No frame has run since the call, so the scene change is still pending and the selector is
  // still there.
  EXPECT_EQ(world_->pendingScene(), c.starts ? "Loading" : "");
  // The message belongs to levels that are locked, such as 5 with 3 saved. A negative number is
  // refused without it.
  EXPECT_EQ(platform::DebugLog::Get().Contains("Level is Locked"), !c.starts && c.selected >= 0);
  EXPECT_EQ(testing_support::LoggedAt(platform::LogLevel::Info, "Level is Locked"), !c.starts && c.selected >= 0);
}

const SelectCase kSelectCases[] = {
    {"Locked", 3, 5, false},
    {"Open", 10, 3, true},
    {"HighestOpen", 10, 10, true},
    {"NegativeIsRefused", 0, -1, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, LevelChoice, ::testing::ValuesIn(kSelectCases), CaseName{});

TEST_F(FrontendScenes, ClickingAnOpenLevelStartsTheLoaderAimedAtTheGameplayScene) {
  store().SetInt("SavedLevel", 4);
  Enter("LevelSelector");
  Click(LevelButtonId(4));
  EXPECT_EQ(store().GetInt("Level"), 4);
  ASSERT_EQ(world_->sceneName(), "Loading");
  // The loader gets a frame in the new scene to begin its load before the operation is read.
  world_.Frames(1);
  const platform::SceneLoadOperation* load = Part<game::LoadingScript>("Loading.loader").operation();
  ASSERT_NE(load, nullptr);
  if (load != nullptr) {
    EXPECT_EQ(load->sceneName(), "MainScene");
  }
}

// --- Carriers and loaders ----------------------------------------------------------------------

TEST_F(FrontendScenes, OneMusicCarrierAndOneAdManagerSurviveEverySceneChange) {
  EnterMenu();
  game::MusicOn* music = game::MusicOn::Current();
  game::AdsManager* ads = game::AdsManager::instance.Get();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(ads, nullptr);
  // Each return to the menu loads its scene again, which is when a second carrier could appear.
  for (int round = 0; round < 3; ++round) {
    Enter("LevelSelector");
    Enter("MainMenu");
  }
  EXPECT_EQ(world_->FindObjectsOfType<game::MusicOn>(true).size(), 1u);
  EXPECT_EQ(world_->FindObjectsOfType<game::AdsManager>(true).size(), 1u);
  // Comparing pointers shows that the survivor is the first object, which a count of one cannot: a
  // replacement would also count as one.
  EXPECT_EQ(game::MusicOn::Current(), music);
  EXPECT_EQ(game::AdsManager::instance.Get(), ads);
  // The tune started once and never again.
  EXPECT_EQ(platform::SoundEvents::Get().Count(platform::SoundKind::Play, "menuMusic"), 1);
}

TEST_F(FrontendScenes, OnlyTheLoaderAimedAtTheGameplaySceneShowsTheLoadingBannerAndEachHidesIt) {
  EnterMenu();  // long enough for the ad networks to have loaded their banners
  game::AdsManager* ads = game::AdsManager::instance.Get();
  ASSERT_TRUE(ads != nullptr && ads->SuccessBanner && ads->bannerView);
  // Both references are held across the scene changes below, so the manager must keep the same two
  // banner objects throughout.
  const platform::BannerView& rectangle = *ads->SuccessBanner;
  const platform::BannerView& strip = *ads->bannerView;
  Click("MainMenu.main.play");
  EXPECT_TRUE(rectangle.isHidden());
  EXPECT_FALSE(strip.isHidden());
  // The loader's log line names its target. The menu's loader is aimed at the selector, so the
  // gameplay scene must not be mentioned yet.
  EXPECT_FALSE(platform::DebugLog::Get().Contains("MainScene"));
  WaitForScene("LevelSelector");
  EXPECT_TRUE(rectangle.isHidden());

  Enter("Loading");
  // The two banners trade places: while the rectangle is up the strip is hidden, and the end of
  // the test wants the reverse.
  EXPECT_FALSE(rectangle.isHidden());
  EXPECT_EQ(rectangle.position(), platform::AdPosition::TopRight);
  EXPECT_TRUE(strip.isHidden());
  EXPECT_TRUE(testing_support::LoggedAt(platform::LogLevel::Info, "MainScene"));

  // Leaving before the load completes means that the hiding must come from the loader going away
  // and not from a finished load.
  world_->LoadScene("LevelSelector");  // the loading scene goes before its load completes
  world_.Frames(1);
  EXPECT_TRUE(rectangle.isHidden());
  EXPECT_FALSE(strip.isHidden());
}

TEST_F(FrontendScenes, PlayAsksForTheStartAdThreeQuartersOfASecondLater) {
  EnterMenu();
  const std::string shown = "interstitial '" + game::AdUnits::Get().MAIN_INTERSITIAL + "' on screen";
  // The menu may already have shown this ad, so the test compares with the count before the click
  // instead of expecting exactly one.
  const int before = platform::DebugLog::Get().Count(shown);
  Click("MainMenu.main.play");
  // The checks fall at 0.6 s and 0.9 s after the click, either side of the 0.75 s delay.
  world_.Seconds(0.6);
  EXPECT_EQ(platform::DebugLog::Get().Count(shown), before);
  world_.Seconds(0.3);
  EXPECT_EQ(platform::DebugLog::Get().Count(shown), before + 1);
}

TEST_F(FrontendScenes, ALoaderWhoseSceneFailsStopsPolling) {
  GameObject& carrier = world_.Make("loader");
  auto* loader = carrier.AddComponent<game::LoadingScript>();
  // The name is set before any frame runs, so the loader's first attempt already aims at a scene
  // that does not exist.
  loader->sceneToLoad = {"NoSuchScene"};
  world_.Frames(30);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("LoadingScript: loading 'NoSuchScene' failed"));
  // A routine still waiting for the failed load would be counted here after the 30 frames.
  EXPECT_EQ(world_->RoutineCount(), 0u);
}

}  // namespace
