// The ad settings file: defaults, every value read, and each kind of mistake reported with
// its place while the default is kept.
#include "platform/simulated/AdConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

// The debug log is shared by the whole process, so it is cleared first. Otherwise a line left by
// an earlier test could satisfy the Contains check at the end.
TEST(AdConfigTest, MissingFileGivesTheDefaults) {
  DebugLog::Get().Clear();
  AdConfig config = LoadAdConfig("/nonexistent/config/ads.toml");
  AdConfig defaults;
  EXPECT_EQ(config.initDelaySeconds, defaults.initDelaySeconds);
  EXPECT_EQ(config.ids.interstitialUnit, defaults.ids.interstitialUnit);
  EXPECT_EQ(config.ids.promotionPackages, defaults.ids.promotionPackages);
  EXPECT_TRUE(DebugLog::Get().Contains("no file at /nonexistent/config/ads.toml"));
}

// Covers the ends of the ranges as well as ordinary values: fills of 0 and 1 and times of zero
// must all be accepted. Several numbers are written without a decimal point, so `2` has to arrive
// as 2.0 in a double field instead of being refused for its type.
TEST(AdConfigTest, EveryValueIsRead) {
  const char* text = R"(initDelaySeconds = 2
autoCloseSeconds = 0.0
[main]
fill = 0.25
latencySeconds = 1.5
[video]
fill = 0
latencySeconds = 3.0
[second]
fill = 1
latencySeconds = 0
[ids]
applicationId = "app"
bannerUnit = "b1"
successBannerUnit = "b2"
interstitialUnit = "i1"
rewardedVideoUnit = "r1"
videoGameId = "42"
videoPlacement = "p1"
secondInterstitial = "s1"
secondBanner = "s2"
gameBundle = "org.test.game"
publisherName = "Pub Name"
promotionPackages = ["org.test.a", "org.test.b_2"]
)";
  AdConfig c;
  std::vector<ContentError> errors = ParseAdConfig(text, "ads.toml", c);
  // gtest evaluates the streamed part only when the check fails, so front() is called only on a
  // list that has an error in it.
  EXPECT_TRUE(errors.empty()) << errors.front().Text();
  EXPECT_EQ(c.initDelaySeconds, 2.0);
  EXPECT_EQ(c.autoCloseSeconds, 0.0);
  EXPECT_EQ(c.main.fill, 0.25);
  EXPECT_EQ(c.main.latencySeconds, 1.5);
  EXPECT_EQ(c.video.fill, 0.0);
  EXPECT_EQ(c.video.latencySeconds, 3.0);
  EXPECT_EQ(c.second.fill, 1.0);
  EXPECT_EQ(c.second.latencySeconds, 0.0);
  const AdIdentifiers& ids = c.ids;
  // All the string ids are compared as one list, so two ids stored in each other's field show up
  // in a single failure. A new id must go at the same position in both lists.
  EXPECT_EQ(std::vector<std::string>({ids.applicationId, ids.bannerUnit, ids.successBannerUnit, ids.interstitialUnit,
                                      ids.rewardedVideoUnit, ids.videoGameId, ids.videoPlacement,
                                      ids.secondInterstitial, ids.secondBanner, ids.gameBundle, ids.publisherName}),
            std::vector<std::string>({"app", "b1", "b2", "i1", "r1", "42", "p1", "s1", "s2", "org.test.game",
                                      "Pub Name"}));
  EXPECT_EQ(ids.promotionPackages, (std::vector<std::string>{"org.test.a", "org.test.b_2"}));
}

// Parses the real settings file, so a mistake made while editing it fails here.
TEST(AdConfigTest, TheShippedFileIsClean) {
  std::string path = FindConfigPath("ads.toml", "");
  std::ifstream in(path);
  // Stops the test if the file did not open; the checks below would otherwise judge text that
  // never came from it.
  ASSERT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  AdConfig config;
  std::vector<ContentError> errors = ParseAdConfig(text.str(), path, config);
  EXPECT_TRUE(errors.empty()) << errors.front().Text();
  EXPECT_TRUE(IsValidPackageId(config.ids.gameBundle));
}

// Each text holds exactly one mistake. An empty message matches whatever was reported, since
// find("") returns 0; the syntax error case uses that to leave the wording open. keptDefault
// receives the config as the parse left it.
struct BadConfigCase {
  const char* name;
  const char* text;
  const char* place;    // "line:column" of the reported problem
  const char* message;  // part of the message
  std::function<bool(const AdConfig&)> keptDefault;
};
// gtest finds this by argument lookup and prints the case name in failure output instead of the
// raw bytes of the struct.
void PrintTo(const BadConfigCase& c, std::ostream* os) { *os << c.name; }


class AdConfigErrorTest : public ::testing::TestWithParam<BadConfigCase> {};

TEST_P(AdConfigErrorTest, ReportedWithItsPlaceAndTheDefaultKept) {
  const BadConfigCase& c = GetParam();
  AdConfig config;
  std::vector<ContentError> errors = ParseAdConfig(c.text, "ads.toml", config);
  // An assertion, because errors[0] is read below and must exist.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].place.file, "ads.toml");
  EXPECT_EQ(std::to_string(errors[0].place.line) + ":" + std::to_string(errors[0].place.column), c.place)
      << errors[0].Text();
  EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].Text();
  EXPECT_TRUE(c.keptDefault(config));
}

// Defined ahead of the cases that use it. The lambdas read it when a test runs, not when the cases
// are built.
const AdConfig kDefaults;

