// The gameplay scene's start-up over the whole level table, the stored level outside the
// table, the player model switch and the on-screen controls.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "characters/PlayerAnimationC.h"
#include "characters/PlayerInputControllerC.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/packages/FollowCamera.h"
#include "platform/scene/TypeRegistry.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using testing_support::BuildGameplayScene;
using testing_support::GameplayScene;
using testing_support::Pose;
using testing_support::TestWorld;

// Checks what the first frame makes of the stored level number. The scene tests build the gameplay
// scene, step one frame so that the hub's start-up runs, then read poses, active flags, the
// mission text and the model given to the player's components. Whatever start-up should find has
// to be set between the build and that frame. kRows is a second copy of the level data, so a
// mistake in the table can't confirm itself. The two fixtures near the end do the build and the
// frame in SetUp, then call the model switch or the controls directly.
void ExpectPose(const GameObject& object, const Pose& pose) {
  EXPECT_NEAR(object.position().x, pose.position.x, 1e-3f) << object.name();
  EXPECT_NEAR(object.position().y, pose.position.y, 1e-3f) << object.name();
  EXPECT_NEAR(object.position().z, pose.position.z, 1e-3f) << object.name();
  const platform::Quat r = object.rotation();
  // q and -q are the same rotation.
  const float dot = r.x * pose.rotation.x + r.y * pose.rotation.y + r.z * pose.rotation.z + r.w * pose.rotation.w;
  // For unit quaternions the dot product is the cosine of half the angle between them, so this
  // tolerance lets through about 1.6 degrees.
  EXPECT_NEAR(std::abs(dot), 1.0f, 1e-4f) << object.name();
}

// One row of the level table as the game's content needs it, written out independently
// of the table in the code.
struct LevelRow {
  int id;
  const char* text;
  int carSlot;  // -1: the car is not touched
  // Index into PlayerActive's PlayerModels, 0 to 3.
  int model;
  // Index into the hub's CfppButtons, 0 or 1. The test relies on there being just two sets.
  int buttons;
};

// The texts are compared character by character, spacing and spelling included, so rewording one
// in the table needs the same edit here. Level 24, for example, expects the car at slot 2, model 2
// and button set 0.
constexpr LevelRow kRows[] = {
    {0, "Good Morning! Wake up your family.", -1, 0, 0},
    {1, "Go to washroom and get yourself fresh.", -1, 0, 0},
    {2, "Make breakfast for your family and serve them.", -1, 0, 0},
    {3, "Get ready for office and help kids to get ready for school.", -1, 0, 0},
    {4, "Drop your kids to school and reach at office.", 2, 1, 0},
    {5, "A robber is causing trouble.Go and arrest him.", 0, 1, 1},
    {6, "You did a great job. Go and talk to your chief.", -1, 1, 0},
    {7, "Self Defence class is really important for civilians.", -1, 1, 0},
    {8, "Get into your car and chase the thieves.", 0, 1, 0},
    {9, "Go back to home and pick your kids from school.", 0, 1, 0},
    {10, "Change your uniform,Make lunch for family and serve them.", -1, 1, 0},
    {11, "Your house need some cleaning. Clean your house.", -1, 0, 0},
    {12, "Help your kids in their homework.", -1, 0, 0},
    {13, "Drop your family at shopping mall and reach at police station.", 2, 1, 0},
    {14, "Arrest the criminal before he gets away.", -1, 1, 1},
    {15, "Take the criminal back to jail. Talk with criminal and ask about his gang members.", 1, 1, 0},
    {16, "Reach at crime scene and investigate there.", -1, 1, 0},
    {17, "Test the finger prints that find at crime scene.", 0, 1, 0},
    {18, "Pick your family from shopping mall and reach at park.", 0, 1, 0},
    {19, "Help kids at swing, and have a friendly race with your husband.", -1, 1, 1},
    {20, "Play with your family and catch them all.", -1, 1, 1},
    {21, "Your son is hurt. Take first aid kit from the car and help him.", 4, 1, 0},
    {22, "Drop your family at home and get back to office.", 4, 1, 0},
    {23, "Meet your cheif. He got a surprise for you.", -1, 1, 0},
    {24, "Drive your kids to shopping mall.Buy grocery for party.", 2, 2, 0},
    {25, "Withdraw money from atm and pay shopping bill.", -1, 2, 0},
    {26, "Help your kids to decorate your house.", -1, 2, 0},
    {27, "Your family is waiting for you. Get into the house.", -1, 1, 0},
    {28, "Reach the police station and investigate about the incident.", 2, 1, 0},
    {29, "Find prisoner location and take him into custody.", -1, 1, 1},
    {30, "Punish other prisoners by giving them cleaning task.", -1, 1, 0},
    {31, "Do your punishment. Finish the christmas decoration.", -1, 3, 0},
    {32, "Give gifts to prisoners and cheif. Get back to home.", 0, 1, 0},
    {33, "Get into house and talk with your family.", 2, 1, 0},
    {34, "Give present to your kids. Serve lunch to family.", -1, 0, 0},
};
// A level added to the table without a row here stops the build. Only the number of rows is
// checked, not their IDs.
static_assert(std::size(kRows) == kLevelCount);

