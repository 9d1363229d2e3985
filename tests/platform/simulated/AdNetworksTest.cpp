/*
 * Drives simulated ad networks one frame at a time and checks what is loaded, on screen and
 * reported back. Requests go out through the main, video and second-network clients; BeginFrame
 * moves time on, answers a request once its latency has passed, and the fill share decides whether
 * the answer holds an ad. Full-screen ads from the different networks share one screen and queue
 * for it, and closing one fires its closed event. Frames are 1/60 s, so the usual latency of 0.5 s
 * is 30 frames, and many tests check frame 29 and frame 30 to pin the exact moment.
 */
#include "platform/simulated/AdNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Registration.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::kFrame;

// Gives all three networks the same fill and latency. An auto-close time of 0 means that an ad
// stays up until CloseTopAd, so tests that want a timed close set the value themselves. The init
// delay of 0.5 s is 30 frames.
AdConfig Config(double fill, double latency) {
  AdConfig config;
  config.main = config.video = config.second = {fill, latency};
  config.initDelaySeconds = 0.5;
  config.autoCloseSeconds = 0;
  return config;
}

// Networks stepped frame by frame, without a world (the clients need none).
class AdsFixture : public ::testing::Test {
 public:
  // Runs after the member initialisers, so whatever building the default networks logged is
  // cleared as well.
  AdsFixture() { DebugLog::Get().Clear(); }
  // Public because the prepare functions of NotShownCase are plain lambdas outside the class and
  // step the frames through a reference to the fixture.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ads_->BeginFrame(kFrame);
  }

 protected:
  // Replaces the networks with ones built from another config. The old ones are destroyed before
  // the new ones are built; a plain assignment would have both alive for a moment. References
  // taken from ads() or client() earlier are dangling afterwards, so call this first in a test.
  void Use(AdConfig config, uint64_t seed = 1) {
    ads_.reset();
    ads_ = std::make_unique<AdNetworks>(std::move(config), seed);
  }
  AdNetworks& ads() { return *ads_; }
  MainAdClient& client() { return ads_->mainClient(); }
  // Keeps "nothing on screen" as an empty optional, so comparing it with a kind fails the check
  // instead of dereferencing nothing.
  std::optional<FullScreenKind> ScreenKind() {
    auto ad = ads_->fullScreenAd();
    return ad ? std::optional<FullScreenKind>(ad->kind) : std::nullopt;
  }

  // Unless a test calls Use, every request is filled and answered after 30 frames.
  std::unique_ptr<AdNetworks> ads_ = std::make_unique<AdNetworks>(Config(1, 0.5));
};

// --- Banners ------------------------------------------------------------------------------

struct BannerLoadCase {
  const char* name;
  double fill;
  // Hides the banner while its request is still in flight.
  bool hideBeforeAnswer;
  // Apart from visible, because a banner can hold an ad and still be hidden.
  bool loaded;
  bool visible;
};
void PrintTo(const BannerLoadCase& c, std::ostream* os) { *os << c.name; }


class AdBannerLoadTest : public AdsFixture, public ::testing::WithParamInterface<BannerLoadCase> {};

