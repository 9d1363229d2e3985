// The game binary's command line: every option read, each mistake named word for word with
// exit status 2, --help listing what the README lists, and --version.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

using app::Options;

// One row is one command line with its expected outcome. The error text picks the branch of the
// test: an empty one means the line must be accepted and read is run on the result, anything else
// means the line must be refused with that message.
struct OptionCase {
  const char* name;
  // Split as a shell would split them and without the program name: "--level", "6" is two entries,
  // "--level=7" is one.
  std::vector<std::string> args;
  const char* error;  // the whole message after "game: "; "" when the line is good
  // Rows for bad lines leave this out. A good row without it fails the test, so a forgotten check
  // cannot pass unnoticed.
  std::function<bool(const Options&)> read = nullptr;  // what a good line sets
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
  // raw bytes of the struct.
  friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
};

// The test body is shared by the three groups of rows below: flags, options with values, and
// unknown arguments.
class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, GoodLinesAreReadAndBadOnesNamedWithStatusTwo) {
  const OptionCase& c = GetParam();
  // Fresh for each row, so a check such as !o.level on the "--unlock 9" row sees only the defaults
  // and what that one line set.
  Options options;
  std::ostringstream out, err;
  int status = app::ReadCommandLine(c.args, options, out, err);
  // Holds on both branches: a good line prints nothing, and a mistake goes to err, not to out.
  EXPECT_EQ(out.str(), "");
  // Wrapped in a string to compare the characters; the field itself is a bare pointer.
  if (std::string(c.error).empty()) {
    // kRun tells the caller to go on and start the game, whereas the other results here are exit
    // statuses. The streamed err text shows in a failure why the line was refused.
    EXPECT_EQ(status, app::kRun) << err.str();
    EXPECT_EQ(err.str(), "");
    // Has to be an ASSERT: calling an empty std::function on the next line would throw
    // std::bad_function_call.
    ASSERT_TRUE(c.read);
    EXPECT_TRUE(c.read(options));
  } else {
    EXPECT_EQ(status, 2);
    // The whole stream is compared, so a second message or a changed hint also fails. For a lone
    // "--scene" it must be "game: --scene needs a value", then "(see game --help)" on a line of
    // its own.
    EXPECT_EQ(err.str(), "game: " + std::string(c.error) + "\n(see game --help)\n");
  }
}

// Fullscreen and windowed set the same field, so the later one on the line decides. A flag takes
// no value: "--headless=1" is refused and quoted whole instead of being read as "--headless". The
// lambda at the end turns the row's name into the test's name, so names must be unique within a
// group and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Flags, OptionsTest,
    ::testing::Values(
        OptionCase{"Headless", {"--headless"}, "", [](const Options& o) { return o.headless && !o.checkContent; }},
        OptionCase{"CheckContent", {"--check-content"}, "", [](const Options& o) { return o.checkContent; }},
        OptionCase{"Autopilot", {"--autopilot"}, "", [](const Options& o) { return o.autopilot && !o.headless; }},
        OptionCase{"Fullscreen", {"--fullscreen"}, "", [](const Options& o) { return o.fullscreen; }},
        OptionCase{"ReportSaves", {"--report-saves"}, "", [](const Options& o) { return o.reportSaves; }},
        OptionCase{"WindowedAfterFullscreen", {"--fullscreen", "--windowed"}, "",
                   [](const Options& o) { return !o.fullscreen; }},
        OptionCase{"FullscreenAfterWindowed", {"--windowed", "--fullscreen"}, "",
                   [](const Options& o) { return o.fullscreen; }},
        OptionCase{"FlagGivenAValue", {"--headless=1"}, "unknown option '--headless=1'"}),
    [](const auto& p) { return std::string(p.param.name); });

