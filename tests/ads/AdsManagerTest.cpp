/*
 * Drives the ad manager against simulated ad networks and checks what is on screen, which requests
 * were logged and which objects are left. The table tests choose fill rates, let the manager load
 * its ads, call its operations through member pointers and compare the networks' state with the
 * row. The other tests stop the world between two steps, such as a request and its answer, or the
 * initialisation report and the main-thread step that follows it. Networks have to be in place
 * before a manager is made, and request counts are differences, because start-up already logs
 * requests.
 */
#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AdsTestWorld.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "support/LogLines.h"

namespace {

using ads_testing::AdsTest;
using ads_testing::NetworkConfig;
using game::AdsManager;
using platform::AdNetwork;
using platform::AdPosition;
using platform::FullScreenKind;

// --- Full-screen ads at each moment of the flow ------------------------------------------

struct Shown {
  FullScreenKind kind;
  AdNetwork network;
  friend bool operator==(const Shown&, const Shown&) = default;
};
// GoogleTest finds this overload through the argument's namespace, so a failed comparison lists
// readable ads instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
  *os << (s.kind == FullScreenKind::Video ? "video" : "interstitial") << " of " << platform::AdNetworkName(s.network);
}
constexpr Shown kMain{FullScreenKind::Interstitial, AdNetwork::Main};
constexpr Shown kSecond{FullScreenKind::Interstitial, AdNetwork::Second};
constexpr Shown kVideo{FullScreenKind::Video, AdNetwork::Video};

struct MomentCase {
  const char* name;
  void (AdsManager::*op)();
  // The rows use only 0 and 1, so whether a request is answered with an ad is settled by the row
  // and not by chance.
  double mainFill, videoFill, secondFill;
  std::vector<Shown> shown;  // in the order they come on screen
  bool requestsInterstitial;  // a new main interstitial is requested by the moment
};
void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.name; }

// AdsTest is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AdsMomentTest : public AdsTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(AdsMomentTest, ShowsTheAdsOfTheMoment) {
  const MomentCase& c = GetParam();
  // The fixture's constructor has installed networks that fill everything. They are swapped here
  // because ReadyManager makes the manager and loads its ads from whatever networks are current.
  UseNetworks(NetworkConfig(c.mainFill, c.videoFill, c.secondFill));
  AdsManager& manager = ReadyManager();
  // Start-up has already requested an interstitial, so the count is taken just before the
  // operation and subtracted later.
  const int requestsBefore = InterstitialRequests();

  (manager.*c.op)();

  std::vector<Shown> shown;
  // Each pass notes the ad on top and closes it, which lets the next one be seen. Success with
  // full fill gives kMain, then kVideo, then nothing, and the loop ends. The limit of five keeps
  // an ad that returns after each close from hanging the test; the surplus then fails the
  // comparison.
  for (int guard = 0; guard < 5; ++guard) {
    std::optional<platform::FullScreenAdInfo> top = ads().fullScreenAd();
    if (!top) break;
    shown.push_back({top->kind, top->network});
    ads().CloseTopAd();
  }
  EXPECT_EQ(shown, c.shown);
  // A closed main interstitial also asks for the next one; count only the moment's own.
  const int closedMain = static_cast<int>(std::count(shown.begin(), shown.end(), kMain));
  // GameStartWithFill closes one main ad, so one new request less one closed ad gives 0.
  // GameStartNoFillRequestsAnother closes none, so its one request counts as 1.
  EXPECT_EQ(InterstitialRequests() - requestsBefore - closedMain, c.requestsInterstitial ? 1 : 0);
}

