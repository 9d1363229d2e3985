/*
 * Checks a promotion banner that shows one picture per success screen and opens the matching store
 * page. The place in the rotation is the static BannerNo, which outlives a scene: after picture 0
 * it holds 1, so the link reads the entry before it. The tests build a screen, let one frame pass
 * so the picture is chosen, then press the link and read the opened URLs or the debug log.
 */
#include "ads/SuccessBanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsTestWorld.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using game::SuccessBanner;

class SuccessBannerTest : public ads_testing::AdsTest {
 protected:
  // One success screen: a new scene whose promotion picture starts on the next frame.
  SuccessBanner& SuccessScreen(std::vector<std::string> sprites, std::vector<std::string> urls) {
    // A new scene drops the previous banner, while the static BannerNo carries on to the next one.
    world_->ReplaceScene(platform::StagedScene{"MainScene", {}});
    platform::GameObject& picture = world_.Make("promotion");
    auto* image = picture.AddComponent<platform::Image>();
    auto* banner = picture.AddComponent<SuccessBanner>();
    // The image and both lists must be set before the frame below runs, because the banner picks
    // its picture then.
    banner->BannerImage = image;
    for (std::string& s : sprites) banner->BannerSprites.push_back({std::move(s)});
    banner->Bannerurl = std::move(urls);
    Frames(1);
    return *banner;
  }
  static std::string SpriteOf(const SuccessBanner& banner) { return banner.BannerImage.Required()->sprite.name; }
  std::string LastUrl() { return world_->openedUrls().empty() ? "" : world_->openedUrls().back(); }
};

TEST_F(SuccessBannerTest, EachSuccessScreenShowsTheNextPictureAndLinksToItsPage) {
  const std::vector<std::string> sprites{"promo_a", "promo_b", "promo_c"};
  const std::vector<std::string> urls{"com.maker.alpha", "com.maker.beta", "com.maker.gamma"};
  const std::vector<size_t> expected{0, 1, 2, 0, 1};  // the fourth screen starts over
  for (size_t screen = 0; screen < expected.size(); ++screen) {
    SCOPED_TRACE(screen);
    SuccessBanner& banner = SuccessScreen(sprites, urls);
    EXPECT_EQ(SpriteOf(banner), sprites[expected[screen]]);
    platform::CallOperation(banner, "BannerLink");
    EXPECT_EQ(LastUrl(), "market://details?id=" + urls[expected[screen]]);
  }
}

TEST_F(SuccessBannerTest, ShorterListOnALaterScreenStartsOver) {
  // Two pictures have the indexes 0 and 1, so a stored 2 is past the end: the screen falls back to
  // picture 0 and leaves 1 behind.
  SuccessBanner::BannerNo = 2;
  SuccessBanner& banner = SuccessScreen({"only_a", "only_b"}, {"com.maker.a", "com.maker.b"});
  EXPECT_EQ(SpriteOf(banner), "only_a");
  EXPECT_EQ(SuccessBanner::BannerNo, 1);
}

TEST_F(SuccessBannerTest, ConfiguredPackagesServeWhenTheContentGivesNone) {
  // Package 1 is read below, so the test stops here when fewer than two are configured.
  ASSERT_GE(units().PROMOTION_PACKAGES.size(), 2u);
  SuccessScreen({"promo_a", "promo_b"}, {});
  SuccessBanner& second = SuccessScreen({"promo_a", "promo_b"}, {});
  second.BannerLink();
  EXPECT_EQ(LastUrl(), "market://details?id=" + units().PROMOTION_PACKAGES[1]);
}

struct RefusedLinkCase {
  const char* name;
  std::vector<std::string> urls;
  int bannerNo;  // set before the link is pressed
};
void PrintTo(const RefusedLinkCase& c, std::ostream* os) { *os << c.name; }

class SuccessBannerRefusedTest : public SuccessBannerTest, public ::testing::WithParamInterface<RefusedLinkCase> {};

TEST_P(SuccessBannerRefusedTest, OpensNothingAndLogs) {
  const RefusedLinkCase& c = GetParam();
  SuccessBanner& banner = SuccessScreen({"promo_a", "promo_b"}, c.urls);
  // Set after the screen is built, since showing a picture changes the number.
  SuccessBanner::BannerNo = c.bannerNo;
  banner.BannerLink();
  EXPECT_TRUE(world_->openedUrls().empty());
  // Either message may be the one logged, depending on the case; a sum of 1 means one refusal,
  // reported once.
  EXPECT_EQ(platform::DebugLog::Get().Count("SuccessBanner: no store page") +
                platform::DebugLog::Get().Count("Store link refused"),
            1);
}

// Number 1 makes the link read id 0, which holds an & or has no dot; number 2 needs a second id
// where the list has one; number 0 has no id before it.
INSTANTIATE_TEST_SUITE_P(
    Links, SuccessBannerRefusedTest,
    ::testing::Values(RefusedLinkCase{"IdBreaksTheStoreRules", {"com.maker.a&x=1", "com.maker.b"}, 1},
                      RefusedLinkCase{"IdWithoutSegments", {"maker", "com.maker.b"}, 1},
                      RefusedLinkCase{"FewerIdsThanPictures", {"com.maker.a"}, 2},
                      RefusedLinkCase{"NoPictureShownYet", {"com.maker.a", "com.maker.b"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SuccessBannerTest, WithoutPicturesNothingChanges) {
  SuccessBanner& banner = SuccessScreen({}, {"com.maker.a"});
  EXPECT_EQ(SpriteOf(banner), "");
  EXPECT_EQ(SuccessBanner::BannerNo, 0);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("has no pictures"));
}

}  // namespace