// Kept apart from the rows. The same four IDs stand in the TunedCamera column of the level table
// test.
bool TunesCamera(int id) { return id == 24 || id == 25 || id == 26 || id == 31; }

class LevelStartTest : public ::testing::TestWithParam<LevelRow> {};

TEST_P(LevelStartTest, StartsTheStoredLevelAsTheTableSays) {
  const LevelRow row = GetParam();
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = row.id});
  GameManager& hub = *scene.hub;
  w.Frames(1);

  EXPECT_EQ(hub.ID, row.id);
  EXPECT_EQ(GameManager::Instance.Get(), &hub);
  // Checks every root, not just the wanted one, so a second level left switched on is caught too.
  for (int i = 0; i < kLevelCount; ++i) {
    EXPECT_EQ(hub.Levels[static_cast<size_t>(i)]->activeSelf(), i == row.id) << "level root " << i;
  }
  EXPECT_EQ(hub.InfoText->text, row.text);
  ExpectPose(*scene.player, testing_support::SpawnPose(row.id));

  // The car: switched on and placed at its slot, or left parked and off.
  if (row.carSlot >= 0) {
    EXPECT_TRUE(scene.car->activeSelf());
    ExpectPose(*scene.car, testing_support::CarSlotPose(row.carSlot));
  } else {
    EXPECT_FALSE(scene.car->activeSelf());
    // The pose is checked even though the car is off: start-up must not move it either.
    ExpectPose(*scene.car, testing_support::CarParkedPose());
  }

  // The model: shown and handed to the input and animation components.
  GameObject* model = scene.playerActive->PlayerModels[static_cast<size_t>(row.model)].Get();
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(scene.playerActive->PlayerModels[static_cast<size_t>(m)]->activeSelf(), m == row.model) << "model " << m;
  }
  // The input and animation components each keep their own reference, so both must follow the
  // model that is shown.
  EXPECT_EQ(scene.player->GetComponent<PlayerInputControllerC>()->mainModel.Get(), model);
  EXPECT_EQ(scene.player->GetComponent<PlayerAnimationC>()->mainModel.Get(), model);

  // Start-up hides the controls: the canvas, the joystick and the level's own button set.
  const size_t own = static_cast<size_t>(row.buttons);
  // With two sets, 1 - own is the other one: for level 5 own is 1 and other is 0.
  const size_t other = 1 - own;
  EXPECT_FALSE(hub.ButonsCanvas->gameObject().activeSelf());
  EXPECT_FALSE(hub.Joystick->activeSelf());
  EXPECT_FALSE(hub.CfppButtons[own]->activeSelf());
  // Only the level's own set is hidden at start-up; the other is still on.
  EXPECT_TRUE(hub.CfppButtons[other]->activeSelf());
  hub.HideCanvas();
  // With both sets off, what comes on next is ShowCanvas's own choice. Left on from start-up, the
  // other set would say nothing about it.
  hub.CfppButtons[other]->SetActive(false);
  hub.ShowCanvas();
  EXPECT_TRUE(hub.CfppButtons[own]->activeSelf());
  EXPECT_FALSE(hub.CfppButtons[other]->activeSelf());

  // Follow-camera tuning in the four levels that carry bags or decorations.
  auto* follow = hub.MainCamera->gameObject().GetComponent<platform::FollowCamera>();
  // A camera component made on its own supplies the package's default values, so the untuned
  // levels don't depend on numbers copied here.
  const platform::FollowCamera defaults;
  EXPECT_FLOAT_EQ(follow->targetHeight, TunesCamera(row.id) ? 2.2f : defaults.targetHeight);
  EXPECT_FLOAT_EQ(follow->distance, TunesCamera(row.id) ? 6.0f : defaults.distance);

  // Only level 4 touches the environment pieces, and only entry 5.
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(hub.OffEnvObjects[static_cast<size_t>(e)]->activeSelf(), row.id == 4 && e == 5) << "piece " << e;
  }
  // Start-up itself logs nothing for a stored level inside the table.
  EXPECT_FALSE(platform::DebugLog::Get().Contains("not a level"));
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error"));
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Missing reference"));
}

