// The material library: entries read from the asset files with every key, a bad entry
// reported at its place in the library, a scene naming no material of the library refused
// at the field's place, and the shipped library covering every surface the town needs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/Mesh.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

// A content folder of its own: assets/materials.toml holds `library`, scenes/Test.toml `scene`.
class MaterialContent {
 public:
  // Lays out a throwaway content folder. The library tests query assets() straight after building
  // a SceneLibrary, before any load, so the files have to be on disk first: declare the
  // MaterialContent ahead of the library that reads it. A non-empty `more` adds a second asset
  // list next to the first.
  MaterialContent(const std::string& library, const std::string& scene, const std::string& more = "") {
    static int counter = 0;
    // The process id keeps test binaries running at the same time apart, and the counter keeps
    // folders within one process apart, so no test reads another's files.
    dir_ = fs::temp_directory_path() / ("material_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::create_directories(dir_ / "assets");
    fs::create_directories(dir_ / "scenes");
    Write("assets/materials.toml", library);
    if (!more.empty()) Write("assets/more.toml", more);
    Write("scenes/Test.toml", scene);
  }
  ~MaterialContent() {
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }

 private:
  // The temporary stream is flushed and closed at the end of the statement, so the text is
  // complete on disk when this returns. An ofstream creates no folders and fails silently, hence
  // the create_directories calls before the first Write.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  fs::path dir_;
};

// Names "brick", so a library used with it must list that entry or the scene adds an error of its
// own.
const char* kMeshScene = "[[node]]\nid = \"wall\"\n[node.MeshRenderer]\nmaterial = \"brick\"\n";

TEST(MaterialLibraryTest, ReadsEveryKeyAndDefaults) {
  MaterialContent content(
      "[materials]\n"
      "brick = { pattern = \"brick\", color = [0.7, 0.3, 0.2], lineColor = [0.9, 0.9, 0.8, 1.0], tile = 1.2 }\n"
      "steel = { pattern = \"metal\" }\n",
      kMeshScene);
  TestWorld w;
  SceneLibrary library(*w, content.dir());
  const MaterialInfo* brick = library.assets().FindMaterial("brick");
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->pattern, MaterialPattern::Brick);
  // The file gives three numbers here; the missing alpha reads as 1. The lineColor below spells
  // out all four.
  EXPECT_EQ(brick->color, (Color{0.7f, 0.3f, 0.2f, 1.0f}));
  EXPECT_EQ(brick->lineColor, (Color{0.9f, 0.9f, 0.8f, 1.0f}));
  EXPECT_FLOAT_EQ(brick->tile, 1.2f);
  const MaterialInfo* steel = library.assets().FindMaterial("steel");
  ASSERT_NE(steel, nullptr);
  EXPECT_EQ(steel->pattern, MaterialPattern::Metal);
  // Compared with a default-constructed MaterialInfo rather than a number, so changing the default
  // does not break the test.
  EXPECT_FLOAT_EQ(steel->tile, MaterialInfo{}.tile) << "a key left out keeps its default";
  EXPECT_EQ(library.assets().FindMaterial("wood"), nullptr);

  StagedScene staged;
  std::vector<ContentError> errors = library.LoadNow("Test", staged);
  for (const ContentError& e : errors) ADD_FAILURE() << e.Text();
  // The load only stages the scene; its objects can be found in the world once the staged scene
  // has replaced the current one.
  w->ReplaceScene(std::move(staged));
  auto* mesh = w->FindById("wall")->GetComponent<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->material.name, "brick");
}

// One faulty library or scene and the single place its error must name. Lines and columns count
// from 1.
struct LibraryErrorCase {
  const char* name;
  const char* library;
  const char* scene;
  const char* file;     // where the error is reported
  const char* message;  // part of the message
  int line;
  int column;
};

class MaterialErrorTest : public ::testing::TestWithParam<LibraryErrorCase> {};

TEST_P(MaterialErrorTest, ReportsThePlaceAndWhatIsWrong) {
  const LibraryErrorCase& c = GetParam();
  // Only the ListedTwice case needs a second asset list, and it is picked by its name: renaming
  // that case means changing this comparison too.
  MaterialContent content(c.library, c.scene, std::string(c.name) == "ListedTwice" ? "[materials]\nbrick = { pattern = \"plain\" }\n" : "");
  TestWorld w;
  SceneLibrary library(*w, content.dir());
  StagedScene staged;
  std::vector<ContentError> errors = library.LoadNow("Test", staged);
  std::string all;
  bool found = false;
  for (const ContentError& e : errors) {
    all += e.Text() + "\n";
    // Other errors are tolerated, but each one that contains the expected text must be at the
    // expected place. All texts are gathered in `all` for the failure message.
    if (e.message.find(c.message) == std::string::npos) continue;
    found = true;
    EXPECT_EQ(e.place.file, c.file) << e.Text();
    EXPECT_EQ(e.place.line, c.line) << e.Text();
    EXPECT_EQ(e.place.column, c.column) << e.Text();
  }
  EXPECT_TRUE(found) << c.name << ": expected '" << c.message << "' in\n" << all;
}

