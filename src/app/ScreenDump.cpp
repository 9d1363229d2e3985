#include "app/ScreenDump.h"

#include "platform/simulated/AdNetworks.h"
#include "platform/ui/UiSnapshot.h"

namespace app {

using Json = nlohmann::ordered_json;
using namespace platform;

Json ScreenJson(const World& world, Vec2 screen) {
  Json out;
  out["screen"] = {{"width", static_cast<int>(screen.x)}, {"height", static_cast<int>(screen.y)}};
  out["ui"] = ShownElementsJson(ShownElements(world, screen), screen);
  Json banners = Json::array();
  for (const BannerInfo& b : AdNetworks::Current().VisibleBanners()) {
    Json banner;
    banner["unit"] = b.unitId;
    banner["size"] = AdSizeName(b.size);
    banner["position"] = AdPositionName(b.position);
    banner["rect"] = TopLeftRectJson(BannerScreenRect(b, screen), screen);
    banners.push_back(std::move(banner));
  }
  out["banners"] = std::move(banners);
  out["fullScreenAd"] = AdNetworks::Current().fullScreenAd().has_value();
  return out;
}

}  // namespace app
