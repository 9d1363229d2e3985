/*
 * Checks which package ids and publisher names may go into a store link, and how ad settings
 * become the game's ad units. One table feeds both the check on the bare id and the desktop's
 * check on the finished link, so the two cannot drift apart unnoticed. Accepted values must reach
 * the world's list of opened addresses unchanged, while refused ones leave only a log line. The
 * last test applies the same checks to the configuration file itself.
 */
#include "ads/StoreLinks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ads/AdUnits.h"
#include "desktop/UrlOpener.h"
#include "platform/simulated/AdConfig.h"
#include "support/TestWorld.h"

namespace {

// One row for either suite: the text to check and whether it must be accepted.
struct TextCase {
  const char* text;
  bool valid;
};
// The quotes keep an empty text or a trailing space visible in a failure message.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PackageIdTest : public ::testing::TestWithParam<TextCase> {};

// The game's store links, its ad settings and the desktop's opener hold one rule: the
// desktop opens the store page of exactly the ids the game takes.
TEST_P(PackageIdTest, FollowsTheStoreRules) {
  const TextCase& c = GetParam();
  EXPECT_EQ(platform::IsValidPackageId(c.text), c.valid);
  // The link is built for the refused ids too, so a bad id must still be recognised once it is
  // part of an address.
  EXPECT_EQ(desktop::IsSafeStoreLink(game::StorePageUrl(c.text)), c.valid);
}

// An id needs at least two segments joined by single dots. Each starts with a letter and continues
// with ASCII letters, digits or underscores: "com.a_b.c" passes, while "com._game" and "com.1game"
// fail on the first character of their second segment. An ampersand is refused because it would
// begin another query parameter in the link.
INSTANTIATE_TEST_SUITE_P(Store, PackageIdTest,
                         ::testing::Values(TextCase{"com.example.game", true}, TextCase{"a.b", true},
                                           TextCase{"Org.Test_1.x9", true}, TextCase{"com.a_b.c", true},
                                           TextCase{"", false}, TextCase{"game", false},  // one segment
                                           TextCase{"com.", false}, TextCase{".com.game", false},
                                           TextCase{"com..game", false}, TextCase{"com.1game", false},
                                           TextCase{"com._game", false}, TextCase{"com.ex-ample", false},
                                           TextCase{"com.example game", false},
                                           TextCase{"com.example&rm=1", false},
                                           TextCase{"com.example/../x", false},
                                           TextCase{"com.exampl\xc3\xa9", false}));

class StoreNameTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StoreNameTest, FollowsTheStoreRules) { EXPECT_EQ(game::IsValidStoreName(GetParam().text), GetParam().valid); }

// Names are looser than ids: one word is enough, and spaces, dots, underscores and hyphens are
// allowed. Characters that could end or extend the link, line breaks and letters outside ASCII are
// still refused.
INSTANTIATE_TEST_SUITE_P(Store, StoreNameTest,
                         ::testing::Values(TextCase{"ExampleStudio", true}, TextCase{"Example Studio 2", true},
                                           TextCase{"ex.ample_studio-3", true}, TextCase{"", false},
                                           TextCase{"Studio&id=1", false}, TextCase{"Studio\"; rm", false},
                                           TextCase{"Studio\nNext", false}, TextCase{"Studio/x", false},
                                           TextCase{"Stüdio", false}));

TEST(StoreLinkTest, ValidLinksOpenExactlyAndRefusedOnesAreLoggedOnly) {
  testing_support::TestWorld world;
  game::OpenStorePage(*world, "com.example.game");
  game::OpenPublisherPage(*world, "Example Studio");
  // Starts with a valid id, yet the whole call is refused; the text is not cut back to its valid
  // part.
  game::OpenStorePage(*world, "com.example.game&referrer=x");
  game::OpenPublisherPage(*world, "Studio;x");
  // Only the first two calls appear, in call order, and the space in the publisher's name stays as
  // it is.
  EXPECT_EQ(world->openedUrls(),
            (std::vector<std::string>{"market://details?id=com.example.game", "market://search?q=pub:Example Studio"}));
  EXPECT_EQ(platform::DebugLog::Get().Count("Store link refused"), 2);
}

// Every setting gets a different value, so two fields swapped in FromConfig would show up as a
// mismatch.
TEST(AdUnitsTest, EachValueComesFromItsOwnSetting) {
  platform::AdConfig config;
  platform::AdIdentifiers& ids = config.ids;
  ids.applicationId = "app";
  ids.bannerUnit = "strip";
  ids.successBannerUnit = "rectangle";
  ids.interstitialUnit = "interstitial";
  ids.rewardedVideoUnit = "rewarded";
  ids.videoGameId = "42";
  ids.secondInterstitial = "second-interstitial";
  ids.secondBanner = "second-banner";
  ids.gameBundle = "org.game.own";
  ids.publisherName = "Maker";
  ids.promotionPackages = {"org.game.one", "org.game.two"};
  const game::AdUnits units = game::AdUnits::FromConfig(config);
  EXPECT_EQ(units.MAIN_ADS_ID, "app");
  EXPECT_EQ(units.MAIN_BANNER, "strip");
  EXPECT_EQ(units.MAIN_SUCCESSSBANNER, "rectangle");
  EXPECT_EQ(units.MAIN_INTERSITIAL, "interstitial");
  EXPECT_EQ(units.MAIN_REWARDEDVIDEO, "rewarded");
  EXPECT_EQ(units.VIDEO_ADS_ID, "42");
  EXPECT_EQ(units.SECOND_INTERSITIAL, "second-interstitial");
  EXPECT_EQ(units.SECOND_BANNER, "second-banner");
  EXPECT_EQ(units.GAME_BUNDLE, "org.game.own");
  EXPECT_EQ(units.PUBLISHER_NAME, "Maker");
  EXPECT_EQ(units.PROMOTION_PACKAGES, (std::vector<std::string>{"org.game.one", "org.game.two"}));
}

// The shipped configuration must give links the game will actually open.
TEST(AdUnitsTest, ShippedConfigurationGivesOpenableStoreLinks) {
  const game::AdUnits units = game::AdUnits::FromConfig(platform::LoadAdConfig(platform::FindConfigPath("ads.toml", "")));
  EXPECT_TRUE(platform::IsValidPackageId(units.GAME_BUNDLE)) << units.GAME_BUNDLE;
  EXPECT_TRUE(game::IsValidStoreName(units.PUBLISHER_NAME)) << units.PUBLISHER_NAME;
  // Without this check an empty list would pass, since the loop below would have nothing to test.
  EXPECT_FALSE(units.PROMOTION_PACKAGES.empty());
  for (const std::string& id : units.PROMOTION_PACKAGES) EXPECT_TRUE(platform::IsValidPackageId(id)) << id;
  // The network ids are checked only for being present; no rule for their form is applied here.
  EXPECT_FALSE(units.VIDEO_ADS_ID.empty());
  EXPECT_FALSE(units.MAIN_BANNER.empty());
  EXPECT_FALSE(units.MAIN_SUCCESSSBANNER.empty());
  EXPECT_FALSE(units.MAIN_INTERSITIAL.empty());
}

}  // namespace
