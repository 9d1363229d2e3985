// The asset list's sprites: a sprite may name one of the game's own pictures; a name the game
// does not draw, or a picture that is no name, is a content error at its place in the file,
// reported with every scene load (and so by --check-content), and the sprite stays a colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using platform::PictureKind;

namespace {

struct SpriteCase {
  const char* name;
  const char* line;          // one line of the [sprites] table, on line 2 of assets.toml
  PictureKind picture;       // of the sprite "s", when it loads
  const char* error;         // part of the error message; "" for none
  int column;                // of the error
};

const SpriteCase kSpriteCases[] = {
    {"ColourOnly", "s = { color = [0.1, 0.2, 0.3, 1.0] }", PictureKind::None, "", 0},
    {"Coin", "s = { color = [1.0, 0.8, 0.1, 1.0], picture = \"coin\" }", PictureKind::Coin, "", 0},
    {"PictureWithoutColour", "s = { picture = \"padlock\" }", PictureKind::Padlock, "", 0},
    {"TitlePicture", "s = { picture = \"townTitle\" }", PictureKind::TownTitle, "", 0},
    {"UnknownPicture", "s = { picture = \"padlok\" }", PictureKind::None,
     "sprite 's' names no picture 'padlok' (coin, padlock, townTitle", 7},
    {"NameIsCaseSensitive", "s = { picture = \"Coin\" }", PictureKind::None, "names no picture 'Coin'", 7},
    {"EmptyName", "s = { picture = \"\" }", PictureKind::None, "names no picture ''", 7},
    {"NotAName", "s = { picture = 3 }", PictureKind::None, "the picture of sprite 's' is a name in quotes", 7},
    {"MisspeltKey", "s = { pictur = \"coin\" }", PictureKind::None, "unknown key 'pictur' of asset 's'", 7},
};

class AssetListTest : public ::testing::TestWithParam<SpriteCase> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / ("assets-" + std::string(GetParam().name));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "assets.toml") << "[sprites]\n" << GetParam().line << "\n";
    std::ofstream(dir_ / "scenes" / "Empty.toml") << "[[node]]\nid = \"a\"\n";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path dir_;
  testing_support::TestWorld world_;
};

TEST_P(AssetListTest, ASpriteNamesAPictureTheGameDraws) {
  const SpriteCase& c = GetParam();
  platform::SceneLibrary library(*world_, dir_.string());
  ASSERT_TRUE(library.assets().HasSprite("s"));
  EXPECT_EQ(library.assets().sprites.at("s").picture, c.picture);
  platform::StagedScene staged;
  const std::vector<platform::ContentError> errors = library.LoadNow("Empty", staged);
  if (*c.error == '\0') {
    for (const platform::ContentError& e : errors) ADD_FAILURE() << e.Text();
    return;
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find(c.error), std::string::npos) << errors[0].Text();
  EXPECT_EQ(errors[0].place.file, "assets.toml");
  EXPECT_EQ(errors[0].place.line, 2);
  EXPECT_EQ(errors[0].place.column, c.column) << errors[0].Text();
}

INSTANTIATE_TEST_SUITE_P(Sprites, AssetListTest, ::testing::ValuesIn(kSpriteCases),
                         [](const ::testing::TestParamInfo<SpriteCase>& p) { return std::string(p.param.name); });

// A name read back as another picture would draw the wrong one.
TEST(PictureNamesTest, EachNameReadsAsItsOwnPicture) {
  const std::vector<std::string_view>& names = platform::PictureNames();
  std::set<PictureKind> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    std::optional<PictureKind> kind = platform::PictureByName(names[i]);
    ASSERT_TRUE(kind.has_value()) << names[i];
    EXPECT_NE(*kind, PictureKind::None) << names[i];
    EXPECT_TRUE(seen.insert(*kind).second) << names[i] << " reads as a picture already named";
  }
  EXPECT_EQ(platform::PictureByName("coin"), PictureKind::Coin);
  EXPECT_EQ(platform::PictureByName("padlock"), PictureKind::Padlock);
  EXPECT_FALSE(platform::PictureByName("none").has_value());
}

}  // namespace
