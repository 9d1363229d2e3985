// The names scene data binds to: the shot's and the props' fields in declaration order
// with their start values, their operations as spelled, and a shot and a prop written as
// scene data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cutscenes/LocationMapController.h"
#include "cutscenes/OffItself.h"
#include "cutscenes/RotateCar.h"
#include "cutscenes/TranslaeObject.h"
#include "cutscenes/UpdatedCutScene.h"
#include "levelcontrol/GameManager.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

// The type is kept as a function pointer, so the type info is fetched when a test body runs and
// not while the parameter list is being built.
struct FieldsCase {
  const char* name;
  const platform::TypeInfo& (*type)();
  Names fields;
};

class CutSceneFieldNames : public ::testing::TestWithParam<FieldsCase> {};

// The two vectors are compared whole, so a missing, added, renamed or reordered field fails here.
// A field's position in the class is therefore part of what is checked, not just its spelling.
TEST_P(CutSceneFieldNames, FieldsInDeclarationOrder) {
  const FieldsCase& c = GetParam();
  EXPECT_EQ(c.type().FieldNames(), c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Components, CutSceneFieldNames,
    ::testing::Values(
        FieldsCase{"UpdatedCutScene", &UpdatedCutScene::StaticType,
                   {"GM", "Camera", "InitialPoint", "FinalPoint", "CameraLookAt", "Initial", "Final", "SceneTime",
                    "StillCamera", "MergeScene", "MergedScene", "StartSceneInstruction", "MiddleScene", "CarCam",
                    "PersonCam", "ShowInfo", "EnableSt", "DisableSt", "EnableEnd", "DisableEnd", "CutScenePanel",
                    "CutSceneText", "TextString"}},
        FieldsCase{"OffItself", &OffItself::StaticType, {"time"}},
        FieldsCase{"LocationMapController", &LocationMapController::StaticType, {"MapPanel"}},
        FieldsCase{"RotateCar", &RotateCar::StaticType, {"speed", "x", "y", "z"}},
        FieldsCase{"TranslaeObject", &TranslaeObject::StaticType,
                   {"forward", "backward", "left", "right", "speed", "LookAtObject"}}),
    testing_support::CaseName{});

// The operations are looked up by string, as scene data would name them. Renaming one in C++ alone
// makes its lookup come back null.
TEST(CutSceneNames, OperationsAsSpelledWithoutArguments) {
  struct OpCase {
    const platform::TypeInfo& type;
    const char* op;
  };
  const OpCase ops[] = {{UpdatedCutScene::StaticType(), "EnableStart"},
                        {UpdatedCutScene::StaticType(), "DisableStart"},
                        {UpdatedCutScene::StaticType(), "EnableLast"},
                        {UpdatedCutScene::StaticType(), "DisableLast"},
                        {UpdatedCutScene::StaticType(), "SceneEndFade"},
                        {LocationMapController::StaticType(), "LocatorFun"}};
  for (const OpCase& c : ops) {
    const platform::OperationInfo* info = c.type.FindOp(c.op);
    // The null check has to stop the test, because the next line reads through info. The
    // operations after a missing one are then not checked.
    ASSERT_NE(info, nullptr) << c.op;
    EXPECT_EQ(info->arg, platform::ArgKind::None) << c.op;
  }
  // The three props publish no operations, so adding one to any of them means updating this test
  // too.
  EXPECT_TRUE(RotateCar::StaticType().ops.empty());
  EXPECT_TRUE(TranslaeObject::StaticType().ops.empty());
  EXPECT_TRUE(OffItself::StaticType().ops.empty());
}

// The components are built bare, without a world or an object, so these values come from
// construction alone. RotateCar is left out because it starts with non-zero values: a speed of 4
// and 90 for each axis.
TEST(CutSceneNames, StartValues) {
  UpdatedCutScene shot;
  EXPECT_EQ(shot.TextString, "");
  EXPECT_EQ(shot.SceneTime, 0.0f);
  EXPECT_FALSE(shot.StillCamera || shot.MergeScene || shot.StartSceneInstruction || shot.MiddleScene ||
               shot.CarCam || shot.PersonCam || shot.ShowInfo);
  EXPECT_TRUE(shot.EnableSt.empty() && shot.DisableSt.empty() && shot.EnableEnd.empty() && shot.DisableEnd.empty());
  EXPECT_EQ(OffItself{}.time, 0.0f);
  TranslaeObject move;
  EXPECT_FALSE(move.forward || move.backward || move.left || move.right);
  EXPECT_EQ(move.speed, 0.0f);
}

// The list operations switch every entry, each list its own way.
TEST(CutSceneNames, ListOperationsSwitchEveryEntry) {
  testing_support::TestWorld w;
  auto& object = w.Make("Shot");
  auto* shot = object.AddComponent<UpdatedCutScene>();
  object.SetActive(false);  // no start-up: only the operations act
  platform::GameObject* o[8];
  for (int i = 0; i < 8; ++i) {
    o[i] = &w.Make("o" + std::to_string(i));
    // The list an object belongs to is i / 2, counted from 0 in the order the lists are filled
    // below. Object 5 gives 2, which is even, so it starts off and goes into EnableEnd. Object 6
    // gives 3, which is odd, so it starts on and goes into DisableEnd.
    o[i]->SetActive((i / 2) % 2 == 1);  // what the lists enable starts off, the rest on
  }
  shot->EnableSt = {o[0], o[1]};
  shot->DisableSt = {o[2], o[3]};
  shot->EnableEnd = {o[4], o[5]};
  shot->DisableEnd = {o[6], o[7]};
  // The order matters: operation k has to be the one that acts on list k, or the expectation in
  // the loop no longer fits.
  const char* ops[] = {"EnableStart", "DisableStart", "EnableLast", "DisableLast"};
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(platform::CallOperation(*shot, ops[k]));
    for (int i = 0; i < 8; ++i) {
      // The operations add up, so after operation k the lists 0 to k are switched and the later
      // ones must be untouched. After DisableStart (k = 1), objects 0 and 1 are on, 2 and 3 are
      // off, 4 and 5 are still off, and 6 and 7 are still on.
      const bool touched = i / 2 <= k;
      const bool expected = touched ? (i / 2) % 2 == 0 : (i / 2) % 2 == 1;
      EXPECT_EQ(o[i]->activeSelf(), expected) << ops[k] << " " << i;
    }
  }
}

