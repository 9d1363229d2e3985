#include "ads/AdUnits.h"

#include "platform/simulated/AdNetworks.h"

namespace game {

AdUnits AdUnits::FromConfig(const platform::AdConfig& config) {
  const platform::AdIdentifiers& ids = config.ids;
  AdUnits units;
  units.GAME_BUNDLE = ids.gameBundle;
  units.VIDEO_ADS_ID = ids.videoGameId;
  units.MAIN_ADS_ID = ids.applicationId;
  units.MAIN_BANNER = ids.bannerUnit;
  units.MAIN_SUCCESSSBANNER = ids.successBannerUnit;
  units.MAIN_INTERSITIAL = ids.interstitialUnit;
  units.MAIN_REWARDEDVIDEO = ids.rewardedVideoUnit;
  units.SECOND_INTERSITIAL = ids.secondInterstitial;
  units.SECOND_BANNER = ids.secondBanner;
  units.PUBLISHER_NAME = ids.publisherName;
  units.PROMOTION_PACKAGES = ids.promotionPackages;
  return units;
}

const AdUnits& AdUnits::Get() {
  // The networks the runner installed were built from config/ads.toml; reading their
  // configuration keeps one source for every identifier.
  static const AdUnits units = FromConfig(platform::AdNetworks::Current().config());
  return units;
}

}  // namespace game
