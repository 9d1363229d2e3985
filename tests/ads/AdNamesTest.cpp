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

namespace {

using platform::ArgKind;

using FieldList = std::vector<std::pair<std::string, std::string>>;  // name, default as JSON

struct NamesCase {
  const char* name;
  const platform::TypeInfo& (*type)();
  FieldList fields;
  std::vector<std::string> ops;  // none takes an argument
};
void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class AdNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(AdNamesTest, FieldsInOrderWithTheirStartValues) {
  FieldList fields;
  for (const platform::FieldInfo& f : GetParam().type().fields) fields.emplace_back(f.name, f.defaultJson);
  EXPECT_EQ(fields, GetParam().fields);
}

TEST_P(AdNamesTest, OperationsAsSpelledWithoutArguments) {
  const platform::TypeInfo& type = GetParam().type();
  EXPECT_EQ(type.ops.size(), GetParam().ops.size());
  for (const std::string& op : GetParam().ops) {
    const platform::OperationInfo* info = type.FindOp(op);
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, ArgKind::None) << op;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdNamesTest,
    ::testing::Values(
        NamesCase{"AdsManager",
                  &game::AdsManager::StaticType,
                  {},
                  {"RequestBanner", "RequestSuccessBanner", "RequestInterstitial", "GameStart", "MenuExit", "Home",
                   "Restart", "ShowLoadingBanner", "ShowSuccessBanner", "HideSuccessBanner", "Advertisement2", "RateUs",
                   "MoreGames", "Destroybanner"}},
        NamesCase{"WatchVideo",
                  &game::WatchVideo::StaticType,
                  {{"CoinsText", "null"}, {"NotAvailPopup", "null"}, {"updatecoins", "false"}},
                  {"watchvideo", "ifvideowatched", "ifvideonotwatched"}},
        NamesCase{"SuccessBanner",
                  &game::SuccessBanner::StaticType,
                  {{"BannerImage", "null"}, {"BannerSprites", "[]"}, {"Bannerurl", "[]"}},
                  {"BannerLink"}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
