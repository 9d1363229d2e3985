// The children's race in the gameplay scene, entered through the physics step: the start's
// timeline (cover, placing, joystick, props, completion 9 s later whatever happens), the
// lists switched pair by pair and only their first five entries, the marker effects on
// the start and its four children, a start that reacts once, and a finish line
// reached within the 9 s, which completes the level at once and calls off the race's own
// completion, so the success sequence runs once.
//
// Frames are 1/50 s, one physics step each.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activities/RaceKids.h"
#include "activities/RaceResult.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Animation.h"
#include "platform/media/Particles.h"
#include "platform/packages/NavAgent.h"
#include "platform/packages/WaypointPatrol.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/SettingsStore.h"
#include "support/GameplayFixture.h"
#include "support/StepVolume.h"
#include "support/Timeline.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::GameplayScene;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::MovePlayer;
using testing_support::TestWorld;
using testing_support::Window;

constexpr double kStep = 1.0 / 50.0;
constexpr double kBefore = testing_support::kBeforeStart;
constexpr double kNever = testing_support::kNever;
constexpr int kLevel = 21;
const Vec3 kStartAt{300.0f, 1.0f, -200.0f};
const Vec3 kPlaceAt{320.0f, 1.0f, -190.0f};
const Quat kPlaceFacing = Quat::Euler({0, 90.0f, 0});
const Vec3 kFinishAt{360.0f, 1.0f, -190.0f};
const Vec3 kFarAway{-300.0f, 1.0f, 200.0f};

class RaceFixture {
 protected:
  void Start() {
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = kLevel});
    w.Frames(1, kStep);  // the hub's start-up
    hub().ShowCanvas();
  }

  GameManager& hub() { return *scene.hub; }

  // The start: a trigger box with its marker (an effect on itself and one on each of four
  // children), the player's place, an inactive next step, and `listed` props in each list
  // (those to switch on start off, those to switch off start on).
  RaceKids& MakeStart(int listed = 5) {
    GameObject& object =
        MakeStepVolume(w, "RaceStart", {.at = kStartAt, .size = {3.0f, 3.0f, 3.0f}, .markers = 4, .markerEffects = true});
    effects.clear();
    effects.emplace_back(object.AddComponent<platform::ParticleEffect>());
    for (GameObject* marker : object.children()) effects.emplace_back(marker->GetComponent<platform::ParticleEffect>());
    place = &w.Make("PlayerPlace");
    place->SetPosition(kPlaceAt);
    place->SetRotation(kPlaceFacing);
    next = &MakeHidden(w, "NextStep");
    auto* c = object.AddComponent<RaceKids>();
    c->GM = scene.hub;
    c->PlayerKickPosition = place;
    c->NextParticle = next;
    ons.clear();
    offs.clear();
    for (int i = 0; i < listed; ++i) {
      ons.emplace_back(&MakeHidden(w, "On" + std::to_string(i)));
      offs.emplace_back(&w.Make("Off" + std::to_string(i)));
    }
    c->Onobject = ons;
    c->OffObject = offs;
    start = &object;
    race = c;
    return *c;
  }

  // The finish line and its opponent, a runner on his way along a route.
  RaceResult& MakeFinish() {
    GameObject& object = MakeStepVolume(w, "FinishLine", {.at = kFinishAt, .size = {3.0f, 3.0f, 3.0f}});
    opponent = &w.Make("Opponent");
    opponent->SetPosition(kPlaceAt + Vec3{0, 0, 3});
    opponentAnimator = opponent->AddComponent<platform::Animator>();
    opponentAnimator->states = {"idle"};
    opponent->AddComponent<platform::NavAgent>();
    auto* patrol = opponent->AddComponent<platform::WaypointPatrol>();
    GameObject& end = w.Make("RouteEnd");
    end.SetPosition(kFinishAt + Vec3{0, 0, 30});
    patrol->points = {&end};
    patrol->movingBool = "run";
    auto* c = object.AddComponent<RaceResult>();
    const platform::TypeInfo& type = RaceResult::StaticType();
    // Its fields are private: set by name, as the scene data does.
    *static_cast<Ref<GameManager>*>(type.FindField("GM")->address(c)) = scene.hub;
    *static_cast<Ref<GameObject>*>(type.FindField("Oppenent")->address(c)) = opponent;
    finish = &object;
    return *c;
  }

  void EnterAt(Vec3 where) { MovePlayer(w, scene, where, kStep); }

  bool Placed() const {
    return platform::Near(scene.player->position(), kPlaceAt, 1e-3f) &&
           platform::Near(scene.player->forward(), kPlaceFacing * Vec3::Forward(), 1e-4f);
  }
  bool Switched(size_t count) const {
    for (size_t i = 0; i < count; ++i) {
      if (!ons[i]->activeSelf() || offs[i]->activeSelf()) return false;
    }
    return true;
  }
  int StoredLevel() const { return platform::SettingsStore::Current().GetInt("Level"); }

  testing_support::Probes Probes() {
    return {
        {"cover", [this] { return hub().FadeImage->gameObject().activeSelf(); }},
        {"placed", [this] { return Placed(); }},
        {"joystick", [this] { return hub().Joystick->activeSelf(); }},
        {"buttons", [this] { return hub().CfppButtons[0]->activeSelf(); }},
        {"next", [this] { return next->activeSelf(); }},
        {"switched", [this] { return Switched(5); }},
        {"startBox", [this] { return start->GetComponent<platform::BoxCollider>()->enabled(); }},
        {"successCam", [this] { return scene.successCamera->activeSelf(); }},
        {"completed", [this] { return StoredLevel() == kLevel + 1; }},
        {"successBox", [this] { return hub().SuccessBox->gameObject().activeSelf(); }},
    };
  }

  TestWorld w;
  GameplayScene scene;
  RaceKids* race = nullptr;
  Ref<GameObject> start;
  std::vector<Ref<platform::ParticleEffect>> effects;
  GameObject* place = nullptr;
  GameObject* next = nullptr;
  std::vector<Ref<GameObject>> ons, offs;
  Ref<GameObject> finish;
  GameObject* opponent = nullptr;
  platform::Animator* opponentAnimator = nullptr;
};

