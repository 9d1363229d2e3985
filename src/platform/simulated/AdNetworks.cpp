// The simulated ad networks.
//
// Requirements: ads behave like a network's (requests answered after a latency, filled or
// not by chance, full-screen ads that stay until closed), the same seed gives the same
// ads frame for frame, the main network reports its initialisation from another thread,
// and nothing the game holds can dangle: an ad object may be dropped at any time, even
// from inside its own closed event, and the networks may go away first.
//
// Data. Every ad (banner, interstitial, the video placement) is one AdSlot, shared between
// the object the game holds and the AdCore, which keeps the live slots in creation order
// and the screen: a line of full-screen slots whose front is the one on screen. The core
// keeps a slot alive while it works on it, so a handler that destroys the ad it is called
// for is safe.
//
// Fill. Each request draws one number from its network's stream when it is made (filled
// when the draw is below the network's fill), so the decisions depend only on the seed
// and the order of requests of that network, not on the other networks or on the fill.
//
// The init thread. Initialize starts a thread that waits on a condition variable. At the
// first frame start at which the ad clock has reached the init delay, the main thread
// lets it go and carries on with the frame while the thread runs the game's callback
// (which hands its work to RunOnMainThread). At the next frame start the main thread
// joins the thread, then drains the queue: the handed steps always run at that frame's
// start, so runs repeat. Teardown sets a cancel flag and joins: a thread not yet let go
// returns without calling back; one that is calling back is waited for, and the queue it
// fills outlives it until the join. The queue and the two flags are the only shared data;
// one mutex guards them.
#include "platform/simulated/AdNetworks.h"

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Registration.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

constexpr double kVideoRetrySeconds = 30.0;
AdNetworks* gCurrent = nullptr;

std::string SecondsText(double seconds) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(2);
  out << seconds;
  return out.str();
}

}  // namespace

const char* AdNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::Main: return "main";
    case AdNetwork::Video: return "video";
    case AdNetwork::Second: return "second";
  }
  return "?";
}

const char* AdSizeName(AdSize size) {
  return size == AdSize::SmartBanner ? "smart banner" : "medium rectangle";
}

const char* AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "top";
    case AdPosition::TopLeft: return "top left";
    case AdPosition::TopRight: return "top right";
    case AdPosition::BottomLeft: return "bottom left";
  }
  return "?";
}

AdPixelSize PixelSizeOf(AdSize size) {
  return size == AdSize::SmartBanner ? AdPixelSize{0, 50, true} : AdPixelSize{300, 250, false};
}

Rect BannerScreenRect(const BannerInfo& banner, Vec2 screen) {
  const float scale = std::max(1.0f, screen.y / 720.0f);
  const float w = banner.pixels.fullWidth ? screen.x : static_cast<float>(banner.pixels.width) * scale;
  const float h = static_cast<float>(banner.pixels.height) * scale;
  switch (banner.position) {
    case AdPosition::Top: return {(screen.x - w) * 0.5f, screen.y - h, w, h};
    case AdPosition::TopLeft: return {0, screen.y - h, w, h};
    case AdPosition::TopRight: return {screen.x - w, screen.y - h, w, h};
    case AdPosition::BottomLeft: return {0, 0, w, h};
  }
  return {0, screen.y - h, w, h};
}

// --- Internal state ----------------------------------------------------------------------

enum class SlotKind { Banner, Interstitial, Video };

struct AdSlot {
  SlotKind kind = SlotKind::Banner;
  AdNetwork network = AdNetwork::Main;
  std::string unit;
  AdSize size = AdSize::SmartBanner;
  AdPosition position = AdPosition::Top;
  bool hidden = false;
  bool loading = false;    // a request is in flight
  bool answerFills = false;  // what its answer will be
  double answerDue = 0;
  uint64_t requestSerial = 0;
  bool loaded = false;   // an ad has arrived (full-screen: and has not been shown)
  bool showing = false;  // full-screen: on screen or in line
  bool destroyed = false;
  AdEvent closed;
  std::function<void()> afterClose;   // the video client's next fetch
  std::function<void()> afterNoFill;  // the video client's retry
};

