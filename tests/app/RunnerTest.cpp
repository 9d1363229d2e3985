// The headless runner and the content check, run in-process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Options.h"
#include "app/Runner.h"
#include "desktop/Font.h"
#include "platform/core/FileSystem.h"
#include "platform/services/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Drives the headless runner and the content check inside the test process and judges them by exit
// status and captured text. Run turns a list of arguments into options and hands them to the
// runner with the test content, while the content check is called directly on folders the tests
// write. Both output streams of the fixture gather text until a test empties them, so tests that
// start several runs clear the stream they search between runs. Saved settings also carry over
// from one run to the next within a test, unless the data folder is deleted.
const std::string kContent = std::string(GAME_TEST_DATA_DIR) + "/content";

// gtest builds a new fixture object for each test, so the streams start empty and no test sees
// another's output.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // tests within one process apart.
    dir_ = fs::path(::testing::TempDir()) / ("runner-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and process ids are reused, so a folder of
    // this name may exist already. remove_all does not mind when there is none.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the runner's exit status, or 2 when the arguments do not parse. The runner also gives
  // 2 for a bad view or input file, so a test that expects 2 has to look at the text in err_ to
  // know which refusal it got.
  int Run(std::vector<std::string> args) {
    // Keeps the settings of the run inside the test's folder. Without it a run would not be tied
    // to that folder, and the test that reads the stored level back would look in the wrong place.
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    app::Options options;
    std::string error;
    if (!app::ParseOptions(args, options, error)) {
      err_ << error;
      return 2;
    }
    return app::RunHeadless(options, kContent, "game", out_, err_);
  }
  // Writes or overwrites a file below dir_, making its parent folders first, so names such as
  // content/scenes/Good.toml work. The stream is a temporary that closes at the end of its
  // statement, so the text has been handed to the file before the path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(RunnerTest, RunsTheSceneAndDumpsTheTreeAtTheAskedTime) {
  EXPECT_EQ(Run({"--headless", "--scene", "Town", "--seconds", "1", "--dump-at", "0.5"}), 0) << err_.str();
  std::string out = out_.str();
  // The search is for literal text, so the order of the keys and the way 0.5 is printed are part
  // of what is checked.
  size_t json = out.find("{\"scene\":\"Town\",\"time\":0.5,");
  ASSERT_NE(json, std::string::npos) << out;
  EXPECT_NE(out.find("\"id\":\"L1.stop_a\""), std::string::npos);
  EXPECT_NE(out.find("\"kind\":\"LoaderStop\",\"enabled\":false"), std::string::npos);
}

TEST_F(RunnerTest, ScriptedClickReachesTheButtonAndTheDumpShowsTexts) {
  std::string input = Write("clicks.txt", "# press play\n0.5 click menu.play\n");
  EXPECT_EQ(Run({"--headless", "--scene", "Clicks", "--seconds", "1", "--input", input, "--dump-at", "0.25"}), 0)
      << err_.str();
  std::string out = out_.str();
  // The click is due at 0.5 and its line is stamped 0.517, which is 31/60 rounded: one sixtieth of
  // a second after the asked time. A change of frame length or of the order of input and update
  // would shift this number.
  EXPECT_NE(out.find("[   0.517] Said hello\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\"kind\":\"Text\",\"enabled\":true,\"text\":\"Play\""), std::string::npos) << out;
}

