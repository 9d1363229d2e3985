// One mistake at a time in a copy of the game's real scene files: the content check fails,
// and names the file, the line of the mistake and what is wrong, so a designer can go
// straight to it. The copy of the shipped content passes unchanged (the control case).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// The written text is looked up byte for byte, and the message only has to appear somewhere in a
// reported line, so wording around it may change freely.
struct BrokenCase {
  const char* name;
  const char* file;     // under content/
  const char* written;  // text of the shipped file (found exactly once)...
  const char* mistake;  // ...replaced by this
  const char* message;  // what the check says
  // GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
  // struct's raw bytes.
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

// No written text or mistake spans a line break, so a replacement never shifts the line number
// worked out beforehand.
const BrokenCase kCases[] = {
    {"UnknownComponent", "scenes/LevelSelector.toml", "[node.CLManager]", "[node.CLManagr]",
     "unknown component 'CLManagr'"},
    {"UnknownField", "scenes/Loading.toml", "sceneToLoad = \"MainScene\"", "sceneToLaod = \"MainScene\"",
     "LoadingScript has no field 'sceneToLaod'"},
    {"BadReference", "scenes/MainScene.toml", "Player = \"@player\"", "Player = \"@playr\"",
     "no object with id 'playr'"},
    {"BadType", "scenes/MainScene.toml", "SirenValue = 0", "SirenValue = \"off\"", "expected an integer"},
    {"UnknownOperation", "mainscene/ui.toml", "op = \"Pause\"", "op = \"Pasue\"", "unknown operation 'Pasue'"},
    {"UnknownSprite", "scenes/Loading.toml", "sprite = \"loadingPicture\"", "sprite = \"loadingPictur\"",
     "no sprite named 'loadingPictur'"},
    {"UnknownScene", "scenes/Loading.toml", "sceneToLoad = \"MainScene\"", "sceneToLoad = \"MainScen\"",
     "no scene named 'MainScen'"},
    {"PositionNotANumber", "mainscene/levels/level06.toml", "position = [66.0, 3.0, 45.0]",
     "position = [66.0, nan, 45.0]", "a number must be finite"},
    {"SizeNotFinite", "scenes/Loading.toml", "sizeDelta = [600.0, 60.0]", "sizeDelta = [600.0, inf]",
     "a number must be finite"},
    {"ClipLengthNotFinite", "assets/class_and_football.toml", "class_punch = { length = 0.4 }",
     "class_punch = { length = inf }", "a number must be finite"},
};

class BrokenScenes : public ::testing::TestWithParam<BrokenCase> {
 protected:
  // Process id and case name keep tests running side by side out of each other's copy. Removing
  // the directory first clears leftovers from a run that ended before its destructor and had the
  // same id.
  BrokenScenes() {
    root_ = fs::temp_directory_path() / ("broken-scenes-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(GAME_SOURCE_CONTENT_DIR, root_ / "content", fs::copy_options::recursive);
  }
  // Runs after a failed ASSERT too, since that only returns from the test body.
  ~BrokenScenes() override { fs::remove_all(root_); }

  // Binary mode keeps line endings as they are, so the file written back differs only in the
  // mistake. A file that can't be opened gives an empty string, which the test's first ASSERT then
  // reports.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_P(BrokenScenes, CheckNamesTheFileTheLineAndTheMistake) {
  const BrokenCase& c = GetParam();
  const fs::path file = root_ / "content" / c.file;
  std::string text = Read(file);
  const size_t at = text.find(c.written);
  ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.written;
  ASSERT_EQ(text.find(c.written, at + 1), std::string::npos) << c.written << " is not unique in " << c.file;
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));

  {
    // The untouched copy must pass first; otherwise the later failure might not come from the
    // mistake.
    std::ostringstream out, err;
    ASSERT_EQ(app::CheckContent((root_ / "content").string(), out, err), 0) << err.str();
  }
  text.replace(at, std::string(c.written).size(), c.mistake);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // check reads it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

  std::ostringstream out, err;
  EXPECT_EQ(app::CheckContent((root_ / "content").string(), out, err), 1);
  const std::string place = std::string(c.file) + ":" + std::to_string(line) + ":";
  bool found = false;
  std::istringstream lines(err.str());
  for (std::string reported; std::getline(lines, reported);) {
    // Place and message must share one reported line; further reports are allowed.
    if (reported.find(place) != std::string::npos && reported.find(c.message) != std::string::npos) found = true;
  }
  EXPECT_TRUE(found) << "wanted " << place << " ... " << c.message << "\ngot:\n" << err.str();
}

INSTANTIATE_TEST_SUITE_P(ShippedContent, BrokenScenes, ::testing::ValuesIn(kCases), testing_support::CaseName{});

}  // namespace
