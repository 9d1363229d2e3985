// The game's ad placements: one manager for the whole run, reached through `instance`,
// that requests, shows and hides the main network's banner strip, medium rectangle and
// interstitial, the video network's default placement and the second network's fallback
// interstitial, and opens the store links.
#pragma once

#include <memory>

#include "platform/simulated/AdNetworks.h"
#include "platform/Runtime.h"

namespace game {

class AdsManager final : public platform::Component {
  GAME_COMPONENT(AdsManager)
  // The one live manager (the first one created in the run); empty until then and once it
  // has been removed. Callers test it before use.
  static inline platform::Ref<AdsManager> instance;

  // The banner strip at the top of the screen; null until the main network has initialised.
  std::unique_ptr<platform::BannerView> bannerView;
  // The medium rectangle of the loading and success screens; null until initialised.
  std::unique_ptr<platform::BannerView> SuccessBanner;

  // Replaces the banner strip with a new one for MAIN_BANNER at the top, and loads it.
  void RequestBanner();
  // Replaces the medium rectangle with a new one for MAIN_SUCCESSSBANNER, loads and hides it.
  void RequestSuccessBanner();
  // Replaces the interstitial with a new one for MAIN_INTERSITIAL and loads it.
  void RequestInterstitial();

  // The main network's completion report. It may run on the network's own thread: it only
  // hands RequestBanner, RequestSuccessBanner and RequestInterstitial, in that order, to the
  // main-thread executor (they run at the next frame start, on this manager if it is
  // still there).
  void HandleInitCompleteAction(platform::InitStatus initstatus);
  // The interstitial `sender` has closed: logs and requests the next one.
  void HandleOnAdClosed(const platform::InterstitialAd* sender);

  // Play pressed in the menu: the interstitial if ready, else a new one is requested.
  void GameStart();
  // The interstitial if ready.
  void MenuExit();
  // Home from the play screen: the interstitial if ready, else the second network's.
  void Home();
  // Pause, restart and replay: the interstitial if ready.
  void Restart();
  // Loading screen: strip hidden, rectangle at the top right.
  void ShowLoadingBanner();
  // Success screen: strip hidden, rectangle at the bottom left.
  void ShowSuccessBanner();
  // Rectangle hidden, strip shown.
  void HideSuccessBanner();
  // After a level success: the interstitial if ready, then the video if ready.
  void Advertisement2();
  // Opens the game's store page.
  void RateUs();
  // Opens the publisher's store listing.
  void MoreGames();
  // Destroys the banner strip.
  void Destroybanner();

  // The current interstitial, or null (tests).
  const platform::InterstitialAd* interstitial() const { return interstitialAd.get(); }

  void Awake() override;
  void Start() override;

 private:
  // Shows the interstitial when it has loaded; false when it is not ready.
  bool ShowInterstitialIfReady();
  // Sends the three requests to `client`'s main-thread executor, aimed at `target`.
  static void HandOffInitialRequests(platform::MainAdClient& client, platform::Ref<AdsManager> target);

  std::unique_ptr<platform::InterstitialAd> interstitialAd;
};

}  // namespace game