// A scripted finger on the headless runner's virtual window meets the same pointer rule as
// one on the window: the 200 x 80 button sits in the middle of the window, whatever its size.
TEST_F(RunnerTest, ScriptedTouchesPressWhatIsDrawnWhereTheyLand) {
  struct Case {
    const char* name;
    // Extra arguments for the window size; empty means the default of 1280 x 720.
    std::vector<std::string> size;
    const char* script;
    bool clicked;
  };
  // On 1280 x 720 the button covers x from 540 to 740 and y from 320 to 400. So 541,321 is one
  // pixel inside the corner, 640,319 is one pixel too high and 530,360 is ten pixels too far left.
  // Fractions of 0.5 mean 640,360 here and 200,150 on the 400 x 300 window.
  const Case cases[] = {
      {"tap in the middle", {}, "0.5 touch down 0 640 360\n0.6 touch up 0 650 350\n", true},
      {"tap by fractions", {}, "0.5 touch down 0 0.5 0.5\n0.6 touch up 0 0.5 0.5\n", true},
      {"tap on the top edge", {}, "0.5 touch down 0 541 321\n0.6 touch up 0 541 321\n", true},
      {"tap just above it", {}, "0.5 touch down 0 640 319\n0.6 touch up 0 640 319\n", false},
      {"tap beside it", {}, "0.5 touch down 0 530 360\n0.6 touch up 0 530 360\n", false},
      {"slid off before the lift", {}, "0.5 touch down 0 640 360\n0.55 touch move 0 900 360\n"
                                       "0.6 touch up 0 900 360\n", false},
      {"not lifted yet", {}, "0.5 touch down 0 640 360\n", false},
      {"second finger lifts elsewhere", {}, "0.5 touch down 0 640 360\n0.5 touch down 1 100 100\n"
                                            "0.6 touch up 1 100 100\n0.7 touch up 0 640 360\n", true},
      {"a smaller window moves the middle", {"--width", "400", "--height", "300"},
       "0.5 touch down 0 200 150\n0.6 touch up 0 200 150\n", true},
      {"fractions follow the window", {"--width", "400", "--height", "300"},
       "0.5 touch down 0 0.5 0.5\n0.6 touch up 0 0.5 0.5\n", true},
      {"the big window's middle is off it", {"--width", "400", "--height", "300"},
       "0.5 touch down 0 640 360\n0.6 touch up 0 640 360\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A greeting left over from an earlier case would make the cases that expect no click fail.
    out_.str("");
    std::vector<std::string> args{"--headless", "--scene", "Clicks", "--seconds", "1", "--input",
                                  Write("touches.txt", c.script)};
    args.insert(args.end(), c.size.begin(), c.size.end());
    EXPECT_EQ(Run(args), 0) << err_.str();
    // Comparing the two booleans checks both directions: a missing click and an unwanted one fail
    // alike.
    EXPECT_EQ(out_.str().find("Said hello") != std::string::npos, c.clicked) << out_.str();
  }
}

// The dump lays the UI out on the run's virtual screen: the 200 x 80 button of a 1280 x 720
// canvas, in pixels from the top-left, with its label's measured lines inside it.
TEST_F(RunnerTest, DumpShowsTheUiAsDrawnOnTheVirtualScreen) {
  std::string error;
  // The label's extent below depends on the font metrics, so a failed install ends the test here
  // instead of showing up as wrong sizes.
  ASSERT_TRUE(desktop::InstallUiFontMetrics(error)) << error;
  struct Case {
    std::vector<std::string> size;
    std::vector<double> button;  // x, y, width, height
  };
  // The button scales with the window width over 1280 and stays centred. For 400 x 300 the scale
  // is 400/1280 = 0.3125, giving 62.5 x 25, with left (400 - 62.5)/2 = 168.75 and top (300 - 25)/2
  // = 137.5.
  const Case cases[] = {
      {{}, {540, 320, 200, 80}},
      {{"--width", "400", "--height", "300"}, {168.75, 137.5, 62.5, 25}},
      {{"--width", "1920", "--height", "1080"}, {810, 480, 300, 120}},
      {{"--width", "800", "--height", "600"}, {337.5, 275, 125, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button[2]);
    out_.str("");
    std::vector<std::string> args{"--headless", "--scene", "Clicks", "--frames", "2", "--dump-at", "0"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    ASSERT_EQ(Run(args), 0) << err_.str();
    const std::string out = out_.str();
    const size_t start = out.find("{\"scene\"");
    ASSERT_NE(start, std::string::npos) << out;
    // The dump takes one line among the log lines, so the text is cut at the next newline before
    // parsing; anything after it would make the parser throw.
    const nlohmann::json dump = nlohmann::json::parse(out.substr(start, out.find('\n', start) - start));
    const nlohmann::json& ui = dump.at("ui");
    ASSERT_EQ(ui.size(), 2u) << ui;
    const nlohmann::json& button = ui[0];
    EXPECT_EQ(button.at("id"), "menu.play");
    const auto rect = button.at("rect").get<std::vector<double>>();
    ASSERT_EQ(rect.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], c.button[i], 0.5) << i;
    EXPECT_TRUE(button.at("catches"));
    EXPECT_TRUE(button.at("takesClicks"));
    EXPECT_EQ(button.at("fill").get<std::vector<double>>(), (std::vector<double>{1, 1, 1, 1}));
    const nlohmann::json& label = ui[1];
    // The parent is an index into this same list, so 0 is the button checked above.
    EXPECT_EQ(label.at("parent"), 0);
    EXPECT_FALSE(label.at("catches"));
    EXPECT_EQ(label.at("text").at("text"), "Play");
    EXPECT_EQ(label.at("text").at("lines"), 1);
    const auto extent = label.at("text").at("extent").get<std::vector<double>>();
    ASSERT_EQ(extent.size(), 4u);
    // Centred in the button, narrower than it, as tall as one line of the scaled font.
    EXPECT_NEAR(extent[0] + extent[2] / 2, c.button[0] + c.button[2] / 2, 0.1);
    EXPECT_NEAR(extent[1] + extent[3] / 2, c.button[1] + c.button[3] / 2, 0.1);
    EXPECT_GT(extent[2], 0);
    EXPECT_LT(extent[2], c.button[2]);
    // The tolerance is a tenth of the measured height, so it shrinks and grows with the scaled
    // font.
    EXPECT_NEAR(extent[3], label.at("text").at("fontSize").get<double>() * 1.17, 0.1 * extent[3]);
    // The size arguments start with --width, so element 1 is its value.
    EXPECT_EQ(dump.at("screen").at("width"), c.size.empty() ? 1280 : std::stoi(c.size[1]));
  }
}

TEST_F(RunnerTest, ErrorLinesPrintWithTheErrorPrefixInfoLinesWithout) {
  std::string input = Write("clicks.txt", "0.5 click menu.play\n0.75 click menu.nowhere\n");
  // A click on an unknown object is logged as an error but does not fail the run: the status stays
  // 0, and the line goes to the normal output, not to err_.
  EXPECT_EQ(Run({"--headless", "--scene", "Clicks", "--seconds", "1", "--input", input}), 0) << err_.str();
  std::string out = out_.str();
  EXPECT_NE(out.find("[   0.517] Said hello\n"), std::string::npos) << out;
  // The leading newline proves that the line starts with the time stamp. 0.767 is 46/60 rounded,
  // again one sixtieth after the asked 0.75.
  EXPECT_NE(out.find("\n[   0.767] error: Click: no object 'menu.nowhere'\n"), std::string::npos) << out;
}

TEST_F(RunnerTest, UnknownSceneIsAContentError) {
  EXPECT_EQ(Run({"--headless", "--scene", "Nowhere", "--frames", "1"}), 1);
  EXPECT_NE(err_.str().find("] error: "), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("no scene named 'Nowhere'"), std::string::npos) << err_.str();
}

// A view name that the scene does not have stops the run before it starts, naming the
// views there are (or saying there are none).
TEST_F(RunnerTest, UnknownViewStopsWithTheNamesOfTheViews) {
  EXPECT_EQ(Run({"--headless", "--scene", "Town", "--view", "house.kitchen", "--frames", "1"}), 2);
  EXPECT_NE(err_.str().find("no view 'house.kitchen' in scene 'Town'; it has no views"), std::string::npos) << err_.str();

  err_.str("");
  // Run is tied to the test content, while this half needs the scene with views from the game's
  // own content, so the options are parsed and passed on by hand, data folder included.
  app::Options options;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--headless", "--scene", "MainScene", "--view", "house.attic", "--frames", "1",
                                 "--data-dir", (dir_ / "data").string()},
                                options, error))
      << error;
  EXPECT_EQ(app::RunHeadless(options, GAME_SOURCE_CONTENT_DIR, "game", out_, err_), 2);
  const std::string text = err_.str();
  // Only the start of the list is matched as a whole; later views are looked for by name, so
  // adding or reordering views among them does not break the test.
  EXPECT_NE(text.find("no view 'house.attic' in scene 'MainScene'; its views: house.outside, house.kitchen, "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("station.cells"), std::string::npos) << text;
  EXPECT_NE(text.find("bank.street"), std::string::npos) << text;
}

