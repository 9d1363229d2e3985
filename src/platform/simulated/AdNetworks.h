// The simulated ad networks: the main network (banner views, interstitials, and an
// initialisation that reports from another thread), the video network (one default
// placement) and the second network (interstitials, held by SecondaryInterstitialHolder).
//
// One AdNetworks object holds the three clients and the screen they draw on. The runner
// owns it and installs it with AdNetworks::SetCurrent; the world calls BeginFrame at the
// start of every frame. Everything here is main-thread only, except
// MainAdClient::RunOnMainThread, which any thread may call.
//
// Time. Latencies, the init delay and the auto close count the runtime's real time (the
// unscaled frame time handed to BeginFrame), so ads still come and go while the game is
// paused, and headless runs repeat frame for frame. An answer is never given inside the
// call that asked: a request made with latency 0 is answered at the next frame start.
//
// The full-screen rule. One full-screen ad (an interstitial of either network, or a video)
// is on screen at a time. Showing another while one is up puts it in line: it comes on
// screen when the ones before it have closed (so "interstitial, then video" shows both,
// in that order). Show consumes the loaded ad: IsLoaded() / IsReady() is false from then
// on. An ad destroyed while on screen or in line leaves at once without a closed event.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/simulated/AdConfig.h"
#include "platform/scene/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Ui.h"

namespace platform {

struct AdCore;
struct AdSlot;
class AdNetworks;
class World;

enum class AdNetwork { Main, Video, Second };
enum class AdSize { SmartBanner, MediumRectangle };
enum class AdPosition { Top, TopLeft, TopRight, BottomLeft };
enum class FullScreenKind { Interstitial, Video };

// "main", "video", "second"
const char* AdNetworkName(AdNetwork network);
// "smart banner", "medium rectangle"
const char* AdSizeName(AdSize size);
// "top", "top left", "top right", "bottom left"
const char* AdPositionName(AdPosition position);

// Size of a banner in screen pixels: the smart banner spans the screen's width and is
// 50 high; the medium rectangle is 300 x 250.
struct AdPixelSize {
  int width = 0;  // 0 with fullWidth
  int height = 0;
  bool fullWidth = false;
};
AdPixelSize PixelSizeOf(AdSize size);

// What the main network reports when it has initialised.
struct InitStatus {
  bool ready = true;
  std::string description;
};

// Handlers that game code adds to an ad's event, called in the order they were added.
class AdEvent {
 public:
  // A handler owned by a component: skipped once the owner is removed, and run inside the
  // world's guard, so a failure in it is logged and ends only that handler.
  void Add(Component& owner, std::function<void()> handler);
  // A handler without an owner (runtime code and tests); a failure in it is logged.
  void Add(std::function<void()> handler);
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  // Runs the handlers present now. A handler may add or remove handlers, or destroy the
  // ad: the handlers present when the event fired all run.
  void Fire(const char* what) const;

 private:
  struct Entry {
    Handle owner;
    bool owned = false;
    std::function<void()> handler;
  };
  static void Run(std::vector<Entry> entries, const char* what);
  std::vector<Entry> entries_;
};

// A main-network banner. It appears as soon as it has loaded, unless it is hidden.
// Destroying the object (or the game dropping it) destroys the banner.
class BannerView {
 public:
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  // Sends a request (an empty one). The answer comes after the network's latency; the
  // network's fill decides whether an ad arrives. A banner that already shows an ad keeps
  // it until a new one arrives. Ignored while a request is in flight.
  void Load();
  // Hides / shows the banner; a hidden banner that loads stays hidden.
  void Hide();
  void Show();
  void SetPosition(AdPosition position);
  // Takes the banner off the screen for good; later calls do nothing.
  void Destroy();

  const std::string& unitId() const;
  AdSize size() const;
  AdPosition position() const;
  // An ad has arrived.
  bool IsLoaded() const;
  bool isLoading() const;
  bool isHidden() const;
  // Loaded, not hidden, not destroyed: what the screen shows.
  bool isVisible() const;
  bool isDestroyed() const;

 private:
  friend class MainAdClient;
  BannerView(std::shared_ptr<AdCore> core, std::shared_ptr<AdSlot> slot);
  std::shared_ptr<AdCore> core_;
  std::shared_ptr<AdSlot> slot_;
};

// A full-screen ad of the main or the second network. It can be loaded again after it has
// closed. Destroying the object destroys the ad.
class InterstitialAd {
 public:
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  ~InterstitialAd();

