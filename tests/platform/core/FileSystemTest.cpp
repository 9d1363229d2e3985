// Reading files named from outside: only a regular file of at most the size asked is read,
// whatever else the path names (a folder, a FIFO, an endless device, a link to one, a name
// past the file system's limits) is a failure that says what it is, and nothing throws or
// blocks.
#include "platform/core/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

using platform::ListFolder;
using platform::PathExists;
using platform::ReadRegularFile;
using testing_support::TempFolder;

namespace fs = std::filesystem;

namespace {

// A name longer than any one part of a path may be (NAME_MAX is 255 on Linux).
const std::string kLongName(300, 'n');
// A path longer than any path may be (PATH_MAX is 4096), of parts each short enough.
std::string LongPath(const fs::path& under) {
  std::string path = under.string();
  while (path.size() < 5000) path += "/" + std::string(100, 'p');
  return path;
}

struct ReadCase {
  const char* name;
  // Makes what is read in `dir` and returns its path.
  std::function<std::string(const TempFolder& dir)> make;
  size_t maxBytes;
  std::string contents;  // what is read when it can be
  const char* problem;   // what is said when it cannot; nullptr when it can
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

std::string Link(const TempFolder& dir, const fs::path& to) {
  fs::path link = dir.path() / "link";
  fs::create_symlink(to, link);
  return link.string();
}

const ReadCase kReadCases[] = {
    {"RegularFile", [](const TempFolder& d) { return d.Write("a.txt", "hello\nworld\n"); }, 100, "hello\nworld\n", nullptr},
    {"EmptyFile", [](const TempFolder& d) { return d.Write("a.txt", ""); }, 100, "", nullptr},
    {"AtTheLimit", [](const TempFolder& d) { return d.Write("a.txt", "0123456789"); }, 10, "0123456789", nullptr},
    {"PastTheLimit", [](const TempFolder& d) { return d.Write("a.txt", "0123456789!"); }, 10, "",
     "larger than the limit of 10 bytes"},
    {"LargerThanOneRead", [](const TempFolder& d) { return d.Write("a.txt", std::string(100000, 'x')); }, 100000,
     std::string(100000, 'x'), nullptr},
    {"LinkToAFile", [](const TempFolder& d) { return Link(d, d.Write("a.txt", "linked")); }, 100, "linked", nullptr},
    {"Folder", [](const TempFolder& d) { return d.path().string(); }, 100, "", "a folder, not a regular file"},
    {"LinkToAFolder", [](const TempFolder& d) { return Link(d, d.path()); }, 100, "",
     "a folder, not a regular file"},
    {"Fifo",
     [](const TempFolder& d) {
       const std::string path = (d.path() / "fifo").string();
       EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
       return path;
     },
     100, "", "a FIFO, not a regular file"},
    {"NullDevice", [](const TempFolder&) { return std::string("/dev/null"); }, 100, "",
     "a character device, not a regular file"},
    {"LinkToAnEndlessDevice", [](const TempFolder& d) { return Link(d, "/dev/zero"); }, 100, "",
     "a character device, not a regular file"},
    {"Missing", [](const TempFolder& d) { return (d.path() / "none.txt").string(); }, 100, "",
     "No such file or directory"},
    {"DanglingLink", [](const TempFolder& d) { return Link(d, d.path() / "none.txt"); }, 100, "",
     "No such file or directory"},
    {"NameTooLong", [](const TempFolder& d) { return (d.path() / kLongName).string(); }, 100, "",
     "File name too long"},
    {"PathTooLong", [](const TempFolder& d) { return LongPath(d.path()); }, 100, "", "File name too long"},
    {"EmptyPath", [](const TempFolder&) { return std::string(); }, 100, "", "No such file or directory"},
    // Read up to the NUL, the name would be that of the file before it.
    {"NulInTheName", [](const TempFolder& d) { return d.Write("a.txt", "other") + std::string(1, '\0') + "b"; }, 100,
     "", "the name holds a NUL byte"},
};

class ReadRegularFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRegularFileTest, ReadsOnlyARegularFileOfAtMostTheSizeAsked) {
  const ReadCase& c = GetParam();
  TempFolder dir("read-regular-file");
  const std::string path = c.make(dir);
  std::string contents = "left from before";
  std::optional<std::string> problem = ReadRegularFile(path, c.maxBytes, contents);
  if (c.problem == nullptr) {
    EXPECT_FALSE(problem) << *problem;
    EXPECT_EQ(contents, c.contents);
  } else {
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, c.problem);
    EXPECT_EQ(contents, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadRegularFileTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PathExistsTest, SaysFalseForWhatCannotBeThereInsteadOfFailing) {
  TempFolder dir("path-exists");
  const std::string file = dir.Write("a.txt", "x");
  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathExists(dir.path().string()));
  EXPECT_FALSE(PathExists((dir.path() / "none.txt").string()));
  EXPECT_FALSE(PathExists((dir.path() / kLongName).string()));
  EXPECT_FALSE(PathExists(LongPath(dir.path())));
  EXPECT_FALSE(PathExists(file + "/below-a-file"));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists(file + std::string(1, '\0') + "b"));
}

TEST(ListFolderTest, ListsTheNamesSortedOrSaysWhyNot) {
  TempFolder dir("list-folder");
  for (const char* name : {"b.toml", "a.toml", "c/d.toml", ".hidden"}) dir.Write(name, "");
  std::vector<std::string> names;
  EXPECT_FALSE(ListFolder(dir.path().string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.toml", "b.toml", "c"}));

  const struct {
    std::string dir;
    const char* problem;
  } cases[] = {
      {(dir.path() / "none").string(), "No such file or directory"},
      {(dir.path() / "a.toml").string(), "Not a directory"},
      {(dir.path() / kLongName).string(), "File name too long"},
      {LongPath(dir.path()), "File name too long"},
      {dir.path().string() + std::string(1, '\0') + "c", "the name holds a NUL byte"},
  };
  for (const auto& c : cases) {
    names = {"left from before"};
    std::optional<std::string> problem = ListFolder(c.dir, names);
    ASSERT_TRUE(problem) << c.dir.substr(0, 200);
    EXPECT_EQ(*problem, c.problem);
    EXPECT_TRUE(names.empty());
  }
}

}  // namespace