// --- Timelines --------------------------------------------------------------------------

// What the player does after the start (at 0 s).
enum class After { Nothing, WalksOff, ReachesTheFinish };

struct RaceCase {
  const char* name;
  After after;
  std::vector<Window> windows;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class RaceTimelineTest : public RaceFixture, public ::testing::TestWithParam<RaceCase> {
 protected:
  void SetUp() override { Start(); }
};

TEST_P(RaceTimelineTest, EachChangeHappensInItsFrame) {
  const RaceCase& c = GetParam();
  MakeStart();
  MakeFinish();
  w.Frames(1, kStep);
  EnterAt(kStartAt);
  EXPECT_EQ(race->Player.Get(), scene.player);
  const double started = Time::time();
  bool acted = false;
  testing_support::Timeline(Probes(), c.windows).RunFrom(started, 16.0, [&] {
    // In the frame at 3 s the player walks off, or onto the finish line.
    if (!acted && Time::time() - started >= 3.0 - kStep - 1e-6) {
      acted = true;
      if (c.after == After::WalksOff) scene.player->SetPosition(kFarAway);
      if (c.after == After::ReachesTheFinish) scene.player->SetPosition(kFinishAt);
    }
    w.Frames(1, kStep);
  });
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

// The race's own completion: the success sequence at 9 s (camera at once, level recorded
// at 2 s, box at 4 s, camera off at 5 s).
// The joystick goes at the start while the button set stays, until the success sequence
// hides the controls.
const std::vector<Window> kStartWindows = {{"cover", 0, 1},         {"joystick", kBefore, 0}, {"next", 0, kNever},
                                           {"switched", 0, kNever}, {"startBox", kBefore, 0}};

std::vector<Window> With(std::vector<Window> windows, std::initializer_list<Window> more) {
  windows.insert(windows.end(), more);
  return windows;
}

const RaceCase kRaces[] = {
    {"CompletesNineSecondsAfterTheStart", After::Nothing,
     With(kStartWindows, {{"placed", 0, kNever}, {"buttons", kBefore, 9}, {"successCam", 9, 14}, {"completed", 11, kNever}, {"successBox", 13, kNever}})},
    {"CompletesWhateverThePlayerDoes", After::WalksOff,
     With(kStartWindows, {{"placed", 0, 3}, {"buttons", kBefore, 9}, {"successCam", 9, 14}, {"completed", 11, kNever}, {"successBox", 13, kNever}})},
    // The finish at 3 s: the sequence at once, and only then: the finish calls off the
    // race's own completion at 9 s, which would run it all again over the success box.
    {"FinishWithinTheNineSecondsRunsTheSequenceOnce", After::ReachesTheFinish,
     With(kStartWindows, {{"placed", 0, 3},
                          {"buttons", kBefore, 3},
                          {"successCam", 3, 8},
                          {"completed", 5, kNever},
                          {"successBox", 7, kNever}})},
};

INSTANTIATE_TEST_SUITE_P(Race, RaceTimelineTest, ::testing::ValuesIn(kRaces), testing_support::CaseName{});

// --- The start --------------------------------------------------------------------------

class RaceTest : public RaceFixture, public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
};

// Exactly the first five entries are switched; the sixth and seventh keep their state.
TEST_F(RaceTest, OnlyTheFirstFiveEntriesAreSwitched) {
  MakeStart(7);
  EnterAt(kStartAt);
  EXPECT_TRUE(Switched(5));
  EXPECT_FALSE(ons[5]->activeSelf() || ons[6]->activeSelf());
  EXPECT_TRUE(offs[5]->activeSelf() && offs[6]->activeSelf());
}

// Pair by pair: entry i of Onobject on, then entry i of OffObject off, for i = 0 to 4. An
// object in both lists ends as its later mention leaves it.
TEST_F(RaceTest, ThePairsAreSwitchedInOrder) {
  struct Case {
    const char* name;
    size_t onIndex;
    size_t offIndex;
    bool endsOn;
  };
  const Case cases[] = {
      {"OnFirstThenOff", 1, 3, false},
      {"OffFirstThenOn", 3, 1, true},
      {"SamePairOnThenOff", 2, 2, false},
  };
  for (const Case& c : cases) {
    RaceKids& r = MakeStart();
    GameObject& both = w.Make(std::string("Both") + c.name);
    both.SetActive(!c.endsOn);
    r.Onobject[c.onIndex] = &both;
    r.OffObject[c.offIndex] = &both;
    EnterAt(kStartAt);
    EXPECT_EQ(both.activeSelf(), c.endsOn) << c.name;
    scene.player->SetPosition(kFarAway);
    w.Frames(1, kStep);
    platform::Destroy(*start);
    w.Frames(1, kStep);
  }
}

// The start stops the effect on itself and on its four children. It reacts once: walking
// in again does nothing more.
TEST_F(RaceTest, StopsItsMarkerAndReactsOnce) {
  MakeStart();
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(effects[i]->isPlaying()) << "effect " << i;
  EnterAt(kStartAt);
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(effects[i]->isPlaying()) << "effect " << i;
  // Back to the start and in again: not placed again, the props not switched back.
  scene.player->SetPosition(kFarAway);
  w.Frames(1, kStep);
  ons[0]->SetActive(false);
  EnterAt(kStartAt);
  EXPECT_FALSE(ons[0]->activeSelf());
  EXPECT_FALSE(Placed());
}

// Without a next step the start runs all the same; others than the player start nothing.
TEST_F(RaceTest, NextStepIsOptionalAndOnlyThePlayerStarts) {
  RaceKids& r = MakeStart();
  r.NextParticle = nullptr;
  GameObject& walker = w.Make("Walker");
  walker.SetTag("Family");
  walker.SetPosition(kFarAway);
  walker.AddComponent<platform::CharacterController>();
  w.Frames(1, kStep);
  walker.SetPosition(kStartAt);
  w.Frames(2, kStep);
  EXPECT_FALSE(Switched(1));
  EnterAt(kStartAt);
  EXPECT_TRUE(Switched(5));
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

// Content that breaks the contract (four props in a list, three marker children) is one
// logged error naming the start, and nothing has been changed: no cover, the volume on.
TEST_F(RaceTest, ShortListsOrMissingMarkersChangeNothing) {
  struct Case {
    const char* name;
    int listed;
    bool dropMarker;
    const char* says;
  };
  const Case cases[] = {
      {"FourProps", 4, false, "needs 5 entries"},
      {"ThreeMarkerChildren", 5, true, "children, needs 4"},
  };
  for (const Case& c : cases) {
    platform::DebugLog::Get().Clear();
    MakeStart(c.listed);
    if (c.dropMarker) {
      while (start->childCount() > 3) w->DestroyImmediate(*start->children().back());
    }
    EnterAt(kStartAt);
    EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 1) << c.name;
    EXPECT_EQ(platform::DebugLog::Get().Count(c.says), 1) << c.name;
    EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf()) << c.name;
    EXPECT_TRUE(start->GetComponent<platform::BoxCollider>()->enabled()) << c.name;
    EXPECT_FALSE(Placed()) << c.name;
    scene.player->SetPosition(kFarAway);
    w.Frames(1, kStep);
    platform::Destroy(*start);
    w.Frames(1, kStep);
  }
}

}  // namespace
}  // namespace game
