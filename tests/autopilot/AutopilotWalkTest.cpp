// The autopilot on foot in a small gameplay world: it walks to the marked step volumes of
// the level that is switched on, one after another as each opens the next, round a wall
// along the navigation graph, and steps out and in again when a volume does not react to
// the first entry.
#include <gtest/gtest.h>

#include <vector>

#include "AutopilotTestScene.h"
#include "characters/PlayerMove.h"
#include "platform/media/Camera.h"
#include "platform/packages/FollowCamera.h"
#include "platform/packages/NavGraph.h"
#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"

namespace steps_testing {

// A step of the chain as the tests lay it out: counts the player's entries and, at the
// `advanceOn`-th, opens `next` and removes itself.
class TestStep final : public platform::Component {
  GAME_COMPONENT(TestStep)
  platform::Ref<platform::GameObject> next;
  int advanceOn = 1;
  int entries = 0;
  double doneAt = -1;

  void OnTriggerEnter(platform::Collider& other) override {
    if (!other.gameObject().CompareTag("Player") || doneAt >= 0) return;
    if (++entries < advanceOn) return;
    doneAt = platform::Time::time();
    if (next) next->SetActive(true);
    gameObject().SetActive(false);
  }
};

GAME_REGISTER(TestStep) {
  type.Field("advanceOn", &TestStep::advanceOn).Field("entries", &TestStep::entries);
}

}  // namespace steps_testing

namespace {

using autopilot::Autopilot;
using autopilot::Settings;
using autopilot_testing::PilotScene;
using platform::GameObject;
using platform::Vec3;
using steps_testing::TestStep;
using testing_support::CaseName;

struct StepSpec {
  Vec3 position;
  int advanceOn = 1;
};

struct WalkCase {
  const char* name;
  bool wall;                     // a wall along x = 5, z from -20 to 10, between start and step
  bool graph;                    // the way round its north end as a navigation graph
  std::vector<StepSpec> steps;   // the chain, first one active
  double within;                 // game seconds the whole chain may take
};

const WalkCase kCases[] = {
    {"StraightToTheStep", false, false, {{{12, 0, 0}}}, 6},
    {"RoundTheWallAlongTheGraph", true, true, {{{12, 0, 0}}}, 15},
    {"ChainBackAndForth", true, true, {{{12, 0, 0}}, {{0, 0, -6}}, {{12, 0, -12}}}, 40},
    {"RoundTheWallWithoutAGraph", true, false, {{{12, 0, 0}}}, 40},
    {"EntersAgainWhenTheFirstEntryDoesNothing", false, false, {{{8, 0, 4}, 2}}, 20},
};

class AutopilotWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(AutopilotWalkTest, WalksThroughTheChain) {
  const WalkCase& c = GetParam();
  PilotScene scene("MainScene");
  auto& w = scene.w;

  GameObject& player = w.Make("Player");
  player.SetTag("Player");
  player.SetPosition({0, 1, 0});
  player.SetEulerAngles({0, 30, 0});  // not facing the way: the stick is in her frame
  auto* body = player.AddComponent<platform::CharacterController>();
  body->radius = 0.4f;
  player.AddComponent<game::PlayerMove>()->speed = 6;

  if (c.wall) {
    GameObject& wall = w.Make("Wall");
    wall.SetPosition({5, 2, -5});
    wall.AddComponent<platform::BoxCollider>()->size = {1, 4, 30};
  }
  if (c.graph) {
    auto* nav = w.Make("Nav").AddComponent<platform::NavGraph>();
    nav->points = {{"west", {0, 0, 13}}, {"east", {10, 0, 13}}, {"westSouth", {0, 0, -12}}};
    nav->links = {{"west", "east", "walk"}, {"west", "westSouth", "walk"}};
    nav->Rebuild();
  }

  GameObject& levels = w.Make("Levels");
  GameObject& other = w.Make("Level01", &levels);  // another level's step, switched off
  other.SetActive(false);
  GameObject& decoy = w.Make("Decoy", &other);
  decoy.SetPosition({-3, 0, 0});
  decoy.AddComponent<platform::BoxCollider>()->isTrigger = true;

