// Each named view of the town drawn in the window under a real (or virtual) X display, as
// `game --view NAME --screenshot FILE` draws it: a picture with many colours and no flat
// third (a view inside a wall, under a ceiling or at the sky draws one colour over most of
// the frame). Skipped without a display unless GAME_REQUIRE_DISPLAY is set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "desktop/DesktopApp.h"

namespace {

using desktop::Picture;

// The share of the pixels in the picture's commonest colour.
double CommonestShare(const Picture& p) {
  std::map<uint32_t, size_t> counts;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    ++counts[(uint32_t{p.rgb[i]} << 16) | (uint32_t{p.rgb[i + 1]} << 8) | p.rgb[i + 2]];
  }
  size_t most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  return p.rgb.empty() ? 1.0 : static_cast<double>(most) / static_cast<double>(p.rgb.size() / 3);
}

class DesktopViewsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (d == nullptr || *d == '\0') {
      if (std::getenv("GAME_REQUIRE_DISPLAY") != nullptr) FAIL() << "GAME_REQUIRE_DISPLAY is set but there is no DISPLAY";
      GTEST_SKIP() << "no display";
    }
    dir_ = std::filesystem::path(::testing::TempDir()) / ("views-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_P(DesktopViewsTest, IsDrawnAsAPictureOfThePlace) {
  const std::string file = (dir_ / "view.png").string();
  app::Options o;
  o.scene = "MainScene";
  o.view = GetParam();
  o.dataDir = (dir_ / "data").string();
  o.width = 1280;
  o.height = 720;
  o.screenshotFile = file;
  o.screenshotAt = 1.0;
  std::ostringstream out, err;
  desktop::DesktopApp app(o, GAME_SOURCE_CONTENT_DIR, "game_tests", out, err);
  ASSERT_EQ(app.Open(), 0) << err.str();
  ASSERT_EQ(app.Run(), 0) << err.str();
  Picture p;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(file, p, error)) << error;
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_GE(p.DistinctColours(), 300u);
  EXPECT_LT(CommonestShare(p), 1.0 / 3.0) << "a third of the picture is one colour";
}

INSTANTIATE_TEST_SUITE_P(Town, DesktopViewsTest,
                         ::testing::Values("house.outside", "house.kitchen", "house.kidsroom", "station.outside",
                                           "station.hall", "station.office", "station.lab", "station.cells",
                                           "school.outside", "mall.outside", "mall.aisles", "park.outside",
                                           "bank.street"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
