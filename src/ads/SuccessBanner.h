// The promotion picture on the success screen: each success screen of a run shows the
// next picture of the list, and a press opens the store page of the one shown last.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class SuccessBanner final : public platform::Component {
  GAME_COMPONENT(SuccessBanner)
  // The picture whose sprite is replaced.
  platform::Ref<platform::Image> BannerImage;
  // The promotion pictures, at least one.
  std::vector<platform::Sprite> BannerSprites;
  // Store package ids, one per picture, in the same order; when empty, the configured
  // promotion packages are used.
  std::vector<std::string> Bannerurl;

  // Index of the next picture, shared by every success screen for the whole run.
  static inline int BannerNo = 0;

  // Opens the store page of the picture shown last.
  void BannerLink();

  void Start() override;

 private:
  // Bannerurl, or the configured promotion packages when the content gives none.
  const std::vector<std::string>& PackageIds() const;
};

}  // namespace game