  GameObject& level = w.Make("Level00", &levels);
  std::vector<TestStep*> steps;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    GameObject& o = w.Make("Step" + std::to_string(i), &level);
    o.SetPosition(c.steps[i].position + Vec3{0, 1, 0});
    auto* volume = o.AddComponent<platform::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {2, 2, 2};
    o.AddComponent<platform::ParticleEffect>();  // the marker
    auto* step = o.AddComponent<TestStep>();
    step->advanceOn = c.steps[i].advanceOn;
    if (i > 0) {
      o.SetActive(false);
      steps.back()->next = &o;
    }
    steps.push_back(step);
  }
  // An unmarked volume near the start (a door's, say) is not taken for a step while a
  // marked one is shown.
  GameObject& door = w.Make("DoorVolume", &level);
  door.SetPosition({-2, 1, 2});
  door.AddComponent<platform::BoxCollider>()->isTrigger = true;

  Settings settings;
  Autopilot pilot(settings);
  const double start = platform::Time::time();
  scene.Run(pilot, c.within);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_GE(steps[i]->doneAt, 0) << "step " << i << " not reached; " << pilot.Summary();
    if (i > 0) {
      EXPECT_GT(steps[i]->doneAt, steps[i - 1]->doneAt);
    }
  }
  EXPECT_LT(steps.back()->doneAt - start, c.within);
  EXPECT_EQ(steps.back()->entries, c.steps.back().advanceOn);
  EXPECT_FALSE(pilot.Done()) << pilot.Summary();
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotWalkTest, ::testing::ValuesIn(kCases), CaseName{});

// A level that never shows a step: with a level asked for, the pilot gives up and says
// what it was waiting for.
TEST(AutopilotWalkTest, GivesUpOnALevelWithNothingToPlay) {
  PilotScene scene("MainScene");
  GameObject& player = scene.w.Make("Player");
  player.SetTag("Player");
  player.AddComponent<platform::CharacterController>();
  GameObject& levels = scene.w.Make("Levels");
  scene.w.Make("Level05", &levels);
  Settings settings;
  settings.level = 5;
  settings.emptyLevelWait = 3;
  Autopilot pilot(settings);
  scene.Run(pilot, 10);
  EXPECT_TRUE(pilot.Done());
  EXPECT_EQ(pilot.ExitCode(), 1);
  EXPECT_NE(pilot.Summary().find("level 5 shows no step to go to"), std::string::npos) << pilot.Summary();
  EXPECT_LT(platform::Time::time(), 4.0);
}

}  // namespace

namespace {

// Through a cut scene's camera the player only watches; once the view follows her again
// she walks.
TEST(AutopilotWalkTest, WaitsWhileTheViewIsNotOnHer) {
  PilotScene scene("MainScene");
  auto& w = scene.w;
  GameObject& player = w.Make("Player");
  player.SetTag("Player");
  player.SetPosition({0, 1, 0});
  player.AddComponent<platform::CharacterController>();
  player.AddComponent<game::PlayerMove>();
  GameObject& follow = w.Make("MainCamera");
  follow.AddComponent<platform::Camera>()->depth = 0;
  follow.AddComponent<platform::FollowCamera>()->target = &player;
  GameObject& shot = w.Make("ShotCamera");
  shot.AddComponent<platform::Camera>()->depth = 3;
  GameObject& levels = w.Make("Levels");
  GameObject& level = w.Make("Level00", &levels);
  GameObject& step = w.Make("Step", &level);
  step.SetPosition({0, 1, 10});
  step.AddComponent<platform::BoxCollider>()->isTrigger = true;
  step.AddComponent<platform::ParticleEffect>();
  auto* reached = step.AddComponent<steps_testing::TestStep>();

  Autopilot pilot(Settings{});
  scene.Run(pilot, 3);
  EXPECT_LT(platform::Distance(player.position(), {0, 1, 0}), 0.1f);
  EXPECT_NE(pilot.Summary().find("the view to come back to me"), std::string::npos) << pilot.Summary();
  shot.SetActive(false);
  scene.Run(pilot, 4);
  EXPECT_GE(reached->doneAt, 0) << pilot.Summary();
}

}  // namespace