// The fill cases are 1 and 0, which leave nothing to chance, so the outcome does not depend on the
// seed.
TEST_P(AdBannerLoadTest, AnswerComesAfterTheLatencyAndFillDecides) {
  const BannerLoadCase& c = GetParam();
  Use(Config(c.fill, 0.5));
  auto banner = client().CreateBannerView("strip", AdSize::SmartBanner, AdPosition::Top);
  banner->Load();
  // The arriving answer must not undo this: the ad is loaded but the banner stays hidden until
  // Show is called.
  if (c.hideBeforeAnswer) banner->Hide();
  Frames(29);  // 0.483 s: not answered yet
  EXPECT_FALSE(banner->IsLoaded());
  EXPECT_TRUE(banner->isLoading());
  EXPECT_TRUE(ads().VisibleBanners().empty());
  Frames(1);  // 0.5 s
  EXPECT_EQ(banner->IsLoaded(), c.loaded);
  EXPECT_FALSE(banner->isLoading());
  Frames(600);  // a late answer would be a fault too
  EXPECT_EQ(banner->IsLoaded(), c.loaded);
  EXPECT_EQ(banner->isVisible(), c.visible);
  EXPECT_EQ(ads().VisibleBanners().size(), c.visible ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdBannerLoadTest,
                         ::testing::Values(BannerLoadCase{"Filled", 1, false, true, true},
                                           BannerLoadCase{"NeverFilled", 0, false, false, false},
                                           BannerLoadCase{"HiddenStaysHidden", 1, true, true, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct BannerOpCase {
  const char* name;
  // Called with the rectangle once both banners are loaded and visible.
  std::function<void(BannerView&)> act;
  bool visible;
  // Compared only when the rectangle is expected to be visible; in the other cases the value is
  // not read.
  AdPosition position;
};
void PrintTo(const BannerOpCase& c, std::ostream* os) { *os << c.name; }


class AdBannerOpTest : public AdsFixture, public ::testing::WithParamInterface<BannerOpCase> {};

// A second banner stands by as a control: whatever is done to the rectangle must leave the strip
// alone.
TEST_P(AdBannerOpTest, OperationsOnALoadedRectangle) {
  const BannerOpCase& c = GetParam();
  auto strip = client().CreateBannerView("strip", AdSize::SmartBanner, AdPosition::Top);
  auto rect = client().CreateBannerView("rect", AdSize::MediumRectangle, AdPosition::TopLeft);
  strip->Load();
  rect->Load();
  Frames(30);
  ASSERT_EQ(ads().VisibleBanners().size(), 2u);

  c.act(*rect);
  Frames(60);  // and a reload that a destroyed banner must not answer
  std::vector<BannerInfo> visible = ads().VisibleBanners();
  ASSERT_FALSE(visible.empty());
  // The strip was created first and is expected at the front of the list even after the rectangle
  // has been hidden, shown again or moved.
  EXPECT_EQ(visible.front().unitId, "strip");  // the other banner is untouched
  EXPECT_TRUE(visible.front().pixels.fullWidth);
  ASSERT_EQ(visible.size(), c.visible ? 2u : 1u);
  if (c.visible) {
    EXPECT_EQ(visible[1].unitId, "rect");
    EXPECT_EQ(visible[1].position, c.position);
    EXPECT_EQ(visible[1].pixels.width, 300);
    EXPECT_EQ(visible[1].pixels.height, 250);
  }
}

// MoveWhileHiddenThenShow checks that a position set on a hidden banner is remembered.
// DestroyThenUse calls Load after Destroy, and the 60 frames that follow are twice the latency,
// enough for a wrong answer to come in.
INSTANTIATE_TEST_SUITE_P(
    Ads, AdBannerOpTest,
    ::testing::Values(
        BannerOpCase{"Hide", [](BannerView& b) { b.Hide(); }, false, AdPosition::TopLeft},
        BannerOpCase{"HideThenShow", [](BannerView& b) { b.Hide(); b.Show(); }, true, AdPosition::TopLeft},
        BannerOpCase{"MoveWhileHiddenThenShow",
                     [](BannerView& b) { b.Hide(); b.SetPosition(AdPosition::BottomLeft); b.Show(); }, true,
                     AdPosition::BottomLeft},
        BannerOpCase{"MoveTopRight", [](BannerView& b) { b.SetPosition(AdPosition::TopRight); }, true,
                     AdPosition::TopRight},
        BannerOpCase{"DestroyThenUse",
                     [](BannerView& b) { b.Destroy(); b.Show(); b.Load(); b.SetPosition(AdPosition::Top); }, false,
                     AdPosition::TopLeft}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Letting go of the handle is enough; no Destroy call is needed.
TEST_F(AdsFixture, DroppingABannerTakesItOffTheScreen) {
  auto banner = client().CreateBannerView("strip", AdSize::SmartBanner, AdPosition::Top);
  banner->Load();
  Frames(30);
  ASSERT_EQ(ads().VisibleBanners().size(), 1u);
  banner.reset();
  EXPECT_TRUE(ads().VisibleBanners().empty());
}

// --- Interstitials -------------------------------------------------------------------------

enum class CloseBy { CloseTopAd, AutoClose };

class AdInterstitialCloseTest : public AdsFixture, public ::testing::WithParamInterface<CloseBy> {};

// Both ways of closing run through the same checks, so a timed close must leave the ad in the same
// state as a manual one.
TEST_P(AdInterstitialCloseTest, LoadShowCloseFiresTheClosedEventOnce) {
  AdConfig config = Config(1, 0.5);
  config.autoCloseSeconds = 2.0;
  Use(config);
  // The config still says 2 s here, so this shows that the switch overrules it: the 600 frames
  // below are 10 s, five times that limit.
  if (GetParam() == CloseBy::CloseTopAd) ads().SetAutoClose(false);
  auto ad = client().CreateInterstitial("inter");
  int closed = 0;
  ad->closedEvent().Add([&] { ++closed; });
  ad->Load();
  Frames(29);
  EXPECT_FALSE(ad->IsLoaded());
  Frames(1);
  ASSERT_TRUE(ad->IsLoaded());

  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());  // a shown ad is used up
  EXPECT_TRUE(ad->isShowing());
  auto shown = ads().fullScreenAd();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->kind, FullScreenKind::Interstitial);
  EXPECT_EQ(shown->network, AdNetwork::Main);
  EXPECT_EQ(shown->unitId, "inter");

  if (GetParam() == CloseBy::CloseTopAd) {
    Frames(600);  // stays up however long
    ASSERT_TRUE(ads().fullScreenAd().has_value());
    EXPECT_TRUE(ads().CloseTopAd());
  } else {
    // The limit is 120 frames from Show: still up after 119, gone on the next.
    Frames(119);  // 1.983 s on screen
    EXPECT_TRUE(ads().fullScreenAd().has_value());
    EXPECT_EQ(closed, 0);
    Frames(1);  // 2 s
  }
  EXPECT_FALSE(ads().fullScreenAd().has_value());
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(closed, 1);
  // With the screen empty there is nothing to close, so the call returns false and fires no event.
  EXPECT_FALSE(ads().CloseTopAd());
  Frames(300);
  EXPECT_EQ(closed, 1);

  ad->Load();  // the same object can be loaded and shown again
  Frames(30);
  EXPECT_TRUE(ad->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Ads, AdInterstitialCloseTest, ::testing::Values(CloseBy::CloseTopAd, CloseBy::AutoClose),
                         [](const auto& tc) {
                           // The parameter is a bare enum value, so the test name is derived from
                           // it here.
                           return std::string(tc.param == CloseBy::CloseTopAd ? "CloseTopAd" : "AutoClose");
                         });

struct NotShownCase {
  const char* name;
  double fill;
  // Brings the ad into the state under test just before Show. It receives the fixture as well so
  // that it can step frames.
  std::function<void(InterstitialAd&, AdsFixture&)> prepare;
};
void PrintTo(const NotShownCase& c, std::ostream* os) { *os << c.name; }


class AdInterstitialNotShownTest : public AdsFixture, public ::testing::WithParamInterface<NotShownCase> {};

TEST_P(AdInterstitialNotShownTest, ShowWithoutALoadedAdDoesNothing) {
  Use(Config(GetParam().fill, 0.5));
  auto ad = client().CreateInterstitial("inter");
  int closed = 0;
  ad->closedEvent().Add([&] { ++closed; });
  GetParam().prepare(*ad, *this);
  ad->Show();
  EXPECT_FALSE(ads().fullScreenAd().has_value());
  EXPECT_FALSE(ad->isShowing());
  EXPECT_FALSE(ads().CloseTopAd());
  // A Show that came too early must be forgotten, not kept for later. In the InFlight case 29
  // frames have passed, so the answer arrives one frame into this wait and must not bring the ad
  // up.
  Frames(60);
  EXPECT_FALSE(ads().fullScreenAd().has_value());
  EXPECT_EQ(closed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdInterstitialNotShownTest,
    ::testing::Values(NotShownCase{"NeverLoaded", 1, [](InterstitialAd&, AdsFixture&) {}},
                      NotShownCase{"InFlight", 1,
                                   [](InterstitialAd& ad, AdsFixture& f) {
                                     ad.Load();
                                     f.Frames(29);
                                   }},
                      NotShownCase{"NotFilled", 0,
                                   [](InterstitialAd& ad, AdsFixture& f) {
                                     ad.Load();
                                     f.Frames(60);
                                   }},
                      NotShownCase{"Destroyed", 1,
                                   [](InterstitialAd& ad, AdsFixture& f) {
                                     // The ad is filled by frame 30, so it is Destroy, not a
                                     // missing answer, that keeps it off the screen.
                                     ad.Load();
                                     f.Frames(30);
                                     ad.Destroy();
                                   }}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdsFixture, SecondShowOfTheSameAdIsIgnored) {
  auto ad = client().CreateInterstitial("inter");
  ad->Load();
  Frames(30);
  ad->Show();
  ad->Show();
  // Had the second Show queued the ad again, it would be waiting here and would come up after the
  // close.
  EXPECT_EQ(ads().waitingFullScreenAds(), 0u);
  EXPECT_TRUE(ads().CloseTopAd());
  EXPECT_FALSE(ads().fullScreenAd().has_value());
}

// Destroying the ad on screen takes it off without a closed event; the next in line comes up.
TEST_F(AdsFixture, DestroyWhileShownBringsUpTheNextWithoutAnEvent) {
  auto first = client().CreateInterstitial("first");
  auto second = client().CreateInterstitial("second");
  int closed = 0;
  first->closedEvent().Add([&] { ++closed; });
  first->Load();
  second->Load();
  Frames(30);
  first->Show();
  second->Show();
  ASSERT_EQ(ads().fullScreenAd()->unitId, "first");
  // Dropping the handle while its ad is up frees the screen at once; the waiting ad takes over
  // without a frame in between.
  first.reset();  // as the game does when it replaces its interstitial
  ASSERT_TRUE(ads().fullScreenAd().has_value());
  EXPECT_EQ(ads().fullScreenAd()->unitId, "second");
  EXPECT_EQ(ads().waitingFullScreenAds(), 0u);
  // Destroy on a live handle must free the screen just as dropping the handle does.
  second->Destroy();
  EXPECT_FALSE(ads().fullScreenAd().has_value());
  EXPECT_EQ(closed, 0);
}

// The game's pattern: the closed handler drops the closed interstitial and requests a new one.
TEST_F(AdsFixture, ClosedHandlerMayReplaceItsOwnInterstitial) {
  // Declared before the lambdas that capture it by reference, and so destroyed after them.
  std::unique_ptr<InterstitialAd> current;
  int closes = 0;
  // A named std::function, so that the closed handler can call it again by reference.
  std::function<void()> request = [&] {
    // The new ad is created first, then the assignment deletes the old one. When this runs from
    // the closed handler, the old ad is the one whose event is still being fired, and the handler
    // itself belongs to it. The event must therefore survive losing its owner halfway through.
    current = client().CreateInterstitial("inter");
    current->closedEvent().Add([&] {
      ++closes;
      // Kept as the last step: the lambda may be destroyed during this call, so it must touch none
      // of its captures afterwards.
      request();  // destroys the ad whose event is running
    });
    current->Load();
  };
  request();
  // Several rounds, because from the second one on the closing ad is itself one that was created
  // inside a handler.
  for (int round = 1; round <= 3; ++round) {
    Frames(30);
    ASSERT_TRUE(current->IsLoaded()) << "round " << round;
    current->Show();
    ASSERT_TRUE(ads().CloseTopAd());
    EXPECT_EQ(closes, round);
    EXPECT_FALSE(current->IsLoaded());
    EXPECT_FALSE(current->isShowing());
  }
}

// An interstitial and a video asked for together are both shown, in the order asked.
TEST_F(AdsFixture, FullScreenAdsTakeTheScreenOneAtATimeInOrder) {
  auto ad = client().CreateInterstitial("inter");
  ad->Load();
  ads().videoClient().Initialize("1234567");
  Frames(30);
  ASSERT_TRUE(ad->IsLoaded());
  ASSERT_TRUE(ads().videoClient().IsReady());
  std::vector<std::string> order;
  ad->closedEvent().Add([&] { order.push_back("inter"); });
  ads().videoClient().closedEvent().Add([&] { order.push_back("video"); });

  ad->Show();
  ads().videoClient().Show();
  EXPECT_EQ(ScreenKind(), FullScreenKind::Interstitial);
  EXPECT_EQ(ads().waitingFullScreenAds(), 1u);
  // A video counts as showing from the moment it is asked for, even while it waits behind the
  // interstitial.
  EXPECT_TRUE(ads().videoClient().isShowing());
  ads().CloseTopAd();
  EXPECT_EQ(ScreenKind(), FullScreenKind::Video);
  EXPECT_EQ(ads().fullScreenAd()->network, AdNetwork::Video);
  ads().CloseTopAd();
  EXPECT_FALSE(ScreenKind().has_value());
  EXPECT_EQ(order, (std::vector<std::string>{"inter", "video"}));
}

// Each waiting ad gets its own full auto-close time once it is on screen.
TEST_F(AdsFixture, AutoCloseCountsFromWhenAnAdComesOnScreen) {
  AdConfig config = Config(1, 0.5);
  config.autoCloseSeconds = 1.0;
  Use(config);
  auto a = client().CreateInterstitial("a");
  auto b = client().CreateInterstitial("b");
  a->Load();
  b->Load();
  Frames(30);
  a->Show();
  b->Show();
  // Exactly the 1 s of the first ad. If the time of the second had run since its own Show, it
  // would be gone in this frame too; instead it has 60 frames of its own still to come.
  Frames(60);
  ASSERT_TRUE(ads().fullScreenAd().has_value());
  EXPECT_EQ(ads().fullScreenAd()->unitId, "b");
  Frames(59);
  EXPECT_TRUE(ads().fullScreenAd().has_value());
  Frames(1);
  EXPECT_FALSE(ads().fullScreenAd().has_value());
}

// --- Handlers owned by components -----------------------------------------------------------

class AdTestHandlerOwner final : public Component {
  // An empty component, here only to own event handlers.
  GAME_COMPONENT(AdTestHandlerOwner)
};
GAME_REGISTER(AdTestHandlerOwner) {}

// Three handlers on one event: one whose owner lives but which throws, one whose owner is
// destroyed before the event, and one without an owner.
TEST_F(AdsFixture, OwnedHandlersAreGuardedAndSkippedOnceTheOwnerIsGone) {
  testing_support::TestWorld world;
  auto* thrower = world.Make("thrower").AddComponent<AdTestHandlerOwner>();
  GameObject& goneObject = world.Make("gone");
  auto* gone = goneObject.AddComponent<AdTestHandlerOwner>();
  std::vector<std::string> ran;
  auto ad = client().CreateInterstitial("inter");
  ad->closedEvent().Add(*thrower, [&] {
    ran.push_back("thrower");
    throw std::runtime_error("boom");
  });
  ad->closedEvent().Add(*gone, [&] { ran.push_back("gone"); });
  ad->closedEvent().Add([&] { ran.push_back("plain"); });
  // The handler is not removed by hand. The event has to notice by itself that the owner is gone
  // and skip it.
  world->DestroyImmediate(goneObject);
  ad->Load();
  Frames(30);
  ad->Show();
  ads().CloseTopAd();
  // The exception stops neither the later handler nor the close; it ends up in the log, as checked
  // next.
  EXPECT_EQ(ran, (std::vector<std::string>{"thrower", "plain"}));
  EXPECT_TRUE(DebugLog::Get().Contains("boom"));
}

// --- Video ----------------------------------------------------------------------------------

TEST_F(AdsFixture, VideoIsReadyAfterInitShowsUntilClosedAndFetchesTheNext) {
  VideoAdClient& video = ads().videoClient();
  int closed = 0;
  video.closedEvent().Add([&] { ++closed; });
  Frames(60);
  EXPECT_FALSE(video.IsReady());  // nothing before Initialize
  // A Show before Initialize has nothing to show and must not be kept for later.
  video.Show();
  EXPECT_FALSE(ads().fullScreenAd().has_value());

  video.Initialize("1234567");
  Frames(29);
  EXPECT_FALSE(video.IsReady());
  Frames(1);
  ASSERT_TRUE(video.IsReady());
  video.Show();
  EXPECT_FALSE(video.IsReady());
  ASSERT_EQ(ScreenKind(), FullScreenKind::Video);
  EXPECT_EQ(ads().fullScreenAd()->unitId, ads().config().ids.videoPlacement);
  Frames(600);
  EXPECT_EQ(ScreenKind(), FullScreenKind::Video);
  EXPECT_EQ(closed, 0);
  ads().CloseTopAd();
  EXPECT_EQ(closed, 1);
  // Not ready although 600 frames went by on screen, so the next fetch starts with the close and
  // not with the Show. It then takes the usual 30 frames.
  EXPECT_FALSE(video.IsReady());
  Frames(30);
  EXPECT_TRUE(video.IsReady());
}

// A fill of 0 means that every request goes unanswered by an ad. The wait before asking again
// starts at the no-fill answer, not at the request.
TEST_F(AdsFixture, UnfilledVideoIsNeverReadyAndAsksAgainAfterThirtySeconds) {
  Use(Config(0, 0.5));
  VideoAdClient& video = ads().videoClient();
  video.Initialize("1234567");
  // The requests are counted through the log, so this text has to match the logged line word for
  // word.
  const std::string requested = "video placement '" + ads().config().ids.videoPlacement + "' requested";
  // 30 frames of latency plus 1800 frames of waiting make 1830; stopping at 1829 leaves the second
  // request for the next frame.
  Frames(30 + 60 * 30 - 1);  // the no-fill answer came at 0.5 s; 29.98 s after it
  EXPECT_EQ(DebugLog::Get().Count(requested), 1);
  Frames(1);
  EXPECT_EQ(DebugLog::Get().Count(requested), 2);
  EXPECT_FALSE(video.IsReady());
  video.Show();
  EXPECT_FALSE(ads().fullScreenAd().has_value());
}

// --- Second network holder -------------------------------------------------------------------

class AdSecondaryHolderTest : public AdsFixture {
 protected:
  // The holder is a component and reaches the networks through this global pointer. It must be set
  // before a holder wakes, since waking already starts a load.
  void SetUp() override { AdNetworks::SetCurrent(ads_.get()); }
  // Cleared before the fixture is destroyed, so the global pointer never outlives the networks it
  // points to.
  void TearDown() override { AdNetworks::SetCurrent(nullptr); }
  // A member of the derived class, so the world and its holders are destroyed before the networks
  // in the base class.
  testing_support::TestWorld world_;
};

TEST_F(AdSecondaryHolderTest, LoadsAtCreationShowsOnlyLoadedCountsAndReloadsAfterClose) {
  auto* holder = world_.Make("ads").AddComponent<SecondaryInterstitialHolder>();
  const InterstitialAd* first = holder->interstitial();
  ASSERT_NE(first, nullptr);  // the first load starts when the holder wakes
  EXPECT_EQ(first->network(), AdNetwork::Second);
  EXPECT_EQ(first->unitId(), ads().config().ids.secondInterstitial);

  holder->ShowInterstitial();  // still in flight
  EXPECT_FALSE(ads().fullScreenAd().has_value());
  // Only ads that really came up are counted, not calls to ShowInterstitial.
  EXPECT_EQ(holder->shownCount(), 0);

  Frames(30);
  ASSERT_TRUE(holder->IsLoaded());
  holder->ShowInterstitial();
  ASSERT_TRUE(ads().fullScreenAd().has_value());
  EXPECT_EQ(ads().fullScreenAd()->network, AdNetwork::Second);
  EXPECT_EQ(holder->shownCount(), 1);
  holder->ShowInterstitial();  // used up: not shown or counted again
  EXPECT_EQ(holder->shownCount(), 1);
  EXPECT_EQ(ads().waitingFullScreenAds(), 0u);

  ads().CloseTopAd();
  EXPECT_FALSE(holder->IsLoaded());
  Frames(30);
  EXPECT_TRUE(holder->IsLoaded());  // a fresh one after the close
  holder->ShowInterstitial();
  EXPECT_EQ(holder->shownCount(), 2);
}

// The object is switched off before the component is added. On an active object the holder would
// wake inside AddComponent and load before placementId could be set.
TEST_F(AdSecondaryHolderTest, PlacementIdFromTheSceneDataIsUsed) {
  GameObject& object = world_.Make("ads");
  object.SetActive(false);
  auto* holder = object.AddComponent<SecondaryInterstitialHolder>();
  EXPECT_EQ(holder->interstitial(), nullptr);  // not awake while inactive
  holder->placementId = "custom-placement";
  object.SetActive(true);
  ASSERT_NE(holder->interstitial(), nullptr);
  EXPECT_EQ(holder->interstitial()->unitId(), "custom-placement");
}

// The holder owns its ad, so destroying the object while the ad is up must also clear the screen,
// leaving nothing for CloseTopAd.
TEST_F(AdSecondaryHolderTest, RemovedHolderTakesItsAdAlong) {
  GameObject& object = world_.Make("ads");
  auto* holder = object.AddComponent<SecondaryInterstitialHolder>();
  Frames(30);
  holder->ShowInterstitial();
  ASSERT_TRUE(ads().fullScreenAd().has_value());
  world_->DestroyImmediate(object);
  EXPECT_FALSE(ads().fullScreenAd().has_value());
  EXPECT_FALSE(ads().CloseTopAd());
}

// --- Initialisation from another thread -------------------------------------------------------

TEST_F(AdsFixture, InitReportsFromAnotherThreadAndStepsRunOnTheMainThreadInOrder) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> reported{false};
  // Not atomic, yet read from the main thread below. That works because it is written before
  // `reported` is set and read only after `reported` was seen as true, which orders the two.
  std::thread::id reportThread;
  std::vector<std::pair<int, std::thread::id>> steps;  // touched on the main thread only
  // this-> is needed because the new local name hides the method of the same name.
  MainAdClient& client = this->client();
  client.Initialize([&client, &reported, &reportThread, &steps](InitStatus status) {
    reportThread = std::this_thread::get_id();
    EXPECT_TRUE(status.ready);
    for (int i = 1; i <= 3; ++i) {
      // Called from the reporting thread: the step is only queued here and runs later on the main
      // thread. i is copied, as the loop is long over by then.
      client.RunOnMainThread([i, &steps] { steps.emplace_back(i, std::this_thread::get_id()); });
    }
    reported = true;
  });
  Frames(29);  // 0.483 s of the 0.5 s delay
  EXPECT_FALSE(reported.load());
  EXPECT_FALSE(client.isInitialized());
  Frames(1);  // delay over: the report is let go during this frame
  EXPECT_TRUE(steps.empty());
  Frames(1);  // the next frame start waits for it, then runs the steps
  EXPECT_TRUE(reported.load());
  EXPECT_TRUE(client.isInitialized());
  EXPECT_NE(reportThread, mainThread);
  // An assertion, as the loop below indexes three entries.
  ASSERT_EQ(steps.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(steps[static_cast<size_t>(i)].first, i + 1);
    EXPECT_EQ(steps[static_cast<size_t>(i)].second, mainThread);
  }
}

TEST_F(AdsFixture, StepsQueuedDuringADrainWaitForTheNextOne) {
  std::vector<std::string> ran;
  client().RunOnMainThread([&] {
    ran.push_back("a");
    // Queued while the queue is being drained. It must wait for the next drain, or a step that
    // keeps queueing itself would never let the frame go on.
    client().RunOnMainThread([&] { ran.push_back("c"); });
  });
  client().RunOnMainThread([&] {
    ran.push_back("b");
    // The exception must not leave the drain; it is logged instead.
    throw std::runtime_error("step failed");
  });
  EXPECT_TRUE(ran.empty());  // nothing runs inside the call
  client().DrainMainThreadQueue();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(DebugLog::Get().Contains("step failed"));
  // BeginFrame drains the queue too, so the step left over runs without an explicit call.
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AdsFixture, SecondInitializeAndAThrowingReportAreHandled) {
  std::atomic<int> reports{0};
  client().Initialize([&](InitStatus) {
    ++reports;
    throw std::runtime_error("report failed");
  });
  // Adds 100 so that a run of the second report could not be mistaken for the first: a count of
  // exactly 1 shows that it was ignored.
  client().Initialize([&](InitStatus) { reports += 100; });
  // 30 frames for the delay and one more, whose start waits for the report. The exception is
  // caught on the reporting side, and the client still counts as initialised.
  Frames(31);
  EXPECT_EQ(reports.load(), 1);
  EXPECT_TRUE(client().isInitialized());
  EXPECT_TRUE(DebugLog::Get().Contains("report failed"));
}

struct TeardownCase {
  const char* name;
  int framesBeforeTeardown;  // 0: still waiting; 30: the report has been let go
  // A report that has been let go must finish; one still waiting for its delay must be dropped.
  bool reportRuns;
};
void PrintTo(const TeardownCase& c, std::ostream* os) { *os << c.name; }


class AdInitTeardownTest : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(AdInitTeardownTest, NetworksGoneWithTheReportPendingDoNotCrash) {
  const TeardownCase& c = GetParam();
  // These live outside the inner scope because they are used after the networks are gone, and the
  // reporting thread writes to them during teardown.
  std::atomic<bool> reported{false};
  std::atomic<bool> stepRan{false};
  std::unique_ptr<BannerView> keptBanner;
  {
    AdNetworks ads(Config(1, 0.5));
    MainAdClient& client = ads.mainClient();
    client.Initialize([&client, &reported, &stepRan](InitStatus) {
      // Keeps the report busy while the main thread leaves the scope. Since `reported` must be
      // true right after it, destroying the networks has to wait for the thread to finish.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // still reporting at teardown
      // Queued at a point where no further frame comes, so it must be discarded and not run during
      // teardown.
      client.RunOnMainThread([&stepRan] { stepRan = true; });
      reported = true;
    });
    keptBanner = client.CreateBannerView("strip", AdSize::SmartBanner, AdPosition::Top);
    keptBanner->Load();
    // Stops at 30: a 31st frame would wait for the report and leave nothing pending.
    for (int i = 0; i < c.framesBeforeTeardown; ++i) ads.BeginFrame(kFrame);
  }
  EXPECT_EQ(reported.load(), c.reportRuns);
  EXPECT_FALSE(stepRan.load());
  // The game may still hold ads of networks that are gone: they do nothing.
  keptBanner->Load();
  keptBanner->Show();
  EXPECT_FALSE(keptBanner->IsLoaded());
  // Destroying the leftover handle must not reach back into the networks either.
  keptBanner.reset();
}

INSTANTIATE_TEST_SUITE_P(Ads, AdInitTeardownTest,
                         ::testing::Values(TeardownCase{"BeforeTheDelay", 0, false},
                                           TeardownCase{"WhileReporting", 30, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// --- Determinism ------------------------------------------------------------------------------

// Fill decisions of `requests` main-network interstitial loads (with `videos` video loads
// interleaved on the video network).
std::vector<bool> MainFills(uint64_t seed, double fill, int requests, bool withVideos = false) {
  // With no latency each request is answered in the next BeginFrame, so one frame per request is
  // enough.
  AdNetworks ads(Config(fill, 0), seed);
  std::vector<bool> fills;
  if (withVideos) ads.videoClient().Initialize("1234567");
  for (int i = 0; i < requests; ++i) {
    // A new ad in each round, destroyed at its end, so no earlier fill carries over into the next
    // answer.
    auto ad = ads.mainClient().CreateInterstitial("inter");
    ad->Load();
    ads.BeginFrame(kFrame);
    fills.push_back(ad->IsLoaded());
    // Shows and closes at once, so that the video network makes another request and draws again
    // while the main requests go on.
    if (withVideos && ads.videoClient().IsReady()) {
      ads.videoClient().Show();
      ads.CloseTopAd();  // the video network fetches again
    }
  }
  return fills;
}

// With 64 requests at a fill of one half, two unrelated streams would agree with a chance of 1 in
// 2^64, so equal lists mean equal streams.
TEST(AdDeterminismTest, SameSeedSameFillsOtherSeedOtherFills) {
  std::vector<bool> first = MainFills(7, 0.5, 64);
  EXPECT_EQ(first, MainFills(7, 0.5, 64));
  EXPECT_NE(first, MainFills(8, 0.5, 64));
  // Each network draws from its own stream: video traffic leaves the main fills alone.
  EXPECT_EQ(first, MainFills(7, 0.5, 64, true));
}

// Expects about 800 x 0.25 = 200 fills. The bounds leave 50 on each side, roughly four standard
// deviations, and the fixed seed repeats the same draws in each run.
TEST(AdDeterminismTest, FillIsTheShareOfFilledRequests) {
  std::vector<bool> fills = MainFills(3, 0.25, 800);
  long filled = std::count(fills.begin(), fills.end(), true);
  EXPECT_GT(filled, 150);
  EXPECT_LT(filled, 250);
}

}  // namespace
}  // namespace platform