// A level's opening shot and a spinning prop written as scene data.
TEST(CutSceneNames, ShotAndPropLoadFromSceneData) {
  testing_support::TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  const std::string text = R"(
[[node]]
id = "shot"
active = false
[node.UpdatedCutScene]
Camera = "@shotCam"
InitialPoint = "@from"
FinalPoint = "@to"
CameraLookAt = "@subject"
Initial = [1.0, 2.0, 3.0]
SceneTime = 2.5
StartSceneInstruction = true
PersonCam = true
ShowInfo = true
EnableSt = ["@from", "@to"]
DisableEnd = ["@subject"]
CutScenePanel = "@panel#Image"
CutSceneText = "@caption#Text"
TextString = "Morning, officer"

[[node]]
id = "shotCam"
[[node]]
id = "from"
[[node]]
id = "to"
[[node]]
id = "subject"
[[node]]
id = "panel"
active = false
[node.Image]
[[node]]
id = "caption"
parent = "panel"
[node.Text]

[[node]]
id = "sign"
[node.RotateCar]
speed = 2.0
y = 45
[node.TranslaeObject]
right = true
speed = 1.5
LookAtObject = "@subject"
)";
  std::unique_ptr<platform::SceneStager> stager = library->BeginFromText("ShotScene", text, "scenes/ShotScene.toml");
  // The loading happens inside Step, which returns false while work is left, so the empty body is
  // intended.
  while (!stager->Step()) {
  }
  // The errors are reported before the assertion below ends the test, so a failed load shows its
  // reasons.
  for (const auto& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  // The lookups below ask the world, so the loaded scene has to be handed to it first. They also
  // find the nodes written as inactive, such as the shot and the panel.
  w->ReplaceScene(stager->TakeResult());

  auto* shot = w->FindById("shot")->GetComponent<UpdatedCutScene>();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Camera.Get(), w->FindById("shotCam"));
  EXPECT_EQ(shot->FinalPoint.Get(), w->FindById("to"));
  EXPECT_EQ(shot->CameraLookAt.Get(), w->FindById("subject"));
  EXPECT_EQ(shot->Initial, (platform::Vec3{1, 2, 3}));
  EXPECT_EQ(shot->SceneTime, 2.5f);
  EXPECT_TRUE(shot->StartSceneInstruction && shot->PersonCam && shot->ShowInfo);
  // These flags are absent from the text and have to keep their start value.
  EXPECT_FALSE(shot->MergeScene || shot->MiddleScene || shot->CarCam || shot->StillCamera);
  // The size is asserted first because indexing past the end of the list would be undefined.
  ASSERT_EQ(shot->EnableSt.size(), 2u);
  EXPECT_EQ(shot->EnableSt[1].Get(), w->FindById("to"));
  ASSERT_EQ(shot->DisableEnd.size(), 1u);
  // The text names a component on a node here, so the check goes from the component back to its
  // object.
  EXPECT_EQ(&shot->CutScenePanel->gameObject(), w->FindById("panel"));
  EXPECT_EQ(&shot->CutSceneText->gameObject(), w->FindById("caption"));
  EXPECT_EQ(shot->TextString, "Morning, officer");

  auto* spin = w->FindById("sign")->GetComponent<RotateCar>();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->speed, 2.0f);
  // The text sets y but not x, so x keeps its own default of 90 while y becomes 45.
  EXPECT_EQ(spin->x, 90);
  EXPECT_EQ(spin->y, 45);
  auto* move = w->FindById("sign")->GetComponent<TranslaeObject>();
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(move->right);
  EXPECT_FALSE(move->forward);
  // Both components on this node have a speed field. 1.5 here against 2.0 above shows that each
  // table fills its own component.
  EXPECT_EQ(move->speed, 1.5f);
  EXPECT_EQ(move->LookAtObject.Get(), w->FindById("subject"));
}

TEST(CutSceneNames, MisspeltFieldIsALoadError) {
  testing_support::TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  const std::string text = R"(
[[node]]
id = "ball"
[node.TranslaeObject]
foward = true
)";
  std::unique_ptr<platform::SceneStager> stager = library->BeginFromText("Bad", text, "scenes/Bad.toml");
  // The loop ends only if Step also returns true for a load that failed.
  while (!stager->Step()) {
  }
  EXPECT_TRUE(stager->Failed());
  ASSERT_FALSE(stager->Errors().empty());
  // The message has to quote the misspelt key, so whoever wrote the scene data can find it.
  EXPECT_NE(stager->Errors()[0].Text().find("foward"), std::string::npos);
}

}  // namespace
}  // namespace game
