// The looks of figures and cars are named in scene data: a known name loads (and a node's
// own look overrides its template's), an unknown name or a value of the wrong type is a
// load error at its place that lists the names, and a police car's light bar follows its
// siren source.
#include "platform/media/MeshLook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/media/Mesh.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Loads small scenes from text and checks the looks that end up on the mesh components, or the
// errors that come instead. Load runs a scene through its stager, and a test then either puts the
// result into the world or reads the errors. The folder exists to supply assets.toml, which lists
// the siren clip the car's source names.
class MeshLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("mesh_look_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "assets.toml") << "[clips]\nsiren = { length = 2.0 }\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::unique_ptr<SceneStager> Load(const std::string& text) {
    // The library lives just for this call, so the stager is stepped to its end here. Callers must
    // look at Failed before they take the result.
    SceneLibrary library(*w, dir_.string());
    std::unique_ptr<SceneStager> stager = library.BeginFromText("Looks", text, "scenes/Looks.toml");
    while (!stager->Step()) {
    }
    return stager;
  }

  TestWorld w;
  std::filesystem::path dir_;
};

// A figure and a car, the figure made from a template; `figureLine` and `carLine` are set
// on the nodes.
std::string LooksScene(const std::string& figureLine, const std::string& carLine) {
  // Each inserted line lands in the MeshRenderer table of its own node, and an empty string leaves
  // a blank line there. The siren source is set to play on awake but starts disabled, so it is
  // silent until a test enables it.
  return R"([[template]]
id = "officer"
[template.MeshRenderer]
shape = "figure"
outfit = "uniform"
hairStyle = "bun"

[[node]]
id = "someone"
template = "officer"
[node.MeshRenderer]
)" + figureLine + R"(

[[node]]
id = "car"
[node.AudioSource]
clip = "siren"
loop = true
playOnAwake = true
enabled = false
[node.MeshRenderer]
shape = "car"
siren = "@car#AudioSource"
)" + carLine + "\n";
}

TEST_F(MeshLookTest, NamedLooksLoadAndANodeOverridesItsTemplate) {
  auto stager = Load(LooksScene("outfit = \"prisoner\"\nfacialHair = \"beard\"\nglasses = true",
                                "carStyle = \"thieves\""));
  // The streamed part is evaluated only when the check fails, so Errors()[0] is not touched on an
  // empty list.
  ASSERT_FALSE(stager->Failed()) << stager->Errors()[0].Text();
  w->ReplaceScene(stager->TakeResult());
  w.Frames(1);
  const auto* figure = w->FindById("someone")->GetComponent<MeshRenderer>();
  EXPECT_EQ(figure->outfit, Outfit::Prisoner) << "the node's own outfit";
  EXPECT_EQ(figure->hairStyle, HairStyle::Bun) << "the template's hair";
  EXPECT_EQ(figure->facialHair, FacialHair::Beard);
  EXPECT_TRUE(figure->glasses);
  EXPECT_EQ(w->FindById("car")->GetComponent<MeshRenderer>()->carStyle, CarStyle::Thieves);
}

TEST_F(MeshLookTest, EveryNameReadsBackAsItsValue) {
  // The argument serves just to pass the enum type. The loop casts 0 up to LookCount - 1, so the
  // values of each enum must run from 0 without gaps.
  auto roundTrip = [](auto kind) {
    using E = decltype(kind);
    for (int i = 0; i < LookCount<E>(); ++i) {
      const auto value = static_cast<E>(i);
      const std::string_view name = LookName(value);
      ASSERT_FALSE(name.empty()) << i;
      EXPECT_EQ(ParseLook<E>(name), value) << name;
      EXPECT_NE(LookNames<E>().find(name), std::string::npos) << name;
    }
    // The capital letter matters for outfits, where "uniform" is a real name; for the other kinds
    // this is simply an unknown one.
    EXPECT_FALSE(ParseLook<E>("Uniform").has_value()) << "names are exact";
  };
  roundTrip(Outfit{});
  roundTrip(HairStyle{});
  roundTrip(FacialHair{});
  roundTrip(CarStyle{});
}

TEST_F(MeshLookTest, AnUnknownOrMistypedLookIsALoadErrorAtItsPlace) {
  const struct {
    const char* name;
    std::string figureLine, carLine;
    std::string bad;       // the value as written, to find its place
    std::string message;   // what the error says
    std::string listed;    // one of the names it lists
  } cases[] = {
      {"outfit", "outfit = \"unifrom\"", "", "\"unifrom\"", "unknown outfit 'unifrom'", "overalls"},
      {"hair style", "hairStyle = \"mohawk\"", "", "\"mohawk\"", "unknown hair style 'mohawk'", "ponytail"},
      {"facial hair", "facialHair = \"goatee\"", "", "\"goatee\"", "unknown facial hair 'goatee'", "moustache"},
      {"car style", "", "carStyle = \"tank\"", "\"tank\"", "unknown car style 'tank'", "thieves"},
      {"a number for an outfit", "outfit = 3", "", "3\n", "expected a name for the outfit", "dress"},
      {"a list for a car style", "", "carStyle = [\"police\"]", "[\"police\"]", "expected a name for the car style", "police"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = LooksScene(c.figureLine, c.carLine);
    auto stager = Load(text);
    ASSERT_TRUE(stager->Failed());
    ASSERT_EQ(stager->Errors().size(), 1u) << stager->Errors()[0].Text();
    // The search starts at the first node, past the template, which has outfit and hairStyle lines
    // of its own.
    const size_t at = text.find(c.bad, text.find("[[node]]"));
    ASSERT_NE(at, std::string::npos);
    const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
    const std::string error = stager->Errors()[0].Text();
    EXPECT_TRUE(std::regex_search(error, std::regex("^scenes/Looks\\.toml:" + std::to_string(line) + ":[0-9]+: "))) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.listed), std::string::npos) << "the names are listed: " << error;
    EXPECT_EQ(w->FindById("someone"), nullptr) << "a load with errors changes nothing";
  }
}

TEST_F(MeshLookTest, TheLightBarFollowsTheSirenSource) {
  auto stager = Load(LooksScene("", "carStyle = \"police\""));
  ASSERT_FALSE(stager->Failed()) << stager->Errors()[0].Text();
  w->ReplaceScene(stager->TakeResult());
  w.Frames(1);
  GameObject& car = *w->FindById("car");
  const auto* mesh = car.GetComponent<MeshRenderer>();
  auto* siren = car.GetComponent<AudioSource>();
  EXPECT_FALSE(mesh->SirenSounding()) << "the siren starts off";
  siren->SetEnabled(true);  // plays on awake, looping
  w.Frames(1);
  EXPECT_TRUE(mesh->SirenSounding());
  // Well past the clip's 2 s, so just the loop can keep it sounding.
  w.Seconds(5);
  EXPECT_TRUE(mesh->SirenSounding()) << "a looping siren goes on";
  // Stop leaves the component enabled, so the light bar has to ask whether the source is playing
  // and not whether it is switched on.
  siren->Stop();
  EXPECT_FALSE(mesh->SirenSounding()) << "stopped, though enabled";
  siren->Play();
  siren->SetEnabled(false);
  EXPECT_FALSE(mesh->SirenSounding());
  // The mesh still refers to the source after its removal, and that reference must read as off.
  // The local `siren` pointer must not be used from here on.
  w->Destroy(*siren);
  w.Frames(1);
  EXPECT_FALSE(mesh->SirenSounding()) << "a removed siren reads as off";
}

}  // namespace