const char* kGood = "[materials]\nbrick = { pattern = \"brick\" }\n";

// Columns point at the key at fault, not its value. In `brick = { pattern = "brick", tile = 0.0 }`
// the entry starts at column 1, `pattern` at 11 and `tile` at 30. An error about the entry as a
// whole, such as a missing pattern, is placed at column 1. ListedTwice is reported at the second
// listing, in more.toml.
const LibraryErrorCase kErrorCases[] = {
    {"UnknownMaterialInScene", kGood, "[[node]]\nid = \"wall\"\n[node.MeshRenderer]\nmaterial = \"brik\"\n",
     "scenes/Test.toml", "no material named 'brik'", 4, 1},
    {"MaterialNotAName", kGood, "[[node]]\nid = \"wall\"\n[node.MeshRenderer]\nmaterial = 3\n", "scenes/Test.toml",
     "expected a material name", 4, 1},
    {"UnknownPattern", "[materials]\nbrick = { pattern = \"bricks\" }\n", kMeshScene, "assets/materials.toml",
     "unknown pattern 'bricks'", 2, 11},
    {"NoPattern", "[materials]\nbrick = { color = [1.0, 0.0, 0.0] }\n", kMeshScene, "assets/materials.toml",
     "names no pattern", 2, 1},
    {"UnknownKey", "[materials]\nbrick = { pattern = \"brick\", colour = [1.0, 0.0, 0.0] }\n", kMeshScene,
     "assets/materials.toml", "unknown key 'colour' of material 'brick'", 2, 30},
    {"TileOutOfRange", "[materials]\nbrick = { pattern = \"brick\", tile = 0.0 }\n", kMeshScene, "assets/materials.toml",
     "tile is the metres one repeat covers", 2, 30},
    {"BadColour", "[materials]\nbrick = { pattern = \"brick\", lineColor = \"white\" }\n", kMeshScene,
     "assets/materials.toml", "a colour [r, g, b]", 2, 30},
    {"PatternNotAString", "[materials]\nbrick = { pattern = 2 }\n", kMeshScene, "assets/materials.toml",
     "expected a string", 2, 11},
    {"EntryNotATable", "[materials]\nbrick = \"brick\"\n", kMeshScene, "assets/materials.toml", "asset 'brick' is a table",
     2, 1},
    {"ListedTwice", kGood, kMeshScene, "assets/more.toml", "asset 'brick' is listed twice", 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Errors, MaterialErrorTest, ::testing::ValuesIn(kErrorCases), testing_support::CaseName{});

// A bad library entry fails the loads that see it, but never takes a surface down with it:
// the material stays listed (so the scene's own use of the name is not a second error).
TEST(MaterialLibraryTest, ABadEntryIsReportedOnceAndStillListed) {
  MaterialContent content("[materials]\nbrick = { pattern = \"bricks\" }\n", kMeshScene);
  TestWorld w;
  SceneLibrary library(*w, content.dir());
  StagedScene staged;
  std::vector<ContentError> errors = library.LoadNow("Test", staged);
  // Exactly one: had the entry been dropped, the scene's material = "brick" would add a "no
  // material named" error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(library.assets().HasMaterial("brick"));
  // The unknown pattern 'bricks' falls back to Plain, so the material can still be looked up and
  // used.
  EXPECT_EQ(library.assets().FindMaterial("brick")->pattern, MaterialPattern::Plain);
}

TEST(MaterialLibraryTest, ShippedLibraryHasEverySurfaceOfTheTown) {
  TestWorld w;
  // Reads the game's real content folder instead of a temporary one. No scene is loaded, so this
  // checks lookups only, not the errors a load would report.
  SceneLibrary library(*w, GAME_SOURCE_CONTENT_DIR);
  // Extra materials in the library do not fail the test; renaming or removing one of these, or
  // changing its pattern, does.
  const struct {
    const char* name;
    MaterialPattern pattern;
  } kSurfaces[] = {
      {"brick", MaterialPattern::Brick},       {"wood_planks", MaterialPattern::Planks},
      {"floor_tiles", MaterialPattern::Tiles}, {"carpet", MaterialPattern::Carpet},
      {"asphalt", MaterialPattern::Asphalt},   {"kerb_stone", MaterialPattern::Kerb},
      {"grass", MaterialPattern::Grass},       {"concrete", MaterialPattern::Concrete},
      {"glass", MaterialPattern::Glass},       {"metal", MaterialPattern::Metal},
      {"fabric", MaterialPattern::Fabric},     {"plaster", MaterialPattern::Plaster},
  };
  for (const auto& s : kSurfaces) {
    const MaterialInfo* info = library.assets().FindMaterial(s.name);
    // A missing name ends the test here, since the checks below dereference the pointer; a wrong
    // pattern or colour lets the loop go on to the other surfaces.
    ASSERT_NE(info, nullptr) << s.name;
    EXPECT_EQ(info->pattern, s.pattern) << s.name;
    EXPECT_NE(info->color, info->lineColor) << s.name << ": its lines would not show";
  }
}

}  // namespace
