/*
 * Start shows a picture and moves the shared index on, and BannerLink steps back one from that
 * index to find the store id at the same position.
 */
#include "ads/SuccessBanner.h"

#include <string>

#include "ads/AdUnits.h"
#include "ads/StoreLinks.h"
#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(SuccessBanner) {
  type.Field("BannerImage", &SuccessBanner::BannerImage)
      .Field("BannerSprites", &SuccessBanner::BannerSprites)
      .Field("Bannerurl", &SuccessBanner::Bannerurl)
      .Op("BannerLink", &SuccessBanner::BannerLink);
}

void SuccessBanner::Start() {
  if (BannerSprites.empty()) {
    platform::LogError("SuccessBanner on " + Describe(gameObject()) + " has no pictures");
    return;
  }
  // With three pictures the index runs 0, 1, 2; the next Start finds 3, out of range, and begins
  // again at 0.
  if (BannerNo < 0 || static_cast<size_t>(BannerNo) >= BannerSprites.size()) BannerNo = 0;
  BannerImage->sprite = BannerSprites[static_cast<size_t>(BannerNo)];
  // May now equal the list's size. The wrap waits for the next Start so that BannerNo - 1 still
  // names the last picture.
  ++BannerNo;
}

const std::vector<std::string>& SuccessBanner::PackageIds() const {
  return Bannerurl.empty() ? AdUnits::Get().PROMOTION_PACKAGES : Bannerurl;
}

void SuccessBanner::BannerLink() {
  const std::vector<std::string>& ids = PackageIds();
  // Gives -1 until a picture has been shown, which the range test rejects.
  const int shown = BannerNo - 1;
  if (shown < 0 || static_cast<size_t>(shown) >= ids.size()) {
    platform::LogError("SuccessBanner: no store page for picture " + std::to_string(shown));
    return;
  }
  OpenStorePage(world(), ids[static_cast<size_t>(shown)]);
}

}  // namespace game
