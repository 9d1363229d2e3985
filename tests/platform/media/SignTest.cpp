// Signs read from content: the words and the board's size are checked where the content
// gives them (one error at the field's own line and column), and a good sign keeps what the
// content says for the front end to draw.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/Sign.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

// A content folder holding one scene, scenes/Test.toml, with a sign whose fields are `fields`
// (from line 4 of the file on).
class SignScene {
 public:
  explicit SignScene(const std::string& fields) {
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("sign_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes" / "Test.toml") << "[[node]]\nid = \"board\"\n[node.Sign]\n" << fields;
  }
  ~SignScene() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

struct BadSign {
  std::string name;
  std::string fields;
  int line, column;  // a whole value is placed at its key, a list item at itself
  std::string says;  // a part of the message that tells what is wrong
};

class SignErrorTest : public ::testing::TestWithParam<BadSign> {};

TEST_P(SignErrorTest, IsRefusedAtTheFieldsPlace) {
  const BadSign& c = GetParam();
  SignScene content(c.fields);
  TestWorld w;
  SceneLibrary library(*w, content.dir());
  StagedScene staged;
  std::vector<ContentError> errors = library.LoadNow("Test", staged);
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].Text());
  EXPECT_EQ(errors[0].place.file, "scenes/Test.toml");
  EXPECT_EQ(errors[0].place.line, c.line) << errors[0].Text();
  EXPECT_EQ(errors[0].place.column, c.column) << errors[0].Text();
  EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignErrorTest,
    ::testing::Values(
        BadSign{"EmptyWords", "text = \"\"\n", 4, 1, "needs some words"},
        BadSign{"WordsNotAString", "text = 42\n", 4, 1, "as a string"},
        BadSign{"TwoLines", "text = \"BANK\\nOPEN\"\n", 4, 1, "one line"},
        BadSign{"TooLong", "text = \"THE TOWN'S OWN POLICE STATION\"\n", 4, 1, "at most 24"},
        BadSign{"CharacterTheFontLacks", "text = \"CAF\u2615\"\n", 4, 1, "U+2615"},
        BadSign{"ZeroWidth", "text = \"MALL\"\nsize = [0.0, 1.0]\n", 5, 9, "above 0"},
        BadSign{"NegativeHeight", "text = \"MALL\"\nsize = [4.0, -1.0]\n", 5, 14, "above 0"},
        BadSign{"OneNumberSize", "text = \"MALL\"\nsize = [4.0]\n", 5, 1, "[width, height]"},
        BadSign{"SizeNotAList", "text = \"MALL\"\nsize = 4.0\n", 5, 1, "[width, height]"}),
    testing_support::CaseName());

TEST(SignTest, KeepsWhatTheContentSays) {
  SignScene content(
      "text = \"CAF\u00c9 & BAR 24\"\nsize = [6.5, 1.5]\ntextColor = [1.0, 0.9, 0.4]\nbackColor = [0.1, 0.3, 0.2, 0.0]\n");
  TestWorld w;
  SceneLibrary library(*w, content.dir());
  StagedScene staged;
  std::vector<ContentError> errors = library.LoadNow("Test", staged);
  ASSERT_TRUE(errors.empty()) << errors[0].Text();
  ASSERT_EQ(staged.objects.size(), 1u);
  const Sign* sign = staged.objects[0]->GetComponent<Sign>();
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->text.text, "CAF\u00c9 & BAR 24");
  EXPECT_EQ(sign->size, (SignSize{6.5f, 1.5f}));
  EXPECT_EQ(sign->textColor, (Color{1.0f, 0.9f, 0.4f, 1.0f}));
  EXPECT_EQ(sign->backColor.a, 0.0f);
}

// Latin-1 letters are in the font; the count is of characters, not bytes.
TEST(SignTest, CountsCharactersNotBytes) {
  EXPECT_EQ(SignTextProblem(std::string(24, 'A')), "");
  EXPECT_NE(SignTextProblem(std::string(25, 'A')), "");
  std::string accented;
  for (int i = 0; i < 24; ++i) accented += "\u00c9";
  EXPECT_EQ(SignTextProblem(accented), "");
}

}  // namespace
