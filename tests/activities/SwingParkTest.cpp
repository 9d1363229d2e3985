// The swing spot in the gameplay scene, entered through the physics step: its timeline
// with and without the action button and without an action, the button shown inside and
// hidden outside with its handlers kept, and the swing that keeps going after the spot
// has gone.
//
// Frames are 1/50 s, one physics step each, so the frame of entry is the frame in which
// the player is put inside the volume.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activities/SwingPark.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/media/Animation.h"
#include "platform/ui/Ui.h"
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
const Vec3 kSwingAt{300.0f, 1.0f, -200.0f};
const Quat kSwingFacing = Quat::Euler({0, 70.0f, 0});
const Vec3 kFarAway{-300.0f, 1.0f, 200.0f};

enum class Setup { WithButton, WithoutButton, WithoutAction };

struct TimelineCase {
  const char* name;
  Setup setup;
  std::vector<Window> windows;
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class SwingFixture {
 protected:
  void Start() {
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = 19});
    model = scene.playerActive->PlayerModels[1].Get();
    modelAnimator = model->AddComponent<platform::Animator>();
    modelAnimator->states = {"idle", "push"};
    w.Frames(1, kStep);  // the hub's start-up
    hub().ShowCanvas();
  }

  GameManager& hub() { return *scene.hub; }

  // A swing spot away from everything, facing kSwingFacing, with a swing whose Animator
  // is off and an inactive next step.
  SwingPark& MakeSwing(Setup setup) {
    GameObject& object =
        MakeStepVolume(w, "SwingSpot", {.at = kSwingAt, .size = {3.0f, 3.0f, 3.0f}, .facing = kSwingFacing});
    swing = &w.Make("Swing");
    swingAnimator = swing->AddComponent<platform::Animator>();
    swingAnimator->states = {"swing"};
    swingAnimator->SetEnabled(false);
    next = &MakeHidden(w, "NextStep");
    button = &*hub().CarIn;  // any button of the play screen will do
    button->gameObject().SetActive(false);
    button->RemoveAllListeners();
    auto* c = object.AddComponent<SwingPark>();
    c->NextParticle = next;
    c->mainModel = model;
    c->OnItems = {swing};
    if (setup != Setup::WithoutButton) c->ActionButton = button;
    if (setup != Setup::WithoutAction) c->ActionAnim = {"push"};
    spot = &object;
    return *c;
  }

  void Enter() { MovePlayer(w, scene, kSwingAt, kStep); }
  void Leave() { MovePlayer(w, scene, kFarAway, kStep); }

  bool Turned() const {
    return platform::Near(scene.player->forward(), kSwingFacing * Vec3::Forward(), 1e-4f);
  }

  testing_support::Probes Probes() {
    return {
        {"button", [this] { return button->gameObject().activeSelf(); }},
        {"controlsHidden", [this] { return !hub().Joystick->activeSelf(); }},
        {"turned", [this] { return Turned(); }},
        {"pushing", [this] { return modelAnimator->currentState() == "push"; }},
        {"swinging", [this] { return swingAnimator->enabled(); }},
        {"next", [this] { return next->activeSelf(); }},
        {"spot", [this] { return spot.Get() != nullptr; }},
    };
  }

  TestWorld w;
  GameplayScene scene;
  GameObject* model = nullptr;
  platform::Animator* modelAnimator = nullptr;
  GameObject* swing = nullptr;
  platform::Animator* swingAnimator = nullptr;
  GameObject* next = nullptr;
  platform::Button* button = nullptr;
  Ref<GameObject> spot;
};

class SwingTimelineTest : public SwingFixture, public ::testing::TestWithParam<TimelineCase> {
 protected:
  void SetUp() override { Start(); }
};