  // Sends a request (an empty one), answered after the network's latency. Ignored while
  // loaded, in flight or showing.
  void Load();
  // An ad has arrived and has not been shown.
  bool IsLoaded() const;
  // Shows the loaded ad (or puts it in line for the screen); without one, logs and does
  // nothing.
  void Show();
  // Takes the ad off the screen (no closed event) and ends it; later calls do nothing.
  void Destroy();
  // Fired once each time the shown ad is closed.
  AdEvent& closedEvent();

  const std::string& unitId() const;
  AdNetwork network() const;
  // On screen or in line for it.
  bool isShowing() const;
  bool isDestroyed() const;

 private:
  friend class MainAdClient;
  friend class SecondAdClient;
  InterstitialAd(std::shared_ptr<AdCore> core, std::shared_ptr<AdSlot> slot);
  std::shared_ptr<AdCore> core_;
  std::shared_ptr<AdSlot> slot_;
};

// The banner and full-screen network.
class MainAdClient {
 public:
  MainAdClient(const MainAdClient&) = delete;
  MainAdClient& operator=(const MainAdClient&) = delete;
  // Cancels an initialisation that has not reported yet (its callback never runs) and
  // waits for one that is reporting.
  ~MainAdClient();

  // Starts initialising. After the configured delay, `onComplete` runs ON ANOTHER THREAD:
  // it may only hand work to RunOnMainThread (capture this client, and Refs made on the
  // main thread, before calling). A second call is logged and ignored.
  void Initialize(std::function<void(InitStatus)> onComplete);
  // The completion report has been delivered (true from the frame after it ran).
  bool isInitialized() const { return phase_ == InitPhase::Done; }

  // Queues `step` to run on the main thread at the next DrainMainThreadQueue (the start of
  // the next frame). Thread-safe; steps run in the order they were queued.
  void RunOnMainThread(std::function<void()> step);
  // Runs the queued steps on the calling (main) thread; a step that throws is logged and
  // the others run. Steps queued meanwhile wait for the next drain.
  void DrainMainThreadQueue();

  // A new banner view for `unitId`, not yet loaded.
  std::unique_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, AdPosition position);
  // A new interstitial for `unitId`, not yet loaded.
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string unitId);

 private:
  friend class AdNetworks;
  enum class InitPhase { None, Waiting, Released, Done };
  explicit MainAdClient(std::shared_ptr<AdCore> core);
  // Frame start, before the drain: waits for a report released last frame.
  void FinishInit();
  // Frame start, after the clock advanced: lets a due report go.
  void ReleaseInitIfDue();
  void Shutdown();

  std::shared_ptr<AdCore> core_;
  // Shared with the init thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::function<void()>> queue_;
  bool release_ = false;
  bool cancel_ = false;
  // Written by the init thread before it ends; read after joining it.
  std::exception_ptr callbackError_;
  // Main thread only.
  std::thread initThread_;
  InitPhase phase_ = InitPhase::None;
  double initDue_ = 0;
};

// The video network: one default placement, fetched on its own once initialised and
// again after each close (and 30 s after a request that was not filled).
class VideoAdClient {
 public:
  VideoAdClient(const VideoAdClient&) = delete;
  VideoAdClient& operator=(const VideoAdClient&) = delete;
  ~VideoAdClient();

  // Starts the network with `gameId` and fetches the default placement. A second call, or
  // an empty id, is logged and ignored.
  void Initialize(const std::string& gameId);
  bool isInitialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  // A video of the default placement has arrived and has not been shown.
  bool IsReady() const;
  // Shows the default placement when ready (or puts it in line); otherwise logs and does
  // nothing.
  void Show();
  // On screen or in line for it.
  bool isShowing() const;
  // Fired once each time a shown video is closed (the game's reward hangs here).
  AdEvent& closedEvent();

 private:
  friend class AdNetworks;
  explicit VideoAdClient(std::shared_ptr<AdCore> core);
  void Tick();  // frame start: a retry after no fill
  std::shared_ptr<AdCore> core_;
  std::shared_ptr<AdSlot> slot_;
  std::string gameId_;
  bool initialized_ = false;
  std::optional<double> retryAt_;
};