struct AdCore {
  AdConfig config;
  double now = 0;
  bool autoClose = true;
  bool shutDown = false;
  std::array<std::mt19937_64, 3> streams;
  uint64_t nextSerial = 1;
  std::vector<std::shared_ptr<AdSlot>> slots;   // live, in creation order
  std::deque<std::shared_ptr<AdSlot>> screen;   // front: on screen; the rest in line
  double shownAt = 0;

  static std::string Name(const AdSlot& slot) {
    const char* what = slot.kind == SlotKind::Banner ? " banner '" : slot.kind == SlotKind::Video ? " placement '" : " interstitial '";
    return std::string(AdNetworkName(slot.network)) + what + slot.unit + "'";
  }
  static void Say(const AdSlot& slot, const std::string& what) { Log("Ads: " + Name(slot) + " " + what); }

  void SeedStreams(uint64_t seed) {
    for (size_t i = 0; i < streams.size(); ++i) streams[i].seed(seed * 3 + i + 0x5eedULL);
  }

  const AdNetworkSettings& SettingsOf(AdNetwork network) const {
    switch (network) {
      case AdNetwork::Main: return config.main;
      case AdNetwork::Video: return config.video;
      case AdNetwork::Second: return config.second;
    }
    return config.main;
  }

  std::shared_ptr<AdSlot> NewSlot(SlotKind kind, AdNetwork network, std::string unit) {
    auto slot = std::make_shared<AdSlot>();
    slot->kind = kind;
    slot->network = network;
    slot->unit = std::move(unit);
    if (!shutDown) slots.push_back(slot);
    return slot;
  }

  void Request(AdSlot& slot) {
    const AdNetworkSettings& settings = SettingsOf(slot.network);
    // Uniform in [0, 1) from the top 53 bits: the same on every standard library.
    double draw = static_cast<double>(streams[static_cast<size_t>(slot.network)]() >> 11) * 0x1.0p-53;
    slot.loading = true;
    slot.answerFills = draw < settings.fill;
    slot.answerDue = now + settings.latencySeconds;
    slot.requestSerial = nextSerial++;
    Say(slot, "requested");
  }