// The ID becomes the test name, as in Level24. The framework refuses duplicate names, so a
// repeated ID in the rows is noticed here.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelStartTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LevelRow>& p) {
                           return "Level" + std::to_string(p.param.id);
                         });

// --- The stored level outside the table -----------------------------------------------

struct StoredCase {
  const char* name;
  // Empty means that no level is stored at all, which is not the same as a stored 0.
  std::optional<int> stored;
  int started;
  // Whether start-up reports that it chose another level than the stored one.
  bool logs;
};

class StoredLevelTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredLevelTest, StartsTheNearestLevel) {
  const StoredCase c = GetParam();
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = c.stored});
  w.Frames(1);
  EXPECT_EQ(scene.hub->ID, c.started);
  EXPECT_TRUE(scene.hub->Levels[static_cast<size_t>(c.started)]->activeSelf());
  // The table itself can supply the expected text here, since the rows above already check its
  // wording.
  EXPECT_EQ(scene.hub->InfoText->text, LevelAt(c.started).missionText);
  // The count is exact, so a message logged twice fails as well. A stored 1000 must log "is not a
  // level; starting level 34" once.
  EXPECT_EQ(platform::DebugLog::Get().Count("is not a level; starting level " + std::to_string(c.started)),
            c.logs ? 1 : 0);
}

// Numbers below the table start level 0 and numbers above it level 34. The cases 34 and 35 sit on
// either side of the upper edge, and the INT_MIN and INT_MAX cases catch arithmetic that overflows
// before the range is checked.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheTable, StoredLevelTest,
    ::testing::Values(StoredCase{"FirstRun", std::nullopt, 0, false}, StoredCase{"Last", 34, 34, false},
                      StoredCase{"AfterTheLast", 35, 34, true}, StoredCase{"FarAbove", 1000, 34, true},
                      StoredCase{"Largest", INT_MAX, 34, true}, StoredCase{"Negative", -1, 0, true},
                      StoredCase{"Smallest", INT_MIN, 0, true}),
    [](const ::testing::TestParamInfo<StoredCase>& p) { return std::string(p.param.name); });

// --- Start-up details -------------------------------------------------------------------

