// The finish line against an opponent: the player reaching it starts the success sequence
// at once and stops the runner where he is, once; nobody else finishes the race; an
// opponent without his runner's parts is one logged error after the level is won. (With a
// race start in the same level: RaceKidsTest.)
#include <gtest/gtest.h>

#include <string>

#include "activities/RaceResult.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Animation.h"
#include "platform/packages/NavAgent.h"
#include "platform/packages/WaypointPatrol.h"
#include "platform/scene/TypeRegistry.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::GameplayScene;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;
const Vec3 kFinishAt{360.0f, 1.0f, -190.0f};
const Vec3 kFarAway{-300.0f, 1.0f, 200.0f};

class FinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = 19});
    w.Frames(1, kStep);
    hub().ShowCanvas();
  }

  GameManager& hub() { return *scene.hub; }

  // The finish line and an opponent running a 40 m straight at 4 m/s, its "run" on.
  RaceResult& MakeFinish(bool runnerParts = true) {
    GameObject& object = w.Make("FinishLine");
    object.SetPosition(kFinishAt);
    auto* box = object.AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {3.0f, 3.0f, 3.0f};
    opponent = &w.Make("Opponent");
    opponent->SetPosition(kFinishAt + Vec3{-20, 0, 0});
    animator = opponent->AddComponent<platform::Animator>();
    animator->states = {"idle"};
    if (runnerParts) {
      agent = opponent->AddComponent<platform::NavAgent>();
      agent->speed = 4.0f;
      patrol = opponent->AddComponent<platform::WaypointPatrol>();
      GameObject& end = w.Make("RouteEnd");
      end.SetPosition(kFinishAt + Vec3{20, 0, 0});
      patrol->points = {&end};
      patrol->movingBool = "run";
    }
    auto* c = object.AddComponent<RaceResult>();
    const platform::TypeInfo& type = RaceResult::StaticType();
    // Its fields are private: set by name, as the scene data does.
    *static_cast<Ref<GameManager>*>(type.FindField("GM")->address(c)) = scene.hub;
    *static_cast<Ref<GameObject>*>(type.FindField("Oppenent")->address(c)) = opponent;
    finish = &object;
    return *c;
  }

  TestWorld w;
  GameplayScene scene;
  Ref<GameObject> finish;
  GameObject* opponent = nullptr;
  platform::Animator* animator = nullptr;
  platform::NavAgent* agent = nullptr;
  platform::WaypointPatrol* patrol = nullptr;
};

TEST_F(FinishTest, ThePlayerFinishesAndTheOpponentStopsWhereHeIs) {
  MakeFinish();
  w.Seconds(2.0, kStep);
  EXPECT_TRUE(animator->GetBool("run")) << "on his way";
  scene.player->SetPosition(kFinishAt);
  w.Frames(1, kStep);
  EXPECT_TRUE(scene.successCamera->activeSelf()) << "the success sequence at once";
  EXPECT_FALSE(agent->enabled());
  EXPECT_FALSE(patrol->enabled());
  EXPECT_FALSE(animator->GetBool("run"));
  EXPECT_FALSE(finish->GetComponent<platform::BoxCollider>()->enabled());
  const Vec3 stoppedAt = opponent->position();
  w.Seconds(6.0, kStep);
  EXPECT_TRUE(platform::Near(opponent->position(), stoppedAt, 1e-4f)) << "he stands where he was";
  EXPECT_TRUE(hub().SuccessBox->gameObject().activeSelf());
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

// Reacts once: after the finish the volume is off, so walking out and in again does not
// start the sequence again (the camera, switched off at 5 s, stays off).
TEST_F(FinishTest, ReactsOnce) {
  MakeFinish();
  scene.player->SetPosition(kFinishAt);
  w.Frames(1, kStep);
  w.Seconds(5.5, kStep);
  EXPECT_FALSE(scene.successCamera->activeSelf());
  scene.player->SetPosition(kFarAway);
  w.Frames(1, kStep);
  scene.player->SetPosition(kFinishAt);
  w.Frames(1, kStep);
  EXPECT_FALSE(scene.successCamera->activeSelf());
}

// The opponent crossing the line is no finish.
TEST_F(FinishTest, TheOpponentDoesNotFinish) {
  MakeFinish();
  opponent->AddComponent<platform::CharacterController>();
  w.Seconds(12.0, kStep);
  EXPECT_GT(opponent->position().x, kFinishAt.x + 19.0f) << "he ran past the line";
  EXPECT_FALSE(scene.successCamera->activeSelf());
  EXPECT_TRUE(finish->GetComponent<platform::BoxCollider>()->enabled());
}

// The sequence comes first: an opponent without a NavAgent is one error, and the level
// is still won.
TEST_F(FinishTest, AnOpponentWithoutRunnerPartsIsOneErrorAfterTheWin) {
  MakeFinish(false);
  scene.player->SetPosition(kFinishAt);
  w.Frames(1, kStep);
  EXPECT_TRUE(scene.successCamera->activeSelf());
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 1);
  EXPECT_EQ(platform::DebugLog::Get().Count("has no NavAgent"), 1);
}

}  // namespace
}  // namespace game
