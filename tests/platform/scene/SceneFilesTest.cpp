// The files of a scene load: a scene, include or asset list that is not a regular file of
// sane size, or whose name is past the file system's limits, is a content error naming the
// file and the place that named it; nothing throws, blocks or reads without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/FileSystem.h"
#include "platform/scene/SceneLoader.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using platform::ContentError;
using platform::SceneLibrary;
using platform::StagedScene;
using testing_support::TempFolder;

namespace fs = std::filesystem;

namespace {

const std::string kLongName(300, 'n');  // past NAME_MAX (255)

// Parts of a path, each short enough, together past PATH_MAX (4096).
std::string LongRelativePath() {
  std::string path;
  while (path.size() < 5000) path += std::string(100, 'p') + "/";
  return path + "x.toml";
}

void MakeFifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

struct FileCase {
  const char* name;
  std::function<void(const TempFolder& content)> make;  // what is in the content folder
  std::string scene;                                     // the scene loaded
  std::string file;                                      // where the error is placed (its end)
  int line;                                              // of that place
  std::string message;                                   // part of the error's text
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

const FileCase kFileCases[] = {
    {"SceneNamePastTheNameLimit", [](const TempFolder&) {}, kLongName, "scenes/" + kLongName + ".toml", 0,
     "no scene named '" + kLongName + "'"},
    {"SceneIsAFolder", [](const TempFolder& c) { fs::create_directories(c.path() / "scenes" / "S.toml"); }, "S",
     "scenes/S.toml", 0, "cannot read 'scenes/S.toml': a folder, not a regular file"},
    {"SceneIsAFifo", [](const TempFolder& c) { MakeFifo(c.path() / "scenes" / "S.toml"); }, "S", "scenes/S.toml", 0,
     "cannot read 'scenes/S.toml': a FIFO, not a regular file"},
    {"SceneLinksToAnEndlessDevice",
     [](const TempFolder& c) { fs::create_symlink("/dev/zero", c.path() / "scenes" / "S.toml"); }, "S",
     "dev/zero", 0, "a character device, not a regular file"},  // a scene is named by the file it links to
    {"SceneTooLarge",
     [](const TempFolder& c) {
       // Sparse: no disk used. A content file has a lower limit than other reads.
       fs::resize_file(c.Write("scenes/S.toml", "#"), platform::ContentLimits{}.fileBytes + 1);
     },
     "S", "scenes/S.toml", 0, "larger than the limit of 1048576 bytes"},
    {"IncludeIsAFolder",
     [](const TempFolder& c) {
       c.Write("scenes/S.toml", "include = [\"../parts\"]\n");
       fs::create_directories(c.path() / "parts");
     },
     "S", "scenes/S.toml", 1, "cannot read 'parts': a folder, not a regular file"},
    {"IncludeIsAFifo",
     [](const TempFolder& c) {
       c.Write("scenes/S.toml", "\ninclude = \"../parts/f.toml\"\n");
       MakeFifo(c.path() / "parts" / "f.toml");
     },
     "S", "scenes/S.toml", 2, "cannot read 'parts/f.toml': a FIFO, not a regular file"},
    {"IncludeNamePastTheNameLimit",
     [](const TempFolder& c) { c.Write("scenes/S.toml", "include = [\"" + kLongName + ".toml\"]\n"); }, "S",
     "scenes/S.toml", 1, "File name too long"},
    {"IncludePathPastThePathLimit",
     [](const TempFolder& c) { c.Write("scenes/S.toml", "include = [\"" + LongRelativePath() + "\"]\n"); }, "S",
     "scenes/S.toml", 1, "File name too long"},
    {"IncludeNameHoldsANul",
     [](const TempFolder& c) {
       c.Write("scenes/S.toml", "include = [\"../parts/a.toml\\u0000.more\"]\n");
       c.Write("parts/a.toml", "[[node]]\nid = \"a\"\n");  // what the name reads as up to the NUL
     },
     "S", "scenes/S.toml", 1, "the name holds a NUL byte"},
    {"AssetListIsAFolder", [](const TempFolder& c) {
       fs::create_directories(c.path() / "assets.toml");
       c.Write("scenes/S.toml", "");
     },
     "S", "assets.toml", 0, "cannot read the asset list: a folder, not a regular file"},
    {"AssetListIsAFifo", [](const TempFolder& c) {
       MakeFifo(c.path() / "assets" / "more.toml");
       c.Write("scenes/S.toml", "");
     },
     "S", "assets/more.toml", 0, "cannot read the asset list: a FIFO, not a regular file"},
};

class SceneFilesTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(SceneFilesTest, WhatIsNoSaneFileIsAContentErrorAtItsPlace) {
  const FileCase& c = GetParam();
  TempFolder content("scene-files");
  fs::create_directories(content.path() / "scenes");
  c.make(content);
  testing_support::TestWorld world;
  SceneLibrary library(*world, content.path().string());
  StagedScene staged;
  const std::vector<ContentError> errors = library.LoadNow(c.scene, staged);
  std::string all;
  for (const ContentError& e : errors) all += e.Text().substr(0, 300) + "\n";
  ASSERT_EQ(errors.size(), 1u) << all;
  const std::string& file = errors[0].place.file;
  EXPECT_TRUE(file.size() >= c.file.size() && file.compare(file.size() - c.file.size(), c.file.size(), c.file) == 0)
      << file;
  EXPECT_EQ(errors[0].place.line, c.line);
  EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(Files, SceneFilesTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A content folder named past the limits holds no scene; asking for one is an error.
TEST(SceneFilesTest, AContentFolderPastThePathLimitHoldsNoScene) {
  TempFolder dir("scene-files");
  testing_support::TestWorld world;
  SceneLibrary library(*world, (dir.path() / LongRelativePath()).string());
  EXPECT_TRUE(library.SceneNames().empty());
  StagedScene staged;
  const std::vector<ContentError> errors = library.LoadNow("MainMenu", staged);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "no scene named 'MainMenu'");
}

}  // namespace
