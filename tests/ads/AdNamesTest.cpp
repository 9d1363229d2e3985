// The names scene data binds to in the ad placements: the screen components' fields in
// declaration order with their start values, and every operation buttons and timed calls
// name (the menu's play button reaches GameStart as a timed call 0.75 s after the press).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/SuccessBanner.h"
#include "ads/WatchVideo.h"
#include "support/RegisteredNames.h"

namespace {

using testing_support::NamesCase;
using testing_support::NoArgumentOps;

class AdNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(AdNamesTest, FieldsInOrderWithTheirStartValuesAndOperationsWithoutArguments) {
  testing_support::ExpectRegisteredNames(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdNamesTest,
    ::testing::Values(
        NamesCase{"AdsManager",
                  &game::AdsManager::StaticType,
                  {},
                  NoArgumentOps({"RequestBanner", "RequestSuccessBanner", "RequestInterstitial", "GameStart",
                                 "MenuExit", "Home", "Restart", "ShowLoadingBanner", "ShowSuccessBanner",
                                 "HideSuccessBanner", "Advertisement2", "RateUs", "MoreGames", "Destroybanner"})},
        NamesCase{"WatchVideo",
                  &game::WatchVideo::StaticType,
                  {{"CoinsText", "null"}, {"NotAvailPopup", "null"}, {"updatecoins", "false"}},
                  NoArgumentOps({"watchvideo", "ifvideowatched", "ifvideonotwatched"})},
        NamesCase{"SuccessBanner",
                  &game::SuccessBanner::StaticType,
                  {{"BannerImage", "null"}, {"BannerSprites", "[]"}, {"Bannerurl", "[]"}},
                  NoArgumentOps({"BannerLink"})}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