TEST(LevelStart, RestoresGameTimeLeftStoppedByThePauseBox) {
  TestWorld w;
  BuildGameplayScene(w, {.storedLevel = 3});
  // The time scale is static and outlives a scene. It is set before the first frame so that
  // start-up finds the game stopped.
  platform::Time::SetTimeScale(0);
  w.Frames(1);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST(LevelStart, InstanceIsSetAtStartUpAndReadsEmptyOnceTheHubIsGone) {
  TestWorld w;
  // Instance is static and may still hold a hub from an earlier test, which would spoil the check
  // before the first frame.
  GameManager::Instance.Reset();
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 6});
  EXPECT_FALSE(GameManager::Instance);  // not at creation
  w.Frames(1);
  EXPECT_EQ(GameManager::Instance.Get(), scene.hub);
  w->Destroy(*scene.hubObject);
  // The check waits one frame for the destruction to finish. Nothing in the test resets Instance
  // after that; it reads empty because its object is gone.
  w.Frames(1);
  EXPECT_FALSE(GameManager::Instance);
}

TEST(LevelStart, PlayerRigZeroIsTheActiveRig) {
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 6});
  w.Frames(1);
  EXPECT_TRUE(scene.playerActive->Player[0]->activeSelf());
  EXPECT_FALSE(scene.playerActive->Player[1]->activeSelf());
  // The field starts as null, so start-up must have filled it in.
  EXPECT_EQ(scene.playerActive->activeplayer.Get(), scene.playerActive->Player[0].Get());
}

TEST(LevelStart, PlayerPosiTionPutsAMovedCarBackAtItsSlotAtRest) {
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 15});
  w.Frames(1);
  // The car is switched off, moved and given speed, and the player is moved too, so each thing the
  // call has to put right is wrong beforehand.
  scene.car->SetActive(false);
  scene.car->SetPosition({1, 2, 3});
  scene.car->GetComponent<platform::Rigidbody>()->velocity = {0, 0, 20};
  scene.player->SetPosition({-7, 1, -7});
  scene.hub->PlayerPosiTion();
  EXPECT_TRUE(scene.car->activeSelf());
  ExpectPose(*scene.car, testing_support::CarSlotPose(1));
  ExpectPose(*scene.player, testing_support::SpawnPose(15));
  // No frame runs after the call, so all of this is done at once. Leftover speed would carry the
  // car off its slot on the next physics step.
  EXPECT_EQ(scene.car->GetComponent<platform::Rigidbody>()->velocity, platform::Vec3{});
}

// The rows use slots 0, 1, 2 and 4. Closing the gap by renumbering slot 4, which levels 21 and 22
// use, would fail here.
TEST(LevelStart, NoLevelUsesCarSlotThree) {
  for (int id = 0; id < kLevelCount; ++id) EXPECT_NE(CarSlotFor(id), 3) << "level " << id;
}

TEST(LevelStart, ShortLevelListStopsStartUpWithOneErrorNamingTheList) {
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 20});
  // Ten entries give indexes 0 to 9, so level 20 has none. The list is cut before the first frame
  // because start-up reads it then.
  scene.hub->PlayerSpawnPosition.resize(10);
  w.Frames(1);
  EXPECT_EQ(platform::DebugLog::Get().Count("PlayerSpawnPosition has no entry 20"), 1);
  w.Frames(3);  // the game goes on
  // Still one message after three more frames: the failed start-up isn't tried again.
  EXPECT_EQ(platform::DebugLog::Get().Count("PlayerSpawnPosition has no entry 20"), 1);
}

// These lookups don't move an ID to the nearest level as start-up does. Levels 0 and 34 both use
// model 0, so the answer 1 for -1 and 35 shows that a separate fallback is used.
TEST(LevelStart, ColumnLookupsAnswerForIdsOutsideTheTable) {
  for (int id : {-1, 35, INT_MAX}) {
    EXPECT_EQ(CarSlotFor(id), kNoCarSlot);
    EXPECT_EQ(ModelFor(id), 1);
    EXPECT_EQ(ButtonSetFor(id), 0);
  }
}

// --- Player model -----------------------------------------------------------------------