// The task's timeline from the press (with the button) or from the entry (without one).
TEST_P(SwingTimelineTest, EachChangeHappensInItsFrame) {
  const TimelineCase& c = GetParam();
  SwingPark& swingPark = MakeSwing(c.setup);
  w.Frames(1, kStep);
  Enter();
  EXPECT_EQ(swingPark.Player.Get(), scene.player) << "the entering player is stored";
  if (c.setup != Setup::WithoutButton) {
    EXPECT_TRUE(button->gameObject().activeSelf()) << "offered inside";
    EXPECT_FALSE(Turned()) << "the task waits for the press";
    EXPECT_FALSE(next->activeSelf());
    button->Click();
  }
  testing_support::Timeline(Probes(), c.windows).RunFrom(Time::time(), 4.0, [this] { w.Frames(1, kStep); });
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

const TimelineCase kTimelines[] = {
    {"PressOfTheButton",
     Setup::WithButton,
     {{"button", kNever, kNever},
      {"controlsHidden", 0, 2},
      {"turned", 0, kNever},
      {"pushing", 0, kNever},
      {"swinging", 0, kNever},
      {"next", 0, kNever},
      {"spot", kBefore, 2}}},
    {"WithoutAButtonAtEntry",
     Setup::WithoutButton,
     {{"button", kNever, kNever},
      {"controlsHidden", 0, 2},
      {"turned", 0, kNever},
      {"pushing", 0, kNever},
      {"swinging", 0, kNever},
      {"next", 0, kNever},
      {"spot", kBefore, 2}}},
    // Without an action the task stops after turning her: the controls stay hidden, the
    // swing stays still and the spot stays.
    {"WithoutAnActionStopsAfterTurning",
     Setup::WithoutAction,
     {{"button", kNever, kNever},
      {"controlsHidden", 0, kNever},
      {"turned", 0, kNever},
      {"pushing", kNever, kNever},
      {"swinging", kNever, kNever},
      {"next", kNever, kNever},
      {"spot", kBefore, kNever}}},
};

INSTANTIATE_TEST_SUITE_P(Swing, SwingTimelineTest, ::testing::ValuesIn(kTimelines), testing_support::CaseName{});

class SwingTest : public SwingFixture, public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
};

// Leaving hides the button but keeps the handler: each entry adds one more, and the press
// after coming back still runs the task.
TEST_F(SwingTest, ButtonHiddenOutsideWithItsHandlersKept) {
  MakeSwing(Setup::WithButton);
  Enter();
  EXPECT_TRUE(button->gameObject().activeSelf());
  Leave();
  EXPECT_FALSE(button->gameObject().activeSelf());
  EXPECT_EQ(button->listenerCount(), 1u);
  Enter();
  EXPECT_EQ(button->listenerCount(), 2u);
  button->Click();
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(swingAnimator->enabled());
  // Gone with its spot: a later press runs none of its handlers.
  w.Seconds(2.5, kStep);
  EXPECT_FALSE(spot);
  scene.player->SetRotation(Quat::Identity());
  button->gameObject().SetActive(true);
  button->Click();
  w.Frames(1, kStep);
  EXPECT_FALSE(Turned()) << "no handler of the removed spot ran";
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

// Only the player sets it off.
TEST_F(SwingTest, OtherObjectsDoNothing) {
  MakeSwing(Setup::WithoutButton);
  GameObject& walker = w.Make("Walker");
  walker.SetTag("Family");
  walker.SetPosition(kFarAway);
  walker.AddComponent<platform::CharacterController>();
  w.Frames(1, kStep);
  walker.SetPosition(kSwingAt);
  w.Frames(2, kStep);
  EXPECT_FALSE(next->activeSelf());
  EXPECT_FALSE(swingAnimator->enabled());
  EXPECT_TRUE(hub().Joystick->activeSelf());
}

// The swing's Animator stays on after the spot has gone.
TEST_F(SwingTest, TheSwingKeepsGoing) {
  MakeSwing(Setup::WithoutButton);
  Enter();
  w.Seconds(5.0, kStep);
  EXPECT_FALSE(spot);
  EXPECT_TRUE(swingAnimator->enabled());
  EXPECT_GT(swingAnimator->stateTime(), 4.5f);
}

// A swing spot without its swing in OnItems: one logged error, and the game runs on.
TEST_F(SwingTest, WithoutTheSwingTheTaskIsCutShortWithAnError) {
  SwingPark& swingPark = MakeSwing(Setup::WithoutButton);
  swingPark.OnItems.clear();
  Enter();
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 1);
  EXPECT_FALSE(next->activeSelf());
  w.Frames(5, kStep);
}

}  // namespace
}  // namespace game