  void AnswerDueRequests() {
    std::vector<std::shared_ptr<AdSlot>> due;
    for (const auto& slot : slots) {
      if (slot->loading && slot->answerDue <= now + kTimeEpsilon) due.push_back(slot);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->requestSerial < b->requestSerial; });
    for (const auto& slot : due) {
      if (!slot->loading || slot->destroyed) continue;
      slot->loading = false;
      if (slot->answerFills) {
        slot->loaded = true;
        Say(*slot, "filled");
      } else {
        Say(*slot, "not filled");
        if (slot->afterNoFill) slot->afterNoFill();
      }
    }
  }

  void Show(const std::shared_ptr<AdSlot>& slot) {
    if (shutDown) return;
    if (slot->destroyed) {
      Say(*slot, "is destroyed; nothing shown");
      return;
    }
    if (!slot->loaded) {
      Say(*slot, slot->showing ? "is already showing" : "is not loaded; nothing shown");
      return;
    }
    slot->loaded = false;
    slot->showing = true;
    screen.push_back(slot);
    if (screen.size() == 1) {
      Present();
    } else {
      Say(*slot, "waits for " + Name(*screen.front()) + " to close");
    }
  }

  void Present() {
    if (screen.empty()) return;
    shownAt = now;
    Say(*screen.front(), "on screen");
  }

  void CloseFront(const std::string& how) {
    std::shared_ptr<AdSlot> slot = screen.front();  // keeps it alive through its handlers
    screen.pop_front();
    slot->showing = false;
    Say(*slot, "closed" + how);
    Present();
    slot->closed.Fire("ad closed handler");
    if (slot->afterClose && !slot->destroyed && !shutDown) slot->afterClose();
  }

  void AutoClose() {
    double after = config.autoCloseSeconds;
    if (!autoClose || after <= 0 || screen.empty()) return;
    if (now - shownAt + kTimeEpsilon >= after) CloseFront(" after " + SecondsText(after) + " s (auto close)");
  }

  void Destroy(AdSlot& slot) {
    if (slot.destroyed || shutDown) return;
    slot.destroyed = true;
    slot.loading = false;
    slot.loaded = false;
    slot.closed.Clear();
    slot.afterClose = nullptr;
    slot.afterNoFill = nullptr;
    if (slot.showing) {
      slot.showing = false;
      bool wasOnScreen = !screen.empty() && screen.front().get() == &slot;
      std::erase_if(screen, [&slot](const auto& s) { return s.get() == &slot; });
      Say(slot, wasOnScreen ? "destroyed while on screen" : "destroyed while waiting for the screen");
      if (wasOnScreen) Present();
    } else if (slot.kind == SlotKind::Banner) {
      Say(slot, "destroyed");
    }
    // Last: this may drop the core's share of the slot; the caller still holds one.
    std::erase_if(slots, [&slot](const auto& s) { return s.get() == &slot; });
  }

  void Shutdown() {
    if (shutDown) return;
    shutDown = true;
    screen.clear();
    for (const auto& slot : slots) {
      slot->destroyed = true;
      slot->loading = slot->loaded = slot->showing = false;
      slot->closed.Clear();
      slot->afterClose = nullptr;
      slot->afterNoFill = nullptr;
    }
    slots.clear();
  }
};

// --- AdEvent -----------------------------------------------------------------------------

void AdEvent::Add(Component& owner, std::function<void()> handler) {
  entries_.push_back({owner.GetHandle(), true, std::move(handler)});
}

void AdEvent::Add(std::function<void()> handler) { entries_.push_back({Handle{}, false, std::move(handler)}); }

void AdEvent::Fire(const char* what) const { Run(entries_, what); }

void AdEvent::Run(std::vector<Entry> entries, const char* what) {
  // Only the copy is used from here on: a handler may destroy the event's ad.
  for (const Entry& entry : entries) {
    if (!entry.handler) continue;
    if (entry.owned) {
      auto* owner = dynamic_cast<Component*>(HandleTable::Get().Resolve(entry.owner));
      if (owner == nullptr) continue;
      owner->world().Guard(*owner, what, entry.handler);
      continue;
    }
    try {
      entry.handler();
    } catch (const std::exception& e) {
      LogError(std::string("Error in ") + what + ": " + e.what());
    } catch (...) {
      LogError(std::string("Error in ") + what);
    }
  }
}

// --- BannerView --------------------------------------------------------------------------

BannerView::BannerView(std::shared_ptr<AdCore> core, std::shared_ptr<AdSlot> slot)
    : core_(std::move(core)), slot_(std::move(slot)) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::Load() {
  if (core_->shutDown || slot_->destroyed) return;
  if (slot_->loading) return;
  core_->Request(*slot_);
}

void BannerView::Hide() {
  if (core_->shutDown || slot_->destroyed || slot_->hidden) return;
  slot_->hidden = true;
  AdCore::Say(*slot_, "hidden");
}

void BannerView::Show() {
  if (core_->shutDown || slot_->destroyed || !slot_->hidden) return;
  slot_->hidden = false;
  AdCore::Say(*slot_, slot_->loaded ? "shown" : "shown (appears when loaded)");
}

void BannerView::SetPosition(AdPosition position) {
  if (core_->shutDown || slot_->destroyed || slot_->position == position) return;
  slot_->position = position;
  AdCore::Say(*slot_, std::string("moved to the ") + AdPositionName(position));
}