class PlayerModelTest : public ::testing::Test {
 protected:
  // Level 6 starts with model 1, which is the baseline the tests below compare with.
  void SetUp() override {
    scene = BuildGameplayScene(w, {.storedLevel = 6});
    w.Frames(1);
  }
  GameObject* InputModel() { return scene.player->GetComponent<PlayerInputControllerC>()->mainModel.Get(); }
  GameObject* AnimationModel() { return scene.player->GetComponent<PlayerAnimationC>()->mainModel.Get(); }
  GameObject* Model(int m) { return scene.playerActive->PlayerModels[static_cast<size_t>(m)].Get(); }
  bool ModelOn(int m) { return scene.playerActive->PlayerModels[static_cast<size_t>(m)]->activeSelf(); }

  // Declared before the scene, whose pointers lead into this world.
  TestWorld w;
  GameplayScene scene;
};

TEST_F(PlayerModelTest, ValuesOutsideTheFourModelsChangeNothing) {
  // 4 is the first index past the end. The model isn't reset between values, so a wrong change at
  // any of them shows at once.
  for (int val : {-1, 4, INT_MIN, INT_MAX}) {
    scene.playerActive->ChangeModel(val);
    EXPECT_EQ(InputModel(), Model(1));
    EXPECT_EQ(AnimationModel(), Model(1));
  }
}

TEST_F(PlayerModelTest, HandsTheModelOverWithoutSwitchingAnyModel) {
  // This ChangeModel only redirects the two components. Model 1 stays visible and model 3 stays
  // off, so a caller that wants the new model seen has to switch the objects itself.
  scene.playerActive->ChangeModel(3);
  EXPECT_EQ(InputModel(), Model(3));
  EXPECT_EQ(AnimationModel(), Model(3));
  EXPECT_FALSE(ModelOn(3));
  EXPECT_TRUE(ModelOn(1));
}

TEST_F(PlayerModelTest, ReachableByNameWithItsArgument) {
  // The call goes through the registered name, as a binding in scene data does, and returns true
  // when the operation was found.
  ASSERT_TRUE(platform::CallOperation(*scene.playerActive, "ChangeModel", 2));
  EXPECT_EQ(InputModel(), Model(2));
}

// --- On-screen controls -----------------------------------------------------------------

class ControlsTest : public ::testing::Test {
 protected:
  // Level 14 uses button set 1, and start-up leaves its canvas, joystick and set hidden, so the
  // tests begin with all three off.
  void SetUp() override {
    scene = BuildGameplayScene(w, {.storedLevel = 14});
    w.Frames(1);
  }
  GameManager& hub() { return *scene.hub; }
  bool Canvas() { return hub().ButonsCanvas->gameObject().activeSelf(); }
  bool Stick() { return hub().Joystick->activeSelf(); }
  // Index 1 is the set of level 14. Another level in SetUp may need another index.
  bool Set() { return hub().CfppButtons[1]->activeSelf(); }

  TestWorld w;
  GameplayScene scene;
};

TEST_F(ControlsTest, WhileDrivingShowCanvasShowsOnlyTheCanvas) {
  // An inactive player object is what the hub takes for driving. Both ShowCanvas and ShowGameGUI
  // must then leave the joystick and buttons off.
  scene.player->SetActive(false);
  hub().ShowCanvas();
  EXPECT_TRUE(Canvas());
  EXPECT_FALSE(Stick());
  EXPECT_FALSE(Set());
  hub().ShowGameGUI();
  EXPECT_FALSE(Stick());
  EXPECT_FALSE(Set());
}

TEST_F(ControlsTest, GameGuiLeavesTheCanvasAlone) {
  // Everything is hidden at this point, so this shows that the joystick and buttons can come on
  // without the canvas. The second half shows the reverse: the canvas stays when the other two go.
  hub().ShowGameGUI();
  EXPECT_FALSE(Canvas());
  EXPECT_TRUE(Stick());
  EXPECT_TRUE(Set());
  hub().ShowCanvas();
  hub().HideGameGUI();
  EXPECT_TRUE(Canvas());
  EXPECT_FALSE(Stick());
  EXPECT_FALSE(Set());
}

}  // namespace
}  // namespace game
