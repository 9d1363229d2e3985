// The identifiers of the maker's ad and store accounts, as the game uses them.
#pragma once

#include <string>
#include <vector>

#include "platform/simulated/AdConfig.h"

namespace game {

// Class-wide configuration strings. They are read once, the first time Get() is called,
// from the configuration of the installed ad networks (config/ads.toml, loaded by the
// runner); nothing here is built into the code.
class AdUnits final {
 public:
  std::string GAME_BUNDLE;          // the game's own store package id
  std::string VIDEO_ADS_ID;         // the video network's game id
  std::string MAIN_ADS_ID;          // the main network's application id
  std::string MAIN_BANNER;          // banner strip
  std::string MAIN_SUCCESSSBANNER;  // medium rectangle
  std::string MAIN_INTERSITIAL;     // main full-screen ad
  std::string MAIN_REWARDEDVIDEO;   // held; no placement uses it
  std::string SECOND_INTERSITIAL;   // the second network's interstitial
  std::string SECOND_BANNER;        // held; no placement uses it
  std::string PUBLISHER_NAME;       // the publisher's store name (more games)
  std::vector<std::string> PROMOTION_PACKAGES;  // store pages of the promotion pictures

  // The values, fixed at the first call for the rest of the run.
  static const AdUnits& Get();
  // The values a configuration gives (what Get() reads on its first call).
  static AdUnits FromConfig(const platform::AdConfig& config);
};

}  // namespace game
