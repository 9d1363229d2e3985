// The names scene data binds to: the hub's fields in declaration order with their start
// values, and every operation that buttons and timed calls name, exactly as spelled, loaded
// from a scene text.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "support/RegisteredNames.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::ArgKind;
using testing_support::NamesCase;
using testing_support::NoArgumentOps;

// Pins the names by which code outside C++ reaches the hub. The parameterized test holds a
// component type's registered fields, start values and operations against literal lists, through
// ExpectRegisteredNames. The scene test goes the other way: it stages a scene from text, hands the
// result to the world and reads the fields and button bindings back through typed pointers. The
// two share no state, and a renamed field or operation has to be changed both here and in the data
// that uses it.
class HubNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(HubNamesTest, FieldsInOrderWithTheirStartValuesAndOperationsAsSpelled) {
  testing_support::ExpectRegisteredNames(GetParam());
}

// Start values are compared as text: a number as "0", an empty list as "[]", an unset reference as
// "null". Spellings such as PlayerPosiTion and ChnagePoliceSiren are the names themselves, so
// tidying one breaks each binding that uses it. PlayerActive's ChangeModel takes an int and is
// therefore listed with its ArgKind, while the hub's operation of the same name takes nothing.
INSTANTIATE_TEST_SUITE_P(
    Hub, HubNamesTest,
    ::testing::Values(
        NamesCase{"GameManager",
                  &GameManager::StaticType,
                  {{"ID", "0"},
                   {"SirenValue", "0"},
                   {"Levels", "[]"},
                   {"PlayerSpawnPosition", "[]"},
                   {"CfppButtons", "[]"},
                   {"CarStartPosition", "[]"},
                   {"OffEnvObjects", "[]"},
                   {"Player", "null"},
                   {"PlayerVehicle", "null"},
                   {"Joystick", "null"},
                   {"TrackPad", "null"},
                   {"TriggerParticle", "null"},
                   {"MainCamera", "null"},
                   {"CarCamera", "null"},
                   {"CutSceneCam", "null"},
                   {"SuccessBox", "null"},
                   {"FailedBox", "null"},
                   {"PauseBox", "null"},
                   {"RateBox", "null"},
                   {"InfoBox", "null"},
                   {"MiniMap", "null"},
                   {"FadeImage", "null"},
                   {"FadeCutSceneImage", "null"},
                   {"popupback", "null"},
                   {"FinalPopup", "null"},
                   {"BannerPanel", "null"},
                   {"FadeWalaText", "null"},
                   {"InfoText", "null"},
                   {"CarCanvas", "null"},
                   {"ButonsCanvas", "null"},
                   {"CarIn", "null"},
                   {"CarOut", "null"},
                   {"SirenButton", "null"},
                   {"ButtonSound", "\"\""},
                   {"FailSound", "\"\""}},
                  NoArgumentOps({"PlayerPosiTion", "LoadLevel", "ChangeModel", "ShowCanvas", "HideCanvas",
                                 "ShowGameGUI", "HideGameGUI", "ShowInfoBox", "HideInfoBox", "InfoOK", "Pause",
                                 "Resume", "Restart", "Home", "LevelComplete", "LevelUP", "OnSuccessCam",
                                 "OffSuccessCam", "ShowSuccessBox", "AdsCode", "SuccessNext", "SuccessRestart",
                                 "ShowFailedBox", "FailedBox1", "SkipWindow", "SkipYes", "SkipNO", "RateUs",
                                 "NoRate", "FreezPlayerCar", "UnFreezPlayerCar", "ChnagePoliceSiren",
                                 "ButtonClickSound", "DialogueCheck", "ShowWinBanner", "HideBanner", "ImageFade",
                                 "FadeImageOn", "FadeImageFalse"})},
        NamesCase{"PlayerActive",
                  &PlayerActive::StaticType,
                  {{"Player", "[]"}, {"PlayerModels", "[]"}, {"activeplayer", "null"}},
                  {{"ChangeModel", ArgKind::Int}}},
        NamesCase{"CLProgress", &CLProgress::StaticType, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// A hub written as scene data, with a button bound to two of its operations by name
// (the loader rejects an unknown operation name).
TEST(HubNamesSceneTest, HubLoadsFromSceneDataWithButtonsBoundByName) {
  // Declared first and so destroyed last, after the library and the stager that work on it.
  testing_support::TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  // "@level0" refers to a node by its id and "@pause#Image" to a component on that node. The hub
  // comes first and points at nodes further down, so references can't be resolved while reading
  // from top to bottom. The pause node is inactive and must still be found.
  const std::string text = R"(
[[node]]
id = "hub"
[node.GameManager]
SirenValue = 1
Levels = ["@level0", "@level1"]
Joystick = "@stick"
PauseBox = "@pause#Image"
[node.PlayerActive]
[node.CLProgress]

[[node]]
id = "level0"
[[node]]
id = "level1"
[[node]]
id = "stick"
[[node]]
id = "pause"
active = false
[node.Image]

[[node]]
id = "pauseButton"
[node.Button]
onClick = [{ target = "@hub#GameManager", op = "FadeImageOn" }, { target = "@hub#GameManager", op = "HideGameGUI" }]
)";
  std::unique_ptr<platform::SceneStager> stager = library->BeginFromText("HubScene", text, "scenes/HubScene.toml");
  // Step returns true once staging has ended, so this runs all the steps without any frames in
  // between.
  while (!stager->Step()) {
  }
  // Every error is reported before the assertion below ends the test, so a failure shows its
  // cause.
  for (const auto& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  // Lookups by id work on the world, so they have to come after this hand-over.
  w->ReplaceScene(stager->TakeResult());

  auto* hub = w->FindById("hub")->GetComponent<GameManager>();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->SirenValue, 1);
  ASSERT_EQ(hub->Levels.size(), 2u);
  EXPECT_EQ(hub->Levels[1].Get(), w->FindById("level1"));
  // PauseBox refers to the Image component, so the comparison goes through the object that owns
  // it.
  EXPECT_EQ(&hub->PauseBox->gameObject(), w->FindById("pause"));
  // The scene text doesn't set this key, so the hub supplies it.
  EXPECT_EQ(hub->levelKey(), "Level");
  platform::Ref<platform::Button> button = w->FindById("pauseButton")->GetComponent<platform::Button>();
  ASSERT_EQ(button->onClick.size(), 2u);
  // The target is resolved to the component at load, while the operation stays a string.
  EXPECT_EQ(button->onClick[0].target.Get(), hub);
  EXPECT_EQ(button->onClick[1].op, "HideGameGUI");
}

}  // namespace
}  // namespace game