void BannerView::Destroy() { core_->Destroy(*slot_); }

const std::string& BannerView::unitId() const { return slot_->unit; }
AdSize BannerView::size() const { return slot_->size; }
AdPosition BannerView::position() const { return slot_->position; }
bool BannerView::IsLoaded() const { return slot_->loaded; }
bool BannerView::isLoading() const { return slot_->loading; }
bool BannerView::isHidden() const { return slot_->hidden; }
bool BannerView::isVisible() const { return slot_->loaded && !slot_->hidden && !slot_->destroyed; }
bool BannerView::isDestroyed() const { return slot_->destroyed; }

// --- InterstitialAd ----------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::shared_ptr<AdCore> core, std::shared_ptr<AdSlot> slot)
    : core_(std::move(core)), slot_(std::move(slot)) {}

InterstitialAd::~InterstitialAd() { Destroy(); }

void InterstitialAd::Load() {
  if (core_->shutDown || slot_->destroyed || slot_->loading || slot_->loaded) return;
  if (slot_->showing) {
    AdCore::Say(*slot_, "is showing; not loaded again");
    return;
  }
  core_->Request(*slot_);
}

bool InterstitialAd::IsLoaded() const { return slot_->loaded; }
void InterstitialAd::Show() { core_->Show(slot_); }
void InterstitialAd::Destroy() { core_->Destroy(*slot_); }
AdEvent& InterstitialAd::closedEvent() { return slot_->closed; }
const std::string& InterstitialAd::unitId() const { return slot_->unit; }
AdNetwork InterstitialAd::network() const { return slot_->network; }
bool InterstitialAd::isShowing() const { return slot_->showing; }
bool InterstitialAd::isDestroyed() const { return slot_->destroyed; }

// --- MainAdClient ------------------------------------------------------------------------

MainAdClient::MainAdClient(std::shared_ptr<AdCore> core) : core_(std::move(core)) {}

MainAdClient::~MainAdClient() { Shutdown(); }

void MainAdClient::Initialize(std::function<void(InitStatus)> onComplete) {
  if (core_->shutDown) return;
  if (phase_ != InitPhase::None) {
    LogWarning("Ads: main network Initialize called again; ignored");
    return;
  }
  phase_ = InitPhase::Waiting;
  initDue_ = core_->now + core_->config.initDelaySeconds;
  Log("Ads: main network initialising (application '" + core_->config.ids.applicationId + "')");
  initThread_ = std::thread([this, report = std::move(onComplete)] {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return release_ || cancel_; });
      if (!release_) return;  // cancelled before it was let go; once let go it reports
    }
    try {
      if (report) report(InitStatus{true, "simulated network ready"});
    } catch (...) {
      callbackError_ = std::current_exception();
    }
  });
}

void MainAdClient::ReleaseInitIfDue() {
  if (phase_ != InitPhase::Waiting || core_->now + kTimeEpsilon < initDue_) return;
  {
    std::lock_guard lock(mutex_);
    release_ = true;
  }
  wake_.notify_all();
  phase_ = InitPhase::Released;
  Log("Ads: main network initialised; reporting from its own thread");
}

void MainAdClient::FinishInit() {
  if (phase_ != InitPhase::Released) return;
  if (initThread_.joinable()) initThread_.join();
  phase_ = InitPhase::Done;
  if (callbackError_) {
    try {
      std::rethrow_exception(callbackError_);
    } catch (const std::exception& e) {
      LogError(std::string("Ads: the main network's init callback failed: ") + e.what());
    } catch (...) {
      LogError("Ads: the main network's init callback failed");
    }
    callbackError_ = nullptr;
  }
}

void MainAdClient::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    cancel_ = true;
  }
  wake_.notify_all();
  if (initThread_.joinable()) initThread_.join();
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void MainAdClient::RunOnMainThread(std::function<void()> step) {
  if (!step) return;
  std::lock_guard lock(mutex_);
  if (cancel_) return;
  queue_.push_back(std::move(step));
}