TEST_F(RunnerTest, BadInputLineStopsBeforeRunning) {
  // The first line is valid, so the 2 in the expected message shows that lines are counted from 1
  // and that a good line does not let the run begin.
  std::string input = Write("moves.txt", "0.5 press Jump\n1 fly\n");
  EXPECT_EQ(Run({"--headless", "--scene", "Town", "--input", input}), 2);
  EXPECT_NE(err_.str().find("moves.txt:2: unknown event 'fly'"), std::string::npos) << err_.str();
}

// An input file that is no regular file of sane size stops the run before it starts, saying
// what it is, and never blocks on a FIFO or reads an endless device.
TEST_F(RunnerTest, InputThatIsNoSaneFileStopsBeforeRunning) {
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // rather than fail it.
  const std::string fifo = (dir_ / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = (dir_ / "zero.txt").string();
  // The expected message names a character device, so the link has to be followed and its target
  // judged.
  fs::create_symlink("/dev/zero", zero);
  const std::string large = Write("large.txt", "0.5 press Jump\n");
  // Growing the file to 16777217 bytes puts it one byte over the limit, without writing that much
  // text.
  fs::resize_file(large, platform::kMaxReadFileBytes + 1);
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {dir_.string(), "a folder, not a regular file"},
      {fifo, "a FIFO, not a regular file"},
      {zero, "a character device, not a regular file"},
      {large, "larger than the limit of 16777216 bytes"},
      {(dir_ / std::string(300, 'n')).string(), "File name too long"},
  };
  for (const auto& c : cases) {
    err_.str("");
    EXPECT_EQ(Run({"--headless", "--scene", "Town", "--input", c.path}), 2) << c.path;
    // The whole text is compared, so a second message or a different wording fails too.
    EXPECT_EQ(err_.str(), "cannot read the input file '" + c.path + "': " + c.problem + "\n");
  }
}