// Lines and columns count from 1. A bad value is reported where the value starts: `fill = ` takes
// 7 columns, so 1.5 is at 2:8. An unknown key is reported at the key itself, so `vidoe` is at 1:2,
// just past the bracket. In BadListItem the 7 stands at column 39, and one wrong item makes the
// whole list fall back to the default; the good first item is not kept.
INSTANTIATE_TEST_SUITE_P(
    Ads, AdConfigErrorTest,
    ::testing::Values(
        // A syntax error keeps everything, even the values before it.
        BadConfigCase{"SyntaxError", "initDelaySeconds = 2.0\n[main]\nfill = \n", "3:8", "",
                      [](const AdConfig& c) { return c.initDelaySeconds == kDefaults.initDelaySeconds; }},
        // A bad value keeps its own default; its neighbours are read.
        BadConfigCase{"FillAboveOne", "[main]\nfill = 1.5\nlatencySeconds = 2.0\n", "2:8", "main.fill must be from 0 to 1",
                      [](const AdConfig& c) { return c.main.fill == kDefaults.main.fill && c.main.latencySeconds == 2.0; }},
        BadConfigCase{"NegativeLatency", "[second]\nlatencySeconds = -1\n", "2:18", "0 or more",
                      [](const AdConfig& c) { return c.second.latencySeconds == kDefaults.second.latencySeconds; }},
        BadConfigCase{"WrongType", "[video]\nlatencySeconds = \"fast\"\n", "2:18", "must be a number, not a string",
                      [](const AdConfig& c) { return c.video.latencySeconds == kDefaults.video.latencySeconds; }},
        BadConfigCase{"UnknownKey", "[main]\nfil = 0.5\n", "2:1", "unknown key 'main.fil'",
                      [](const AdConfig& c) { return c.main.fill == kDefaults.main.fill; }},
        BadConfigCase{"UnknownTable", "[vidoe]\nfill = 0.5\n", "1:2", "unknown key 'vidoe'",
                      [](const AdConfig& c) { return c.video.fill == kDefaults.video.fill; }},
        BadConfigCase{"TableGivenAsValue", "main = 3\n", "1:8", "[main] must be a table",
                      [](const AdConfig& c) { return c.main.fill == kDefaults.main.fill; }},
        BadConfigCase{"EmptyId", "[ids]\nbannerUnit = \"\"\n", "2:14", "must not be empty",
                      [](const AdConfig& c) { return c.ids.bannerUnit == kDefaults.ids.bannerUnit; }},
        BadConfigCase{"BadPackageId", "[ids]\ngameBundle = \"com..game\"\n", "2:14", "is not a package id",
                      [](const AdConfig& c) { return c.ids.gameBundle == kDefaults.ids.gameBundle; }},
        BadConfigCase{"BadListItem", "[ids]\npromotionPackages = [\"com.example.a\", 7]\n", "2:39", "must be a string",
                      [](const AdConfig& c) { return c.ids.promotionPackages == kDefaults.ids.promotionPackages; }}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The bracket left open on the third line breaks the syntax, so the fill of 0.25 read before it
// must be dropped too. Only the line is checked, through ":3:", and the column is left open.
TEST(AdConfigTest, MalformedFileIsLoggedWithItsPlaceAndDefaultsUsed) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "ads-config-test-malformed.toml";
  {
    // The inner scope closes the stream, which flushes the text to disk before the load reads it.
    std::ofstream out(path);
    out << "[main]\nfill = 0.25\n[video\nfill = 0.5\n";
  }
  DebugLog::Get().Clear();
  AdConfig config = LoadAdConfig(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(config.main.fill, kDefaults.main.fill);
  EXPECT_TRUE(DebugLog::Get().Contains("Ads config: " + path.string() + ":3:")) << DebugLog::Get().Lines().back().text;
  EXPECT_TRUE(DebugLog::Get().Contains("using the default ad settings"));
}

// A settings file that is no regular file is logged as a fault and the defaults are used;
// a FIFO never blocks the start.
TEST(AdConfigTest, WhatIsNoRegularFileIsLoggedAndDefaultsUsed) {
  testing_support::TempFolder dir("ads-config");
  const std::string fifo = (dir.path() / "fifo.toml").string();
  // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang here instead
  // of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // /dev/zero never reaches an end, so reading it to the end would not finish. All three paths
  // exist, so they must be told apart from a missing file by their kind.
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {dir.path().string(), "a folder, not a regular file"},
      {fifo, "a FIFO, not a regular file"},
      {"/dev/zero", "a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so the count of one error belongs to this path alone.
    DebugLog::Get().Clear();
    AdConfig config = LoadAdConfig(c.path);
    EXPECT_EQ(config.main.fill, kDefaults.main.fill);
    EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 1);
    EXPECT_TRUE(DebugLog::Get().Contains("Ads config: could not read " + c.path + ": " + c.problem +
                                         "; using the default ad settings"))
        << DebugLog::Get().Lines().back().text;
  }
}

// An id needs at least two parts joined by dots. Each part starts with a letter and goes on with
// letters, digits or underscores, in either case. So "game" fails for its single part, "com..game"
// for an empty one, "com.1game" and "com._g" for their first character, and "com.ga-me" for the
// hyphen.
TEST(AdConfigTest, PackageIdRules) {
  for (const char* good : {"com.example.game", "a.b", "Org.Test_1.x9"}) EXPECT_TRUE(IsValidPackageId(good)) << good;
  for (const char* bad : {"", "game", "com..game", ".com.game", "com.game.", "com.1game", "com.ga-me", "com._g"}) {
    EXPECT_FALSE(IsValidPackageId(bad)) << bad;
  }
}

}  // namespace
}  // namespace platform
