// The names scene data binds to: the hub's fields in declaration order and every operation
// that buttons and timed calls name, exactly as spelled, loaded from a scene text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace game {
namespace {

TEST(HubNames, FieldsInDeclarationOrder) {
  const std::vector<std::string> expected = {
      "ID", "SirenValue", "Levels", "PlayerSpawnPosition", "CfppButtons", "CarStartPosition", "OffEnvObjects",
      "Player", "PlayerVehicle", "Joystick", "TrackPad", "TriggerParticle", "MainCamera", "CarCamera",
      "CutSceneCam", "SuccessBox", "FailedBox", "PauseBox", "RateBox", "InfoBox", "MiniMap", "FadeImage",
      "FadeCutSceneImage", "popupback", "FinalPopup", "BannerPanel", "FadeWalaText", "InfoText", "CarCanvas",
      "ButonsCanvas", "CarIn", "CarOut", "SirenButton", "ButtonSound", "FailSound"};
  EXPECT_EQ(GameManager::StaticType().FieldNames(), expected);
  EXPECT_EQ(PlayerActive::StaticType().FieldNames(), (std::vector<std::string>{"Player", "PlayerModels", "activeplayer"}));
  EXPECT_TRUE(CLProgress::StaticType().fields.empty());
}

TEST(HubNames, EveryOperationContentNamesTakesNoArgument) {
  for (const char* op :
       {"PlayerPosiTion", "LoadLevel", "ChangeModel", "ShowCanvas", "HideCanvas", "ShowGameGUI", "HideGameGUI",
        "ShowInfoBox", "HideInfoBox", "InfoOK", "Pause", "Resume", "Restart", "Home", "LevelComplete", "LevelUP",
        "OnSuccessCam", "OffSuccessCam", "ShowSuccessBox", "AdsCode", "SuccessNext", "SuccessRestart",
        "ShowFailedBox", "FailedBox1", "SkipWindow", "SkipYes", "SkipNO", "RateUs", "NoRate", "FreezPlayerCar",
        "UnFreezPlayerCar", "ChnagePoliceSiren", "ButtonClickSound", "ShowWinBanner", "HideBanner", "ImageFade",
        "FadeImageOn", "FadeImageFalse"}) {
    const platform::OperationInfo* info = GameManager::StaticType().FindOp(op);
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, platform::ArgKind::None) << op;
  }
  const platform::OperationInfo* change = PlayerActive::StaticType().FindOp("ChangeModel");
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->arg, platform::ArgKind::Int);
}

// A hub written as scene data, with a button bound to two of its operations by name
// (the loader rejects an unknown operation name).
TEST(HubNames, HubLoadsFromSceneDataWithButtonsBoundByName) {
  testing_support::TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, GAME_TEST_DATA_DIR "/content");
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
  while (!stager->Step()) {
  }
  for (const auto& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  w->ReplaceScene(stager->TakeResult());

  auto* hub = w->FindById("hub")->GetComponent<GameManager>();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->SirenValue, 1);
  ASSERT_EQ(hub->Levels.size(), 2u);
  EXPECT_EQ(hub->Levels[1].Get(), w->FindById("level1"));
  EXPECT_EQ(&hub->PauseBox->gameObject(), w->FindById("pause"));
  EXPECT_EQ(hub->levelKey(), "Level");
  platform::Ref<platform::Button> button = w->FindById("pauseButton")->GetComponent<platform::Button>();
  ASSERT_EQ(button->onClick.size(), 2u);
  EXPECT_EQ(button->onClick[0].target.Get(), hub);
  EXPECT_EQ(button->onClick[1].op, "HideGameGUI");
}

}  // namespace
}  // namespace game