// The second network has fill in the MenuExit and Restart rows without a main ad, and still
// nothing is expected there: of these operations only Home falls back to it. Likewise only
// GameStart asks for a new interstitial when none is ready.
INSTANTIATE_TEST_SUITE_P(
    Plan, AdsMomentTest,
    ::testing::Values(
        // Play pressed in the menu.
        MomentCase{"GameStartWithFill", &AdsManager::GameStart, 1, 1, 1, {kMain}, false},
        MomentCase{"GameStartNoFillRequestsAnother", &AdsManager::GameStart, 0, 1, 1, {}, true},
        MomentCase{"MenuExitWithFill", &AdsManager::MenuExit, 1, 1, 1, {kMain}, false},
        MomentCase{"MenuExitNoFill", &AdsManager::MenuExit, 0, 1, 1, {}, false},
        // Pause, restart, replay.
        MomentCase{"RestartWithFill", &AdsManager::Restart, 1, 1, 1, {kMain}, false},
        MomentCase{"RestartNoFill", &AdsManager::Restart, 0, 1, 1, {}, false},
        // Home from the play screen.
        MomentCase{"HomeWithFill", &AdsManager::Home, 1, 1, 1, {kMain}, false},
        MomentCase{"HomeFallsBackToTheSecondNetwork", &AdsManager::Home, 0, 1, 1, {kSecond}, false},
        MomentCase{"HomeNoFillAnywhere", &AdsManager::Home, 0, 1, 0, {}, false},
        // Level success, 1.5 s after the box.
        MomentCase{"SuccessInterstitialThenVideo", &AdsManager::Advertisement2, 1, 1, 1, {kMain, kVideo}, false},
        MomentCase{"SuccessVideoOnly", &AdsManager::Advertisement2, 0, 1, 1, {kVideo}, false},
        MomentCase{"SuccessInterstitialOnly", &AdsManager::Advertisement2, 1, 0, 1, {kMain}, false},
        MomentCase{"SuccessNoFill", &AdsManager::Advertisement2, 0, 0, 0, {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsTest, ClosedInterstitialIsReplacedByAFreshOne) {
  AdsManager& manager = ReadyManager();
  manager.Restart();
  ASSERT_TRUE(ads().fullScreenAd().has_value());
  // Taken while the ad is still on screen, so the increase checked below can come only from
  // closing it.
  const int requests = InterstitialRequests();
  ads().CloseTopAd();
  EXPECT_EQ(LogCount("HandleAdOpened event received"), 1);
  EXPECT_TRUE(testing_support::LoggedAt(platform::LogLevel::Info, "HandleAdOpened event received"));
  EXPECT_EQ(InterstitialRequests(), requests + 1);
  // The simulated main network answers after 0.5 s, so one second is enough for the replacement to
  // load.
  Seconds(1);
  ASSERT_NE(manager.interstitial(), nullptr);
  EXPECT_TRUE(manager.interstitial()->IsLoaded());
  manager.Restart();  // the next moment has an ad again
  EXPECT_TRUE(ads().fullScreenAd().has_value());
}

TEST_F(AdsTest, GameStartWithNothingReadyLeavesAnInterstitialLoadingForTheNextMoment) {
  AdsManager& manager = MakeManager();
  // Stops in the first frame in which the interstitial exists, while its answer is still due. The
  // limit of 120 frames turns a manager that never requests into a failed assertion instead of an
  // endless loop.
  int frames = 0;
  while (manager.interstitial() == nullptr && frames++ < 120) Frames(1);
  ASSERT_NE(manager.interstitial(), nullptr);
  ASSERT_FALSE(manager.interstitial()->IsLoaded());  // requested, not answered yet
  const int requests = InterstitialRequests();
  manager.GameStart();
  EXPECT_FALSE(ads().fullScreenAd().has_value());  // never waited for
  // GameStart sends a second request although the first is still loading; it looks at whether an
  // ad is ready, not at whether one is on its way.
  EXPECT_EQ(InterstitialRequests(), requests + 1);
  Seconds(1);
  manager.Restart();
  ASSERT_TRUE(ads().fullScreenAd().has_value());
  // The unit id shows that the ad comes from the main network and not from a fallback.
  EXPECT_EQ(ads().fullScreenAd()->unitId, units().MAIN_INTERSITIAL);
}

// --- Banners -------------------------------------------------------------------------------

struct VisibleBanner {
  std::string unit;
  AdPosition position;
  friend bool operator==(const VisibleBanner&, const VisibleBanner&) = default;
};
void PrintTo(const VisibleBanner& b, std::ostream* os) { *os << b.unit << " at the " << AdPositionName(b.position); }

struct BannerCase {
  const char* name;
  // Fill of the main network, which serves both banners; the other two networks keep a fill of 1.
  double fill;
  // Called in this order with no frames in between, so a row tests the final state and not the
  // steps on the way.
  std::vector<void (AdsManager::*)()> ops;
  std::vector<VisibleBanner> visible;  // "strip" and "rectangle" stand for the two units
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class AdsBannerTest : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(AdsBannerTest, LeavesTheBannersOfTheMoment) {
  const BannerCase& c = GetParam();
  UseNetworks(NetworkConfig(c.fill, 1, 1));
  AdsManager& manager = ReadyManager();
  for (auto op : c.ops) (manager.*op)();
  Seconds(1);  // nothing is waiting to appear

  // Real unit ids replace the table's words here. Any word other than "strip" is taken as the
  // rectangle.
  std::vector<VisibleBanner> expected;
  for (const VisibleBanner& b : c.visible) {
    expected.push_back({b.unit == "strip" ? units().MAIN_BANNER : units().MAIN_SUCCESSSBANNER, b.position});
  }
  std::vector<VisibleBanner> visible;
  for (const platform::BannerInfo& info : ads().VisibleBanners()) visible.push_back({info.unitId, info.position});
  // Compares number and order too: if a repeated RequestBanner left the old strip up, two equal
  // entries would be found where one is expected.
  EXPECT_EQ(visible, expected);
}

const VisibleBanner kStrip{"strip", AdPosition::Top};

// Showing the rectangle takes the strip away, and HideSuccessBanner brings it back, but only if it
// still exists: after Destroybanner the same call leaves the screen empty. The rectangle is one
// banner that changes position, so showing it for success after loading leaves a single entry at
// the bottom left.
INSTANTIATE_TEST_SUITE_P(
    Plan, AdsBannerTest,
    ::testing::Values(
        BannerCase{"AfterInitialisationOnlyTheStrip", 1, {}, {kStrip}},
        BannerCase{"LoadingScreenRectangleTopRight", 1, {&AdsManager::ShowLoadingBanner},
                   {{"rectangle", AdPosition::TopRight}}},
        BannerCase{"LoadingScreenGoneStripBack", 1, {&AdsManager::ShowLoadingBanner, &AdsManager::HideSuccessBanner},
                   {kStrip}},
        BannerCase{"SuccessScreenRectangleBottomLeft", 1, {&AdsManager::ShowSuccessBanner},
                   {{"rectangle", AdPosition::BottomLeft}}},
        BannerCase{"LoadingThenSuccessMovesTheRectangle", 1,
                   {&AdsManager::ShowLoadingBanner, &AdsManager::HideSuccessBanner, &AdsManager::ShowSuccessBanner},
                   {{"rectangle", AdPosition::BottomLeft}}},
        BannerCase{"StripDestroyedStaysGone", 1, {&AdsManager::Destroybanner, &AdsManager::HideSuccessBanner}, {}},
        BannerCase{"StripRequestedAgainReplacesTheOld", 1,
                   {&AdsManager::RequestBanner, &AdsManager::RequestBanner}, {kStrip}},
        BannerCase{"NoFillNothingVisible", 0,
                   {&AdsManager::ShowLoadingBanner, &AdsManager::HideSuccessBanner, &AdsManager::ShowSuccessBanner},
                   {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsTest, EveryOperationBeforeInitialisationSkipsTheMissingAds) {
  AdsManager& manager = MakeManager();
  // Goes through the registered operations, so one registered later is covered without a change
  // here. No frame has run yet, so the manager has not started and has no ads to work with.
  for (const platform::OperationInfo& op : AdsManager::StaticType().ops) {
    // rfind with position 0 can match only at the start of the name, which makes this a prefix
    // test.
    if (op.name.rfind("Request", 0) == 0) continue;  // these make the ads
    SCOPED_TRACE(op.name);
    EXPECT_TRUE(platform::CallOperation(manager, op.name));
    EXPECT_FALSE(ads().fullScreenAd().has_value());
    EXPECT_TRUE(ads().VisibleBanners().empty());
  }
  EXPECT_EQ(manager.bannerView, nullptr);
  EXPECT_EQ(manager.SuccessBanner, nullptr);
  EXPECT_EQ(LogCount("Error in"), 0);
}

// --- One manager for the run ---------------------------------------------------------------

TEST_F(AdsTest, SecondManagerRemovesItsOwnObjectAndTheFirstSurvivesSceneLoads) {
  AdsManager& first = MakeManager("ads");
  Seconds(2);
  platform::GameObject& copy = world_.Make("ads (next scene)");
  auto* second = copy.AddComponent<AdsManager>();
  // These references turn empty when their targets are destroyed. They are made before the frames
  // run, because the plain pointer and reference must not be used after that.
  platform::Ref<AdsManager> secondRef(second);
  platform::Ref<platform::GameObject> copyRef(&copy);
  Frames(2);
  EXPECT_FALSE(copyRef);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(AdsManager::instance.Get(), &first);
  EXPECT_EQ(LogCount("Initialize called again"), 0);  // the copy initialised nothing

  // The new scene is empty, so the first manager can still be there only if it outlives the scene
  // it was made in.
  world_->ReplaceScene(platform::StagedScene{"Next", {}});
  ASSERT_EQ(AdsManager::instance.Get(), &first);
  first.ShowSuccessBanner();  // calls through the instance reach the first one's ads
  ASSERT_EQ(ads().VisibleBanners().size(), 1u);
  EXPECT_EQ(ads().VisibleBanners()[0].position, AdPosition::BottomLeft);
}

TEST_F(AdsTest, ManagerUnderAParentMovesToTheRootAndSurvives) {
  platform::GameObject& parent = world_.Make("menu root");
  AdsManager& manager = MakeManager("ads", &parent);
  // No frame has run since the manager was made, so the move to the root has to happen while the
  // component is being added.
  EXPECT_EQ(manager.gameObject().parent(), nullptr);
  world_->ReplaceScene(platform::StagedScene{"Next", {}});
  EXPECT_EQ(AdsManager::instance.Get(), &manager);
}

TEST_F(AdsTest, RemovedManagerLeavesTheInstanceEmpty) {
  AdsManager& manager = MakeManager();
  world_->Destroy(manager.gameObject());
  Frames(1);
  // The static reference must read as empty after the removal, so callers that test it first do
  // not reach a destroyed manager.
  EXPECT_FALSE(AdsManager::instance);
}

// --- Initialisation across threads ---------------------------------------------------------

TEST_F(AdsTest, InitialRequestsRunOnTheMainThreadAfterTheReport) {
  AdsManager& manager = MakeManager();
  Frames(1);  // Start: the networks are asked to initialise
  EXPECT_TRUE(ads().videoClient().isInitialized());
  EXPECT_EQ(ads().videoClient().gameId(), units().VIDEO_ADS_ID);
  int frames = 0;
  // Advances one frame at a time so the checks see the very frame in which the strip appears.
  // Until then the other two ads must be missing as well, which shows that none is requested
  // early.
  while (manager.bannerView == nullptr && frames < 120) {
    Frames(1);
    ++frames;
    if (manager.bannerView == nullptr) {
      EXPECT_EQ(manager.SuccessBanner, nullptr);
      EXPECT_EQ(manager.interstitial(), nullptr);
    }
  }
  ASSERT_NE(manager.bannerView, nullptr);
  EXPECT_TRUE(ads().mainClient().isInitialized());
  // All three in one main-thread step, in order.
  ASSERT_NE(manager.SuccessBanner, nullptr);
  ASSERT_NE(manager.interstitial(), nullptr);
  // Collects the main network's request lines in log order. The assertion on the size also guards
  // the three index accesses after it.
  std::vector<std::string> requested;
  for (const platform::LogLine& line : platform::DebugLog::Get().Lines()) {
    if (line.text.find(" requested") != std::string::npos && line.text.find("Ads: main") == 0) {
      requested.push_back(line.text);
    }
  }
  ASSERT_EQ(requested.size(), 3u);
  EXPECT_NE(requested[0].find(units().MAIN_BANNER), std::string::npos);
  EXPECT_NE(requested[1].find(units().MAIN_SUCCESSSBANNER), std::string::npos);
  EXPECT_NE(requested[2].find(units().MAIN_INTERSITIAL), std::string::npos);
  // The rectangle is created hidden in a corner of its own; the Show operations later give it the
  // position for their screen.
  EXPECT_TRUE(manager.SuccessBanner->isHidden());
  EXPECT_EQ(manager.SuccessBanner->position(), AdPosition::TopLeft);
  EXPECT_EQ(manager.bannerView->position(), AdPosition::Top);
}

TEST_F(AdsTest, ReportHandledOnAnotherThreadOnlyQueuesTheRequests) {
  AdsManager& manager = MakeManager();
  // The handler is called directly, before any frame has started the manager. It is given a status
  // of false, and the requests must still be queued.
  std::thread reporter([&manager] { manager.HandleInitCompleteAction(platform::InitStatus{false, "ignored"}); });
  // Joining first means the other thread has finished before the manager's fields are read, so the
  // checks do not race with it.
  reporter.join();
  EXPECT_EQ(manager.bannerView, nullptr);  // nothing ran on the reporting thread
  EXPECT_EQ(manager.interstitial(), nullptr);
  // Runs the queued step on the test's own thread, which stands in for the main thread here.
  ads().mainClient().DrainMainThreadQueue();
  EXPECT_NE(manager.bannerView, nullptr);
  EXPECT_NE(manager.SuccessBanner, nullptr);
  EXPECT_NE(manager.interstitial(), nullptr);
}

TEST_F(AdsTest, ManagerRemovedWhileTheReportIsUnderWaySkipsTheRequests) {
  AdsManager& manager = MakeManager();
  Frames(1);
  // Frames until the report has been let go on the network's thread, then remove the
  // manager in that same frame: the step queued for it must find it gone.
  int frames = 0;
  while (!platform::DebugLog::Get().Contains("reporting from its own thread") && frames++ < 120) Frames(1);
  // Removal has to be immediate: the next frame begins with the networks' queued steps, and a
  // manager still alive at that point would send its requests.
  world_->DestroyImmediate(manager.gameObject());
  Frames(3);
  // Initialisation itself still completes; only the manager's requests are dropped.
  EXPECT_TRUE(ads().mainClient().isInitialized());
  EXPECT_EQ(LogCount("Ads: main banner"), 0);
  EXPECT_EQ(LogCount("Ads: main interstitial"), 0);
  EXPECT_FALSE(AdsManager::instance);
}

// --- Store links ---------------------------------------------------------------------------

TEST_F(AdsTest, StoreLinksOpenTheConfiguredPages) {
  AdsManager& manager = MakeManager();
  manager.RateUs();
  manager.MoreGames();
  // Compares the whole list, so a refused link, an extra one or a changed order fails.
  EXPECT_EQ(world_->openedUrls(), (std::vector<std::string>{"market://details?id=" + units().GAME_BUNDLE,
                                                            "market://search?q=pub:" + units().PUBLISHER_NAME}));
}

}  // namespace
