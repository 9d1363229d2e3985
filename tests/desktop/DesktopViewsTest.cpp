// Each named view of the town drawn in the window under a real (or virtual) X display, as
// `game --view NAME --screenshot FILE` draws it: a picture with many colours and no flat
// third, nor more than half of it one pattern (a view inside a wall, under a ceiling or at
// the sky draws one colour or one pattern over most of the frame). Skipped without a display unless GAME_REQUIRE_DISPLAY is set.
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

// How many pixels have each colour, each channel cut to its top `bits` bits.
std::map<uint32_t, size_t> ColourCounts(const Picture& p, int bits) {
  std::map<uint32_t, size_t> counts;
  const int drop = 8 - bits;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    ++counts[(uint32_t{p.rgb[i]} >> drop << 16) | (uint32_t{p.rgb[i + 1]} >> drop << 8) | (uint32_t{p.rgb[i + 2]} >> drop)];
  }
  return counts;
}

// The share of the pixels in the commonest of `counts`.
double CommonestShare(const std::map<uint32_t, size_t>& counts) {
  size_t most = 0, all = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n), all += n;
  return all == 0 ? 1.0 : static_cast<double>(most) / static_cast<double>(all);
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
  EXPECT_LT(CommonestShare(ColourCounts(p, 8)), 1.0 / 3.0) << "a third of the picture is one colour";
  // Seen coarsely (8 shades a channel) a pattern is one or two colours: a lens against a
  // brick wall or a tiled floor draws many exact colours but few coarse ones.
  const std::map<uint32_t, size_t> coarse = ColourCounts(p, 3);
  EXPECT_GE(coarse.size(), 24u) << "few colours seen coarsely";
  EXPECT_LT(CommonestShare(coarse), 0.6) << "most of the picture is one pattern";
}

INSTANTIATE_TEST_SUITE_P(Town, DesktopViewsTest,
                         ::testing::Values("house.outside", "house.kitchen", "house.kidsroom", "station.outside",
                                           "station.hall", "station.office", "station.lab", "station.cells",
                                           "school.outside", "mall.outside", "mall.aisles", "park.outside",
                                           "bank.street"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           std::string name = param_info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