// Ranges are tried on both sides of their limits: fps 1 and 1000 pass, 0 and 1001 fail. The frame
// limit is a day at the highest rate, 86400 seconds times 1000 frames, which is 86400000. Large
// times are refused in two ways: 1e300 fits a double and meets the day limit, while 1e400 does not
// fit and is reported as no number at all. The largest seed is the largest unsigned 64-bit value,
// 2 to the power 64 minus 1; one more is refused. Rules between options, such as --monkey with
// --autopilot, have rows here too.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionsTest,
    ::testing::Values(
        OptionCase{"Scene", {"--scene", "MainScene"}, "", [](const Options& o) { return o.scene == "MainScene"; }},
        OptionCase{"SceneEmpty", {"--scene", ""}, "--scene needs a scene name"},
        OptionCase{"SceneMissing", {"--scene"}, "--scene needs a value"},
        OptionCase{"SceneGivenTwiceLastWins", {"--scene", "A", "--scene", "B"}, "",
                   [](const Options& o) { return o.scene == "B"; }},
        // A value is taken as it is, even when it looks like an option.
        OptionCase{"SceneNamedLikeAnOption", {"--scene", "--headless"}, "",
                   [](const Options& o) { return o.scene == "--headless" && !o.headless; }},
        OptionCase{"Level", {"--level", "6"}, "", [](const Options& o) { return o.level == 6; }},
        OptionCase{"LevelZero", {"--level", "0"}, "", [](const Options& o) { return o.level == 0; }},
        OptionCase{"LevelWithEquals", {"--level=7"}, "", [](const Options& o) { return o.level == 7; }},
        OptionCase{"LevelNegative", {"--level", "-1"}, "--level takes a level number 0 or more, not '-1'"},
        OptionCase{"LevelNotANumber", {"--level", "six"}, "--level takes a level number 0 or more, not 'six'"},
        OptionCase{"LevelMissing", {"--level"}, "--level needs a value"},
        OptionCase{"Unlock", {"--unlock", "9"}, "", [](const Options& o) { return o.unlock == 9 && !o.level; }},
        OptionCase{"UnlockNegative", {"--unlock", "-1"}, "--unlock takes a level number 0 or more, not '-1'"},
        OptionCase{"RecordTouches", {"--headless", "--autopilot", "--record-touches", "t.txt"}, "",
                   [](const Options& o) { return o.recordTouchesFile == "t.txt"; }},
        OptionCase{"RecordTouchesWithoutTheAutopilot", {"--headless", "--record-touches", "t.txt"},
                   "--record-touches records the autopilot's touches in a headless run: give --autopilot --headless"},
        OptionCase{"RecordTouchesInTheWindow", {"--autopilot", "--record-touches", "t.txt"},
                   "--record-touches records the autopilot's touches in a headless run: give --autopilot --headless"},
        OptionCase{"Monkey", {"--headless", "--monkey", "5000"}, "", [](const Options& o) { return o.monkey == 5000; }},
        OptionCase{"MonkeyAtItsLimit", {"--monkey", "100000000"}, "",
                   [](const Options& o) { return o.monkey == 100'000'000; }},
        OptionCase{"MonkeyZero", {"--monkey", "0"}, "--monkey takes a number of input events, 1 to 100000000, not '0'"},
        OptionCase{"MonkeyTooMany", {"--monkey", "100000001"},
                   "--monkey takes a number of input events, 1 to 100000000, not '100000001'"},
        OptionCase{"MonkeyMissing", {"--monkey"}, "--monkey needs a value"},
        OptionCase{"MonkeyAndAutopilot", {"--monkey", "10", "--autopilot"},
                   "give --monkey or --autopilot, not both: each plays the game"},
        OptionCase{"Seconds", {"--seconds", "2.5"}, "", [](const Options& o) { return o.seconds == 2.5 && !o.frames; }},
        OptionCase{"SecondsNegative", {"--seconds", "-1"}, "--seconds takes a number of seconds, not '-1'"},
        OptionCase{"SecondsInfinite", {"--seconds", "inf"}, "--seconds takes a number of seconds, not 'inf'"},
        OptionCase{"SecondsNotANumber", {"--seconds", "soon"}, "--seconds takes a number of seconds, not 'soon'"},
        OptionCase{"SecondsMissing", {"--seconds"}, "--seconds needs a value"},
        // Times past a day are refused before they become frame counts.
        OptionCase{"SecondsADay", {"--seconds", "86400"}, "", [](const Options& o) { return o.seconds == 86400; }},
        OptionCase{"SecondsPastADay", {"--seconds", "86400.5"},
                   "--seconds takes at most 86400 seconds (a day), not '86400.5'"},
        OptionCase{"SecondsHuge", {"--seconds", "1e300"}, "--seconds takes at most 86400 seconds (a day), not '1e300'"},
        OptionCase{"SecondsLargestDouble", {"--seconds", "1.7976931348623157e308"},
                   "--seconds takes at most 86400 seconds (a day), not '1.7976931348623157e308'"},
        OptionCase{"SecondsNan", {"--seconds", "nan"}, "--seconds takes a number of seconds, not 'nan'"},
        OptionCase{"SecondsOverflowing", {"--seconds", "1e400"}, "--seconds takes a number of seconds, not '1e400'"},
        OptionCase{"FramesADay", {"--frames", "86400000"}, "", [](const Options& o) { return o.frames == 86400000; }},
        OptionCase{"FramesPastADay", {"--frames", "86400001"}, "--frames takes at most 86400000 frames, not '86400001'"},
        OptionCase{"FramesLargestLong", {"--frames", "9223372036854775807"},
                   "--frames takes at most 86400000 frames, not '9223372036854775807'"},
        OptionCase{"DumpAtHuge", {"--dump-at", "1e300"}, "--dump-at takes at most 86400 seconds (a day), not '1e300'"},
        OptionCase{"DumpAtInfinite", {"--dump-at", "inf"}, "--dump-at takes a time in seconds, not 'inf'"},
        OptionCase{"AtHuge", {"--at", "1e20"}, "--at takes at most 86400 seconds (a day), not '1e20'"},
        OptionCase{"AtNotANumber", {"--at", "nan"}, "--at takes a time in seconds, not 'nan'"},
        OptionCase{"Frames", {"--frames", "10"}, "", [](const Options& o) { return o.frames == 10 && !o.seconds; }},
        OptionCase{"FramesNegative", {"--frames", "-3"}, "--frames takes a number of frames, not '-3'"},
        OptionCase{"FramesFraction", {"--frames", "1.5"}, "--frames takes a number of frames, not '1.5'"},
        OptionCase{"FramesMissing", {"--frames"}, "--frames needs a value"},
        OptionCase{"SecondsAndFrames", {"--seconds", "1", "--frames", "2"}, "give --seconds or --frames, not both"},
        OptionCase{"FpsLowest", {"--fps", "1"}, "", [](const Options& o) { return o.fps == 1; }},
        OptionCase{"FpsHighest", {"--fps", "1000"}, "", [](const Options& o) { return o.fps == 1000; }},
        OptionCase{"FpsZero", {"--fps", "0"}, "--fps takes 1 to 1000, not '0'"},
        OptionCase{"FpsTooHigh", {"--fps", "1001"}, "--fps takes 1 to 1000, not '1001'"},
        OptionCase{"FpsMissing", {"--fps"}, "--fps needs a value"},
        OptionCase{"DataDir", {"--data-dir", "/tmp/d"}, "", [](const Options& o) { return o.dataDir == "/tmp/d"; }},
        OptionCase{"DataDirMissing", {"--data-dir"}, "--data-dir needs a value"},
        OptionCase{"ContentDir", {"--content-dir", "c"}, "", [](const Options& o) { return o.contentDir == "c"; }},
        OptionCase{"ContentDirMissing", {"--content-dir"}, "--content-dir needs a value"},
        OptionCase{"Input", {"--input", "moves.txt"}, "", [](const Options& o) { return o.inputFile == "moves.txt"; }},
        OptionCase{"InputMissing", {"--input"}, "--input needs a value"},
        OptionCase{"Seed", {"--seed", "42"}, "", [](const Options& o) { return o.seed == 42; }},
        OptionCase{"SeedLargest", {"--seed", "18446744073709551615"}, "",
                   [](const Options& o) { return o.seed == 18446744073709551615ull; }},
        OptionCase{"SeedNegative", {"--seed", "-1"}, "--seed takes a whole number, not '-1'"},
        OptionCase{"SeedTooLarge", {"--seed", "18446744073709551616"},
                   "--seed takes a whole number, not '18446744073709551616'"},
        OptionCase{"SeedMissing", {"--seed"}, "--seed needs a value"},
        OptionCase{"DumpAtRepeated", {"--dump-at", "1", "--dump-at", "0.5", "--dump-at", "1"}, "",
                   [](const Options& o) { return o.dumpAt == std::vector<double>{1, 0.5, 1}; }},
        OptionCase{"DumpAtNegative", {"--dump-at", "-0.5"}, "--dump-at takes a time in seconds, not '-0.5'"},
        OptionCase{"DumpAtNotANumber", {"--dump-at", "nan"}, "--dump-at takes a time in seconds, not 'nan'"},
        OptionCase{"DumpAtMissing", {"--dump-at"}, "--dump-at needs a value"},
        OptionCase{"WidthAndHeightAtTheLimits", {"--width", "64", "--height", "16384"}, "",
                   [](const Options& o) { return o.width == 64 && o.height == 16384; }},
        OptionCase{"WidthTooSmall", {"--width", "63"}, "--width takes a size in pixels, not '63'"},
        OptionCase{"HeightTooLarge", {"--height", "16385"}, "--height takes a size in pixels, not '16385'"},
        OptionCase{"WidthMissing", {"--width"}, "--width needs a value"},
        OptionCase{"HeightMissing", {"--height"}, "--height needs a value"},
        OptionCase{"Screenshot", {"--screenshot", "a.png", "--at", "14"}, "",
                   [](const Options& o) { return o.screenshotFile == "a.png" && o.screenshotAt == 14; }},
        OptionCase{"ScreenshotEmpty", {"--screenshot", ""}, "--screenshot needs a file name"},
        OptionCase{"ScreenshotMissing", {"--screenshot"}, "--screenshot needs a value"},
        OptionCase{"View", {"--view", "house.kitchen"}, "", [](const Options& o) { return o.view == "house.kitchen"; }},
        OptionCase{"ViewEmpty", {"--view", ""}, "--view needs a view name"},
        OptionCase{"ViewMissing", {"--view"}, "--view needs a value"},
        OptionCase{"AtNegative", {"--at", "-1"}, "--at takes a time in seconds, not '-1'"},
        OptionCase{"AtMissing", {"--at"}, "--at needs a value"},
        OptionCase{"AHeadlessRunByFrames",
                   {"--headless", "--frames", "10", "--fps", "30", "--dump-at", "1", "--dump-at", "2"},
                   "",
                   [](const Options& o) { return o.frames == 10 && o.fps == 30 && o.dumpAt.size() == 2; }},
        OptionCase{"EverythingTogether",
                   {"--headless", "--scene", "MainScene", "--level", "6", "--seconds", "2.5", "--fps", "30",
                    "--dump-at", "1", "--dump-at", "2", "--seed", "9", "--autopilot"},
                   "",
                   [](const Options& o) {
                     // Every value on the line is checked at once, so an option that disturbs
                     // another one shows up here. The doubles can be compared with == because 2.5,
                     // 1 and 2 have exact binary forms, and dumpAt must keep the order given.
                     return o.headless && o.scene == "MainScene" && o.level == 6 && o.seconds == 2.5 &&
                            o.fps == 30 && o.dumpAt == std::vector<double>{1, 2} && o.seed == 9 && o.autopilot;
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

// An argument that is not an option is quoted as typed, with any "=value" part. "MainScene" counts
// as unknown because "--headless" before it takes no value. The last three rows fix the order:
// arguments are judged from left to right, so "--fly --level x" complains about "--fly", and
// "--level x --fly" about the level.
INSTANTIATE_TEST_SUITE_P(
    Unknown, OptionsTest,
    ::testing::Values(OptionCase{"LongOption", {"--fly"}, "unknown option '--fly'"},
                      OptionCase{"ShortOption", {"-x"}, "unknown option '-x'"},
                      OptionCase{"Word", {"--headless", "MainScene"}, "unknown option 'MainScene'"},
                      OptionCase{"DoubleDash", {"--"}, "unknown option '--'"},
                      OptionCase{"ValueOfAnUnknownOption", {"--fly=3"}, "unknown option '--fly=3'"},
                      // The first mistake on the line is the one named.
                      OptionCase{"UnknownBeforeABadValue", {"--fly", "--level", "x"}, "unknown option '--fly'"},
                      OptionCase{"BadValueBeforeAnUnknown", {"--level", "x", "--fly"},
                                 "--level takes a level number 0 or more, not 'x'"},
                      OptionCase{"UnknownBeforeAMissingValue", {"--fly", "--scene"}, "unknown option '--fly'"}),
    [](const auto& p) { return std::string(p.param.name); });

// Pins the values a run gets when the line does not mention them. The scripts and other tests that
// leave options out depend on these, so a changed default should be a deliberate edit here as
// well.
TEST(OptionsDefaults, AHeadlessRunStartsInTheMenuAtSixtyFramesASecond) {
  Options options;
  std::ostringstream out, err;
  // Stops on failure, because the fields say nothing about defaults once the line has been
  // refused.
  ASSERT_EQ(app::ReadCommandLine({"--headless"}, options, out, err), app::kRun) << err.str();
  EXPECT_EQ(options.scene, "MainMenu");
  EXPECT_EQ(options.fps, 60);
  EXPECT_EQ(options.seed, 1u);
  // No level, length in seconds or length in frames is set unless asked for, which is how the
  // reader can tell that --seconds and --frames were both given.
  EXPECT_FALSE(options.level);
  EXPECT_FALSE(options.seconds);
  EXPECT_FALSE(options.frames);
  // One check for four switches: it fails as soon as a single one of them is on by default.
  EXPECT_FALSE(options.fullscreen || options.autopilot || options.help || options.version);
  EXPECT_TRUE(options.dumpAt.empty());
}

TEST(OptionsHelp, HelpAndVersionPrintAndEndWithStatusZero) {
  // Both spellings must behave alike; the flag is added to each message to show which one failed.
  for (const char* flag : {"--help", "-h"}) {
    Options options;
    std::ostringstream out, err;
    // Help wins over the otherwise good "--headless": the result is 0, an exit status, so no game
    // is started.
    EXPECT_EQ(app::ReadCommandLine({"--headless", flag}, options, out, err), 0) << flag;
    // This shows only that the text is printed unchanged. What the text says is checked against
    // the README further down.
    EXPECT_EQ(out.str(), app::UsageText()) << flag;
    EXPECT_EQ(err.str(), "");
  }
  Options options;
  std::ostringstream out, err;
  EXPECT_EQ(app::ReadCommandLine({"--version"}, options, out, err), 0);
  // The std::string comes first because two string literals cannot be joined with +.
  EXPECT_EQ(out.str(), std::string("game ") + GAME_VERSION + "\n");
  // A mistake wins over --help: the line is not read as asked.
  std::ostringstream out2, err2;
  // "--help" stands before the mistake, yet the mistake decides. Help may therefore be printed
  // only after the whole line has been read, not at the moment the flag is met.
  EXPECT_EQ(app::ReadCommandLine({"--help", "--fly"}, options, out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
}

// The options of the README's table, as `--name`.
std::set<std::string> ReadmeOptions() {
  // The README lies one folder above the content folder. If it cannot be opened the loop does not
  // run and the set comes back empty, which the caller's size check reports.
  std::ifstream in(std::string(GAME_SOURCE_CONTENT_DIR) + "/../README.md");
  std::set<std::string> names;
  std::string line;
  // Matches long names only, so a short form such as "-h" in the same cell is passed over.
  const std::regex name("--[a-z-]+");
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this keeps
    // the table rows whose first cell opens with an option and skips prose that mentions one.
    if (line.rfind("| `--", 0) != 0) continue;
    // The search starts at 1 to step over the opening bar. A row like "| `--level N` | see
    // `--unlock` |" is cut to its first cell, so options named in a description are not counted.
    // Without a second bar the whole line is kept.
    std::string firstColumn = line.substr(0, line.find('|', 1));
    // The default-built iterator marks the end. A cell naming two options, such as a pair of
    // opposites, yields both.
    for (std::sregex_iterator it(firstColumn.begin(), firstColumn.end(), name), end; it != end; ++it) {
      names.insert(it->str());
    }
  }
  return names;
}

// Ties the help text to the README in both directions, so an option added to or dropped from one
// of them must be changed in the other too.
TEST(OptionsHelp, ListsEveryOptionOfTheReadmeWithItsMeaning) {
  std::set<std::string> readme = ReadmeOptions();
  // Guards against a moved file or a reshaped table: the test stops with the real cause instead of
  // a long difference between two sets.
  ASSERT_GE(readme.size(), 20u) << "the README's option table was not found";
  std::string help = app::UsageText();
  std::set<std::string> listed;
  std::istringstream lines(help);
  std::string line;
  // An option line: the names, a placeholder perhaps, then its meaning after a gap.
  const std::regex optionLine(R"(^  (-h,)?(--[a-z-]+)( [A-Z]+)?\s{2,}(\S.*)$)");
  // Group 2 is the long name and group 4 the meaning. "  --level N   start at a level" gives
  // "--level" and "start at a level". Headings and lines that only continue a meaning do not match
  // and are skipped.
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, optionLine)) {
      listed.insert(m[2].str());
      // Ten characters is a low bar that catches a stub where a description belongs.
      EXPECT_GE(m[4].str().size(), 10u) << "no meaning given: " << line;
    }
  }
  // Equal sets mean nothing is missing and nothing is extra on either side; the help text is
  // printed on failure.
  EXPECT_EQ(listed, readme) << help;
  // The statuses tested above, 0 and 2, are promised to users in this sentence, so it must stay
  // word for word.
  EXPECT_NE(help.find("Exit status: 0 at a normal end, 1 on a content error, 2 on a bad argument"), std::string::npos);
}

}  // namespace