void MainAdClient::DrainMainThreadQueue() {
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard lock(mutex_);
    steps.swap(queue_);
  }
  for (const auto& step : steps) {
    try {
      step();
    } catch (const std::exception& e) {
      LogError(std::string("Ads: a main-thread step failed: ") + e.what());
    } catch (...) {
      LogError("Ads: a main-thread step failed");
    }
  }
}

std::unique_ptr<BannerView> MainAdClient::CreateBannerView(std::string unitId, AdSize size, AdPosition position) {
  std::shared_ptr<AdSlot> slot = core_->NewSlot(SlotKind::Banner, AdNetwork::Main, std::move(unitId));
  slot->size = size;
  slot->position = position;
  if (core_->shutDown) slot->destroyed = true;
  return std::unique_ptr<BannerView>(new BannerView(core_, std::move(slot)));
}

std::unique_ptr<InterstitialAd> MainAdClient::CreateInterstitial(std::string unitId) {
  std::shared_ptr<AdSlot> slot = core_->NewSlot(SlotKind::Interstitial, AdNetwork::Main, std::move(unitId));
  if (core_->shutDown) slot->destroyed = true;
  return std::unique_ptr<InterstitialAd>(new InterstitialAd(core_, std::move(slot)));
}

// --- VideoAdClient -----------------------------------------------------------------------

VideoAdClient::VideoAdClient(std::shared_ptr<AdCore> core) : core_(std::move(core)) {
  slot_ = core_->NewSlot(SlotKind::Video, AdNetwork::Video, core_->config.ids.videoPlacement);
}

VideoAdClient::~VideoAdClient() { core_->Destroy(*slot_); }

void VideoAdClient::Initialize(const std::string& gameId) {
  if (core_->shutDown) return;
  if (initialized_) {
    LogWarning("Ads: video network Initialize called again; ignored");
    return;
  }
  if (gameId.empty()) {
    LogError("Ads: video network Initialize needs a game id; ignored");
    return;
  }
  initialized_ = true;
  gameId_ = gameId;
  Log("Ads: video network initialised (game '" + gameId + "')");
  slot_->afterClose = [this] { core_->Request(*slot_); };
  slot_->afterNoFill = [this] { retryAt_ = core_->now + kVideoRetrySeconds; };
  core_->Request(*slot_);
}

void VideoAdClient::Tick() {
  if (!retryAt_ || core_->now + kTimeEpsilon < *retryAt_) return;
  retryAt_.reset();
  if (!slot_->destroyed && !slot_->loading && !slot_->loaded && !slot_->showing) core_->Request(*slot_);
}

bool VideoAdClient::IsReady() const { return initialized_ && slot_->loaded; }

void VideoAdClient::Show() {
  if (!initialized_) {
    LogWarning("Ads: video network is not initialised; nothing shown");
    return;
  }
  core_->Show(slot_);
}

bool VideoAdClient::isShowing() const { return slot_->showing; }
AdEvent& VideoAdClient::closedEvent() { return slot_->closed; }

// --- SecondAdClient ----------------------------------------------------------------------

std::unique_ptr<InterstitialAd> SecondAdClient::CreateInterstitial(std::string placementId) {
  std::shared_ptr<AdSlot> slot = core_->NewSlot(SlotKind::Interstitial, AdNetwork::Second, std::move(placementId));
  if (core_->shutDown) slot->destroyed = true;
  return std::unique_ptr<InterstitialAd>(new InterstitialAd(core_, std::move(slot)));
}

// --- AdNetworks --------------------------------------------------------------------------

AdNetworks::AdNetworks(AdConfig config, uint64_t seed) : core_(std::make_shared<AdCore>()) {
  core_->config = std::move(config);
  core_->SeedStreams(seed);
  main_.reset(new MainAdClient(core_));
  video_.reset(new VideoAdClient(core_));
  second_.reset(new SecondAdClient(core_));
}