// The monkey's taps land on what is shown (the one button of the menu is pressed), it feeds
// exactly the events asked and ends, and a seed plays the same run again.
TEST_F(RunnerTest, MonkeyPressesShownButtonsFeedsItsEventsAndReplaysFromItsSeed) {
  auto run = [this](const std::string& seed) {
    out_.str("");
    // Settings saved by the previous run could change the next one, so the replay has to start
    // from an empty data folder.
    fs::remove_all(dir_ / "data");
    const int status = Run({"--headless", "--scene", "Clicks", "--monkey", "400", "--seed", seed});
    EXPECT_EQ(status, 0) << err_.str() << out_.str();
    return out_.str();
  };
  const std::string first = run("3");
  EXPECT_NE(first.find("] Said hello\n"), std::string::npos) << first;
  EXPECT_NE(first.find("monkey: 400 events in "), std::string::npos) << first;
  EXPECT_NE(first.find(" s of run time (seed 3)\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("error"), std::string::npos) << first;
  // The whole output is compared, time stamps included, so anything taken from the real clock
  // would break the replay.
  EXPECT_EQ(run("3"), first);
  EXPECT_NE(run("4"), first);
}

// A screen with nothing to press, where the back key leads nowhere either, fails the run
// after half a minute with an error line saying what was shown, and exit status 4.
TEST_F(RunnerTest, MonkeyReportsAScreenWithNoButtonAndNoWayBack) {
  // The event count is set far beyond what the run reaches before it gets stuck, so the run ends
  // for that reason and not because its events ran out.
  EXPECT_EQ(Run({"--headless", "--scene", "Town", "--monkey", "100000"}), 4) << err_.str();
  const std::string out = out_.str();
  EXPECT_NE(out.find("] error: monkey: stuck: no button to press for 30.0"), std::string::npos) << out;
  EXPECT_NE(out.find(" s though the back key was pressed (scene Town, showing no text)\n"), std::string::npos) << out;
  EXPECT_NE(out.find(", stuck in scene Town, showing no text\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("monkey: 100000 events"), std::string::npos) << out;
}

TEST_F(RunnerTest, LevelOptionIsStoredBeforeStarting) {
  EXPECT_EQ(Run({"--headless", "--scene", "Town", "--level", "7", "--frames", "1"}), 0) << err_.str();
  platform::PosixFileSystem fileSystem;
  // A second store opened on the same folder reads the level back, which shows that the value
  // reached the disk and not just the runner's memory.
  platform::SettingsStore store((dir_ / "data").string(), fileSystem);
  EXPECT_EQ(store.GetInt("Level"), 7);
}

TEST_F(RunnerTest, ContentCheckReportsEveryErrorOfEveryScene) {
  Write("content/scenes/Good.toml", "[[node]]\nid = \"a\"\n");
  Write("content/scenes/Bad.toml", "[[node]]\nid = \"a\"\n[node.Nope]\n[[node]]\nid = \"b\"\nparent = \"c\"\n");
  Write("content/scenes/Worse.toml", "[[node]\n");
  std::ostringstream out, err;
  EXPECT_EQ(app::CheckContent((dir_ / "content").string(), out, err), 1);
  EXPECT_NE(err.str().find("scenes/Bad.toml:3:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("] error: scenes/Worse.toml:1:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("scenes/Bad.toml:6:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("scenes/Worse.toml:1:"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("Good: ok"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("3 scene(s) checked, 3 error(s)"), std::string::npos) << out.str();
  std::ostringstream out2, err2;
  EXPECT_EQ(app::CheckContent(kContent, out2, err2), 0) << err2.str();
}

// A scene file left empty, or with nothing but comments, loads as a blank screen with no
// way on: the content check names it.
TEST_F(RunnerTest, ContentCheckFindsAnEmptySceneFile) {
  Write("content/scenes/Good.toml", "[[node]]\nid = \"a\"\n");
  Write("content/scenes/Empty.toml", "");
  Write("content/scenes/Comments.toml", "# the town, one day\n");
  std::ostringstream out, err;
  EXPECT_EQ(app::CheckContent((dir_ / "content").string(), out, err), 1);
  EXPECT_NE(err.str().find("] error: scenes/Empty.toml:1:1: scene 'Empty' makes no object"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("] error: scenes/Comments.toml:1:1: scene 'Comments' makes no object"), std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("3 scene(s) checked, 2 error(s)"), std::string::npos) << out.str();
}

// A fault in the asset list is reported once, with the first scene; the scenes after it
// still fail on it, each with one line that points back rather than the whole list again.
TEST_F(RunnerTest, ContentCheckReportsEachAssetErrorOnce) {
  Write("content/assets.toml", "[clips]\nbeep = { length = nan }\nboop = { lenght = 1.0 }\n");
  for (const char* name : {"A", "B", "C"}) Write("content/scenes/" + std::string(name) + ".toml", "[[node]]\nid = \"a\"\n");
  std::ostringstream out, err;
  EXPECT_EQ(app::CheckContent((dir_ / "content").string(), out, err), 1);
  const std::string text = err.str();
  auto count = [&text](const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, and ends when find returns npos.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("assets.toml:2:19: a number must be finite"), 1u) << text;
  EXPECT_EQ(count("assets.toml:3:10: unknown key 'lenght' of asset 'boop'"), 1u) << text;
  // The first scene lists both faults and the other two get one pointing line each, so the total
  // below is 2 + 1 + 1 = 4.
  EXPECT_EQ(count("the asset list has 2 error(s), listed with the first scene loaded"), 2u) << text;
  EXPECT_NE(out.str().find("3 scene(s) checked, 4 error(s)"), std::string::npos) << out.str();
}

}  // namespace