// The second full-screen network.
class SecondAdClient {
 public:
  SecondAdClient(const SecondAdClient&) = delete;
  SecondAdClient& operator=(const SecondAdClient&) = delete;
  // A new interstitial for `placementId`, not yet loaded.
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string placementId);

 private:
  friend class AdNetworks;
  explicit SecondAdClient(std::shared_ptr<AdCore> core) : core_(std::move(core)) {}
  std::shared_ptr<AdCore> core_;
};

// The full-screen ad on screen, for the front end to draw.
struct FullScreenAdInfo {
  FullScreenKind kind = FullScreenKind::Interstitial;
  AdNetwork network = AdNetwork::Main;
  std::string unitId;
  double secondsOnScreen = 0;
};

// A visible banner, for the front end to draw.
struct BannerInfo {
  std::string unitId;
  AdSize size = AdSize::SmartBanner;
  AdPosition position = AdPosition::Top;
  AdPixelSize pixels;
};

// Where a banner's placeholder lies on a screen of `screen` pixels (origin bottom-left):
// its pixel size, grown with screens taller than 720 pixels, at its corner or edge. The
// window draws it there, over the whole UI, and the layout checks keep buttons out of it.
Rect BannerScreenRect(const BannerInfo& banner, Vec2 screen);
// The placeholder's background colour.
inline constexpr Color kBannerColor{0.96f, 0.96f, 0.93f, 1.0f};

class AdNetworks {
 public:
  // Networks with `config`; fill decisions come from the networks' own generators seeded
  // with `seed` (one stream per network, apart from the game's random source).
  explicit AdNetworks(AdConfig config = {}, uint64_t seed = 1);
  AdNetworks(const AdNetworks&) = delete;
  AdNetworks& operator=(const AdNetworks&) = delete;
  // Cancels a pending initialisation and ends every ad: no callback or event runs after.
  // Ad objects the game still holds become inert.
  ~AdNetworks();

  // The networks the game uses: the installed ones, else a process-wide default set.
  static AdNetworks& Current();
  // Installs `networks` (not owned); nullptr goes back to the default set.
  static void SetCurrent(AdNetworks* networks);

  MainAdClient& mainClient() { return *main_; }
  VideoAdClient& videoClient() { return *video_; }
  SecondAdClient& secondClient() { return *second_; }
  const AdConfig& config() const;

  // Restarts the fill decisions from `seed`.
  void Seed(uint64_t seed);
  // Frame start, on the main thread, with the frame's real seconds: delivers the main
  // network's init report, runs the main-thread steps, advances the ad clock, answers
  // due requests, closes a full-screen ad whose auto-close time is up.
  void BeginFrame(double realSeconds);
  // Real seconds the networks have seen.
  double clock() const;
  // Whether autoCloseSeconds applies (on by default; the desktop turns it off).
  void SetAutoClose(bool enabled);

  // The full-screen ad on screen, if any.
  std::optional<FullScreenAdInfo> fullScreenAd() const;
  // Full-screen ads waiting for the screen behind the one shown.
  size_t waitingFullScreenAds() const;
  // Visible banners, in the order they were created.
  std::vector<BannerInfo> VisibleBanners() const;
  // Closes the full-screen ad on screen (the close control, or a click on its
  // placeholder): its closed event fires and the next in line comes up. False when none.
  bool CloseTopAd();

 private:
  std::shared_ptr<AdCore> core_;
  std::unique_ptr<MainAdClient> main_;
  std::unique_ptr<VideoAdClient> video_;
  std::unique_ptr<SecondAdClient> second_;
};

// Makes `world` start each frame by pumping the current networks (AdNetworks::Current()).
void DriveAdNetworksFrom(World& world);

// Holds the second network's interstitial, on the same scene object as the game's ad
// component. It loads its first ad when it wakes, and a fresh one after each close.
class SecondaryInterstitialHolder final : public Component {
  GAME_COMPONENT(SecondaryInterstitialHolder)
  // The placement to load; "" takes the configured second-network interstitial id.
  std::string placementId;

  // Shows the interstitial if one has loaded, and counts it as used; otherwise logs and
  // shows nothing.
  void ShowInterstitial();
  // Ads shown so far.
  int shownCount() const { return shownCount_; }
  // The current ad has loaded and not been shown.
  bool IsLoaded() const;
  const InterstitialAd* interstitial() const { return ad_.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadNext();
  void HandleClosed();
  std::unique_ptr<InterstitialAd> ad_;
  int shownCount_ = 0;
};

}  // namespace platform