AdNetworks::~AdNetworks() {
  if (gCurrent == this) gCurrent = nullptr;
  main_->Shutdown();
  core_->Shutdown();
}

AdNetworks& AdNetworks::Current() {
  if (gCurrent != nullptr) return *gCurrent;
  static AdNetworks fallback;
  return fallback;
}

void AdNetworks::SetCurrent(AdNetworks* networks) { gCurrent = networks; }

void DriveAdNetworksFrom(World& world) {
  world.SetFrameStartHook([](double realSeconds) { AdNetworks::Current().BeginFrame(realSeconds); });
}

const AdConfig& AdNetworks::config() const { return core_->config; }
void AdNetworks::Seed(uint64_t seed) { core_->SeedStreams(seed); }
double AdNetworks::clock() const { return core_->now; }
void AdNetworks::SetAutoClose(bool enabled) { core_->autoClose = enabled; }

void AdNetworks::BeginFrame(double realSeconds) {
  if (core_->shutDown) return;
  main_->FinishInit();
  main_->DrainMainThreadQueue();
  core_->now += realSeconds > 0 ? realSeconds : 0;
  core_->AnswerDueRequests();
  video_->Tick();
  core_->AutoClose();
  main_->ReleaseInitIfDue();
}

std::optional<FullScreenAdInfo> AdNetworks::fullScreenAd() const {
  if (core_->screen.empty()) return std::nullopt;
  const AdSlot& slot = *core_->screen.front();
  FullScreenAdInfo info;
  info.kind = slot.kind == SlotKind::Video ? FullScreenKind::Video : FullScreenKind::Interstitial;
  info.network = slot.network;
  info.unitId = slot.unit;
  info.secondsOnScreen = core_->now - core_->shownAt;
  return info;
}

size_t AdNetworks::waitingFullScreenAds() const {
  return core_->screen.empty() ? 0 : core_->screen.size() - 1;
}

std::vector<BannerInfo> AdNetworks::VisibleBanners() const {
  std::vector<BannerInfo> out;
  for (const auto& slot : core_->slots) {
    if (slot->kind != SlotKind::Banner || !slot->loaded || slot->hidden || slot->destroyed) continue;
    out.push_back({slot->unit, slot->size, slot->position, PixelSizeOf(slot->size)});
  }
  return out;
}

bool AdNetworks::CloseTopAd() {
  if (core_->screen.empty()) return false;
  core_->CloseFront("");
  return true;
}

// --- SecondaryInterstitialHolder ---------------------------------------------------------

GAME_REGISTER(SecondaryInterstitialHolder) {
  type.Field("placementId", &SecondaryInterstitialHolder::placementId)
      .Op("ShowInterstitial", &SecondaryInterstitialHolder::ShowInterstitial);
}

void SecondaryInterstitialHolder::Awake() { LoadNext(); }

void SecondaryInterstitialHolder::OnDestroy() { ad_.reset(); }

bool SecondaryInterstitialHolder::IsLoaded() const { return ad_ && ad_->IsLoaded(); }

void SecondaryInterstitialHolder::ShowInterstitial() {
  if (!IsLoaded()) {
    LogWarning("Ads: second interstitial not loaded; nothing shown");
    return;
  }
  ad_->Show();
  ++shownCount_;
}

void SecondaryInterstitialHolder::LoadNext() {
  AdNetworks& networks = AdNetworks::Current();
  std::string id = placementId.empty() ? networks.config().ids.secondInterstitial : placementId;
  ad_ = networks.secondClient().CreateInterstitial(std::move(id));
  ad_->closedEvent().Add(*this, [this] { HandleClosed(); });
  ad_->Load();
}

void SecondaryInterstitialHolder::HandleClosed() {
  ad_.reset();  // the used ad is disposed of; a fresh one is requested
  LoadNext();
}

}  // namespace platform
