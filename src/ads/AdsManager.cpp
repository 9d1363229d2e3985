// Ad placements.
//
// One manager lives for the whole run: the first one created becomes `instance` and its
// object survives scene loads; the copies that later loads of its scene bring remove
// their own object at once.
//
// Initialisation crosses a thread. The main network reports the end of its
// initialisation on its own thread, and the frame loop may remove this manager while that
// report is under way. So the callback handed to the network holds only values made on
// the main thread before the call (the client and a weak reference to this manager) and
// does nothing but queue one step on the client's main-thread executor; the step resolves
// the reference on the main thread, at the next frame start, and is skipped when the
// manager is gone.
//
// Banner views and the interstitial are owned here; dropping one destroys the ad, and
// every operation skips an ad that does not exist yet (before initialisation).
#include "ads/AdsManager.h"

#include "ads/AdUnits.h"
#include "ads/StoreLinks.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::AdNetworks;
using platform::AdPosition;
using platform::AdSize;
using platform::Log;
using platform::LogError;
using platform::LogWarning;

GAME_REGISTER(AdsManager) {
  type.Op("RequestBanner", &AdsManager::RequestBanner)
      .Op("RequestSuccessBanner", &AdsManager::RequestSuccessBanner)
      .Op("RequestInterstitial", &AdsManager::RequestInterstitial)
      .Op("GameStart", &AdsManager::GameStart)
      .Op("MenuExit", &AdsManager::MenuExit)
      .Op("Home", &AdsManager::Home)
      .Op("Restart", &AdsManager::Restart)
      .Op("ShowLoadingBanner", &AdsManager::ShowLoadingBanner)
      .Op("ShowSuccessBanner", &AdsManager::ShowSuccessBanner)
      .Op("HideSuccessBanner", &AdsManager::HideSuccessBanner)
      .Op("Advertisement2", &AdsManager::Advertisement2)
      .Op("RateUs", &AdsManager::RateUs)
      .Op("MoreGames", &AdsManager::MoreGames)
      .Op("Destroybanner", &AdsManager::Destroybanner);
}

void AdsManager::Awake() {
  if (!instance) {
    instance = this;
    platform::GameObject& carrier = gameObject();
    // Only objects at the root survive scene loads; a carrier placed under another object
    // moves to the root (where it is in the world) rather than being lost with its parent.
    if (carrier.parent() != nullptr) {
      LogWarning("AdsManager: " + Describe(carrier) + " moved to the root so that it survives scene loads");
      carrier.SetParent(nullptr, true);
    }
    carrier.DontDestroyOnLoad();
  } else if (instance.Get() != this) {
    world().Destroy(gameObject());
  }
}

void AdsManager::Start() {
  // A copy on its way out starts nothing: the networks are initialised once per run.
  if (instance.Get() != this) return;
  AdNetworks& networks = AdNetworks::Current();
  platform::MainAdClient& client = networks.mainClient();
  client.Initialize([&client, target = platform::Ref<AdsManager>(this)](platform::InitStatus) {
    HandOffInitialRequests(client, target);
  });
  networks.videoClient().Initialize(AdUnits::Get().VIDEO_ADS_ID);
}

void AdsManager::HandleInitCompleteAction(platform::InitStatus initstatus) {
  (void)initstatus;
  HandOffInitialRequests(AdNetworks::Current().mainClient(), platform::Ref<AdsManager>(this));
}

void AdsManager::HandOffInitialRequests(platform::MainAdClient& client, platform::Ref<AdsManager> target) {
  client.RunOnMainThread([target] {
    AdsManager* manager = target.Get();
    if (manager == nullptr) return;
    manager->world().Guard(*manager, "HandleInitCompleteAction", [manager] {
      manager->RequestBanner();
      manager->RequestSuccessBanner();
      manager->RequestInterstitial();
    });
  });
}

void AdsManager::RequestBanner() {
  bannerView.reset();  // dropping the view destroys its banner
  bannerView = AdNetworks::Current().mainClient().CreateBannerView(AdUnits::Get().MAIN_BANNER, AdSize::SmartBanner,
                                                                    AdPosition::Top);
  bannerView->Load();
}

void AdsManager::RequestSuccessBanner() {
  SuccessBanner.reset();
  SuccessBanner = AdNetworks::Current().mainClient().CreateBannerView(AdUnits::Get().MAIN_SUCCESSSBANNER,
                                                                       AdSize::MediumRectangle, AdPosition::TopLeft);
  SuccessBanner->Load();
  SuccessBanner->Hide();
}

void AdsManager::RequestInterstitial() {
  // Safe from inside the old ad's own closed event: the network keeps it alive meanwhile.
  interstitialAd.reset();
  interstitialAd = AdNetworks::Current().mainClient().CreateInterstitial(AdUnits::Get().MAIN_INTERSITIAL);
  platform::InterstitialAd* sender = interstitialAd.get();
  interstitialAd->closedEvent().Add(*this, [this, sender] { HandleOnAdClosed(sender); });
  interstitialAd->Load();
}

void AdsManager::HandleOnAdClosed(const platform::InterstitialAd* sender) {
  (void)sender;
  Log("HandleAdOpened event received");
  RequestInterstitial();
}

bool AdsManager::ShowInterstitialIfReady() {
  if (!interstitialAd || !interstitialAd->IsLoaded()) return false;
  interstitialAd->Show();
  return true;
}

void AdsManager::GameStart() {
  if (!ShowInterstitialIfReady()) RequestInterstitial();
}

void AdsManager::MenuExit() { ShowInterstitialIfReady(); }

void AdsManager::Restart() { ShowInterstitialIfReady(); }

void AdsManager::Home() {
  if (ShowInterstitialIfReady()) return;
  if (auto* holder = GetComponent<platform::SecondaryInterstitialHolder>()) {
    holder->ShowInterstitial();
  } else {
    LogError("AdsManager: no second-network interstitial holder on " + Describe(gameObject()));
  }
}

void AdsManager::Advertisement2() {
  ShowInterstitialIfReady();
  // Independent of the interstitial: when both are ready both are shown, the
  // interstitial first (the network lines full-screen ads up).
  platform::VideoAdClient& video = AdNetworks::Current().videoClient();
  if (video.IsReady()) video.Show();
}

void AdsManager::ShowLoadingBanner() {
  if (bannerView) bannerView->Hide();
  if (SuccessBanner) {
    SuccessBanner->SetPosition(AdPosition::TopRight);
    SuccessBanner->Show();
  }
}

void AdsManager::ShowSuccessBanner() {
  if (bannerView) bannerView->Hide();
  if (SuccessBanner) {
    SuccessBanner->SetPosition(AdPosition::BottomLeft);
    SuccessBanner->Show();
  }
}

void AdsManager::HideSuccessBanner() {
  if (SuccessBanner) SuccessBanner->Hide();
  if (bannerView) bannerView->Show();
}

void AdsManager::Destroybanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

void AdsManager::RateUs() { OpenStorePage(world(), AdUnits::Get().GAME_BUNDLE); }

void AdsManager::MoreGames() { OpenPublisherPage(world(), AdUnits::Get().PUBLISHER_NAME); }

}  // namespace game
