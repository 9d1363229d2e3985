// The shipped people and cars as dressed in the content: the player's four models wear
// what the level table says they are (home clothes, the police uniform, the party dress,
// the work overalls), no two different people of the gameplay scene look alike, and the
// player's police car flashes its light bar exactly while its siren sounds: on with the
// siren button, off again with it, and off when she gets out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "missions/CarInteraction.h"
#include "platform/media/Mesh.h"
#include "support/ShippedScenes.h"

namespace {

using platform::CarStyle;
using platform::MeshRenderer;
using platform::MeshShape;
using platform::Outfit;

class CharacterLooks : public testing_support::ShippedScenes {
 protected:
  void StartLevel(int level) {
    store().SetInt(game::kLevelKey, level);
    Enter("MainScene");
    for (int i = 0; i < 20 * 60 && !Active("screens.info"); ++i) world_.Frames(1);
    ASSERT_TRUE(Active("screens.info"));
  }
};

TEST_F(CharacterLooks, ThePlayersFourModelsWearWhatTheyAreFor) {
  Enter("MainScene");
  const Outfit expected[] = {Outfit::Home, Outfit::Uniform, Outfit::Dress, Outfit::Overalls};
  std::vector<const MeshRenderer*> models;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& mesh = Part<MeshRenderer>("player.model" + std::to_string(i));
    EXPECT_EQ(mesh.ParsedShape(), MeshShape::Figure);
    EXPECT_EQ(platform::LookName(mesh.outfit), platform::LookName(expected[i]));
    for (const MeshRenderer* other : models) {
      EXPECT_GT(platform::Distance(platform::Vec3{mesh.color.r, mesh.color.g, mesh.color.b},
                                   platform::Vec3{other->color.r, other->color.g, other->color.b}),
                0.2f)
          << "tops too alike to tell the models apart";
    }
    models.push_back(&mesh);
  }
}

// The same person may stand in a level twice (asleep and awake, waiting and at school, in
// the car, fallen in a fight, on the swing or the slide, hurt, running a race, standing and
// walking off, sweeping); different people never share a look. The body left when the player's
// health runs out is her, in her uniform.
std::string PersonOf(std::string name) {
  if (name == "PlayerDeathBody") return "Model1_PoliceUniform";
  for (const char* state : {"Asleep", "Awake", "AtSchool", "Seated", "Waiting", "Down", "Swinging", "Sliding",
                            "Hurt", "Running", "Standing", "Walking", "Sweeping"}) {
    if (const size_t at = name.find(state); at != std::string::npos && at + std::string(state).size() == name.size()) {
      return name.substr(0, at);
    }
  }
  return name;
}

TEST_F(CharacterLooks, NoTwoPeopleOfTheTownLookAlike) {
  Enter("MainScene");
  using Look = std::tuple<std::string, std::string, std::string, bool, int, int, int, int, int>;
  auto quantise = [](platform::Color c) {
    return static_cast<int>(c.r * 20) * 10000 + static_cast<int>(c.g * 20) * 100 + static_cast<int>(c.b * 20);
  };
  std::map<Look, std::string> seen;  // look -> person
  int figures = 0;
  for (platform::GameObject* o : world_->objects()) {
    const auto* mesh = o->GetComponent<MeshRenderer>();
    if (mesh == nullptr || mesh->ParsedShape() != MeshShape::Figure) continue;
    ++figures;
    const Look look{std::string(platform::LookName(mesh->outfit)), std::string(platform::LookName(mesh->hairStyle)),
                    std::string(platform::LookName(mesh->facialHair)), mesh->glasses, quantise(mesh->color),
                    quantise(mesh->secondaryColor), quantise(mesh->skinColor), quantise(mesh->hairColor),
                    static_cast<int>(mesh->size.y * 10)};
    const std::string person = PersonOf(o->name());
    const auto [it, added] = seen.emplace(look, person);
    EXPECT_TRUE(added || it->second == person) << o->name() << " looks just like " << it->second;
  }
  EXPECT_GE(figures, 15) << "the player's models and the people of levels 0, 6 and 9";
}

TEST_F(CharacterLooks, ThePoliceCarsLightBarFlashesWhileItsSirenSounds) {
  StartLevel(9);
  game::GameManager& hub = Part<game::GameManager>("hub");
  const auto& mesh = Part<MeshRenderer>("car");
  ASSERT_EQ(mesh.carStyle, CarStyle::Police);
  ASSERT_EQ(mesh.siren.Get(), Object("car").GetComponent<platform::AudioSource>()) << "the car's own siren";
  EXPECT_FALSE(mesh.SirenSounding());

  Part<game::CarInteraction>("hub").CarEnter();
  world_.Seconds(1.5);
  hub.ChnagePoliceSiren();
  EXPECT_EQ(hub.SirenValue, 1);
  world_.Frames(1);
  EXPECT_TRUE(mesh.SirenSounding());
  world_.Seconds(3);
  EXPECT_TRUE(mesh.SirenSounding()) << "it goes on while she drives";
  hub.ChnagePoliceSiren();
  EXPECT_FALSE(mesh.SirenSounding());

  hub.ChnagePoliceSiren();
  ASSERT_TRUE(mesh.SirenSounding());
  Part<game::CarInteraction>("hub").CarExit(0);
  EXPECT_FALSE(mesh.SirenSounding()) << "getting out stops the siren and the lights";
}

}  // namespace
