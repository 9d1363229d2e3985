// The two trigger tasks of the home levels, the washroom's (HandWashing) and the cooking
// one (CookingBrakefast), in a gameplay scene entered through the physics step: the action
// button's handlers as the player comes and goes, each task's timeline frame by frame from
// the press, the props behind the covered screen, the sounds, and the names the scene data
// binds to.
//
// Frames are 1/50 s, one physics step each.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "activities/CookingBrakefast.h"
#include "activities/HandWashing.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/media/Camera.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/LogLines.h"
#include "support/RegisteredNames.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::MakeActionButton;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::MovePlayer;
using testing_support::NamesCase;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;
constexpr double kBefore = -1.0;
constexpr double kNever = 1e9;
const Vec3 kTaskAt{300.0f, 1.0f, 300.0f};
const Vec3 kFarAway{-300.0f, 1.0f, -300.0f};
constexpr const char* kSound = "wash_tap";

enum class Task { Washroom, Cooking };

// A trigger task away from everything, with its marker children, a sound source, four
// props (the second one on, as content may leave it), a prop to switch off, an inactive
// next step, the shared action button and, for cooking, a task camera.
class TaskFixture {
 protected:
  void Build(Task kind, int layer = 2) {
    SoundEvents::Get().Clear();
    platform::DebugLog::Get().Clear();
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = 1});
    model = scene.playerActive->PlayerModels[0].Get();
    animator = model->AddComponent<platform::Animator>();
    animator->states = {"idle"};
    taskLayer = layer;

    button = &MakeActionButton(w, scene);

    GameObject& object = MakeStepVolume(w, "Task", {.at = kTaskAt, .markers = 3});
    object.AddComponent<platform::AudioSource>();
    for (GameObject* marker : object.children()) markers.emplace_back(marker);
    for (int i = 0; i < 4; ++i) {
      GameObject& item = w.Make("Item" + std::to_string(i));
      item.SetActive(i == 1);
      items.push_back(&item);
    }
    offOnly = &w.Make("OffOnly");
    next = &MakeHidden(w, "NextStep");
    taskObject = &object;

    if (kind == Task::Washroom) {
      auto* task = object.AddComponent<HandWashing>();
      task->GM = scene.hub;
      task->ActionButton = button;
      task->mainModel = model;
      task->NextParticle = next;
      task->OnItems = {items[0], items[1], items[2]};
      task->OffItems = {items[0], items[1], offOnly};
      task->ActionSound = {kSound};
      washroom = task;
    } else {
      actionCamera = MakeHidden(w, "TaskCamera").AddComponent<platform::Camera>();
      auto* task = object.AddComponent<CookingBrakefast>();
      task->GM = scene.hub;
      task->ActionButton = button;
      task->Anim_LayerNo = layer;
      task->mainModel = model;
      task->NextParticle = next;
      task->OnItems = {items[0], items[1], items[2], items[3]};
      task->OffItems = {offOnly};
      task->MainCamera = hub().MainCamera;
      task->ActionCamera = actionCamera;
      task->ActionSound = {kSound};
      cooking = task;
    }
    w.Frames(1, kStep);  // the hub's start-up
    hub().ShowCanvas();  // as after the mission box
    w.Frames(1, kStep);
  }

  GameManager& hub() { return *scene.hub; }

  void Enter() { MovePlayer(w, scene, kTaskAt, kStep); }
  void Leave() { MovePlayer(w, scene, kFarAway, kStep); }
  // A tap on the shown action button, delivered in the next frame.
  void Press() {
    platform::Input::Click(button->gameObject().GetHandle());
    w.Frames(1, kStep);
    pressTime = Time::time();
  }
  double SincePress() const { return Time::time() - pressTime; }
  int Runs() const { return SoundEvents::Get().Count(SoundKind::OneShot, kSound); }
  bool Covered() {
    GameObject& cover = hub().FadeCutSceneImage->gameObject();
    auto* group = cover.GetComponent<platform::CanvasGroup>();
    return cover.activeSelf() && group != nullptr && group->alpha >= 1.0f;
  }

  std::map<std::string, std::function<bool()>> Probes() {
    std::map<std::string, std::function<bool()>> probes = {
        {"task", [this] { return taskObject.Get() != nullptr; }},
        {"next", [this] { return next->activeSelf(); }},
        {"layer", [this] { return animator->GetLayerWeight(taskLayer) == 1.0f; }},
        {"controlsHidden", [this] { return !hub().Joystick->activeSelf(); }},
        {"button", [this] { return button->gameObject().activeSelf(); }},
        {"markers",
         [this] {
           for (const Ref<GameObject>& m : markers) {
             if (m && m->activeSelf()) return true;
           }
           return false;
         }},
        {"offOnly", [this] { return offOnly->activeSelf(); }},
        {"taskCamera",
         [this] {
           return actionCamera != nullptr && actionCamera->gameObject().activeSelf() &&
                  !hub().MainCamera->gameObject().activeSelf();
         }},
    };
    for (int i = 0; i < 4; ++i) {
      probes["item" + std::to_string(i)] = [this, i] { return items[static_cast<size_t>(i)]->activeSelf(); };
    }
    return probes;
  }

  TestWorld w;
  GameplayScene scene;
  GameObject* model = nullptr;
  platform::Animator* animator = nullptr;
  int taskLayer = 2;
  platform::Button* button = nullptr;
  HandWashing* washroom = nullptr;
  CookingBrakefast* cooking = nullptr;
  platform::Camera* actionCamera = nullptr;
  Ref<GameObject> taskObject;
  std::vector<Ref<GameObject>> markers;
  std::vector<GameObject*> items;
  GameObject* offOnly = nullptr;
  GameObject* next = nullptr;
  double pressTime = 0;
};

// --- The action button's handlers --------------------------------------------------------

enum class Move { Enter, Leave };

struct HandlerCase {
  const char* name;
  Task task;
  std::vector<Move> moves;
  size_t handlers;     // run-time handlers on the button after the moves
  bool offered;        // the button is shown after the moves
  int runsOnPress;     // task starts on one tap (when shown)
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

class TaskHandlerTest : public TaskFixture, public ::testing::TestWithParam<HandlerCase> {};

TEST_P(TaskHandlerTest, OnePressStartsTheTaskOncePerHandler) {
  const HandlerCase& c = GetParam();
  Build(c.task);
  for (Move move : c.moves) {
    if (move == Move::Enter) {
      Enter();
    } else {
      Leave();
    }
  }
  EXPECT_EQ(button->listenerCount(), c.handlers);
  ASSERT_EQ(button->gameObject().activeSelf(), c.offered);
  if (!c.offered) return;
  Press();
  EXPECT_EQ(Runs(), c.runsOnPress);
  EXPECT_FALSE(button->gameObject().activeSelf()) << "the press takes the button away";
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

const HandlerCase kHandlerCases[] = {
    {"WashroomOneEntry", Task::Washroom, {Move::Enter}, 1, true, 1},
    // Leaving takes every handler off, so coming back leaves exactly one.
    {"WashroomBackAgain", Task::Washroom, {Move::Enter, Move::Leave, Move::Enter}, 1, true, 1},
    {"WashroomThreeVisits", Task::Washroom,
     {Move::Enter, Move::Leave, Move::Enter, Move::Leave, Move::Enter}, 1, true, 1},
    {"WashroomLeft", Task::Washroom, {Move::Enter, Move::Leave}, 0, false, 0},
    {"CookingOneEntry", Task::Cooking, {Move::Enter}, 1, true, 1},
    // Leaving keeps the handlers: each visit adds one, and one press runs them all.
    {"CookingBackAgain", Task::Cooking, {Move::Enter, Move::Leave, Move::Enter}, 2, true, 2},
    {"CookingThreeVisits", Task::Cooking,
     {Move::Enter, Move::Leave, Move::Enter, Move::Leave, Move::Enter}, 3, true, 3},
    {"CookingLeft", Task::Cooking, {Move::Enter, Move::Leave}, 1, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, TaskHandlerTest, ::testing::ValuesIn(kHandlerCases), CaseName{});

// --- Timelines from the press ------------------------------------------------------------

// True from `from` (inclusive) to `to` (exclusive), seconds after the press; false else.
struct Window {
  const char* what;
  double from;
  double to;
};

struct TimelineCase {
  const char* name;
  Task task;
  int layer;
  std::vector<Window> windows;
  double horizon;
  double switchAt;  // the screen is covered at this moment
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class TaskTimelineTest : public TaskFixture, public ::testing::TestWithParam<TimelineCase> {};

TEST_P(TaskTimelineTest, EachChangeHappensInItsFrame) {
  const TimelineCase& c = GetParam();
  Build(c.task, c.layer);
  auto probes = Probes();
  for (const Window& window : c.windows) ASSERT_TRUE(probes.count(window.what)) << window.what;
  Enter();
  for (const Window& window : c.windows) {
    // Offered, not started: only the windows open before the press are open.
    if (std::string(window.what) == "button") continue;
    EXPECT_EQ(probes[window.what](), window.from < 0) << window.what << " before the press";
  }
  Press();
  bool sawCover = false;
  auto check = [&](double t) {
    for (const Window& window : c.windows) {
      const bool expected = t >= window.from - 1e-6 && t < window.to - 1e-6;
      EXPECT_EQ(probes[window.what](), expected) << window.what << " at " << t << " s";
    }
    if (std::fabs(t - c.switchAt) < kStep / 2) {
      sawCover = true;
      EXPECT_TRUE(Covered()) << "the switch happens behind the black";
    }
  };
  check(SincePress());
  while (SincePress() < c.horizon) {
    w.Frames(1, kStep);
    check(SincePress());
  }
  EXPECT_TRUE(sawCover);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

const TimelineCase kTimelines[] = {
    {"Washroom", Task::Washroom, 2,
     {{"layer", 0, 4},
      {"controlsHidden", 0, 4},
      {"button", kNever, kNever},
      {"markers", kBefore, 0},
      {"item0", 0, 4},
      {"item1", kBefore, 4},
      // The finished prop: on and straight off again at the press, back under the cover.
      {"item2", 4, kNever},
      {"item3", kNever, kNever},
      {"offOnly", kBefore, 4},
      {"next", 4, kNever},
      {"task", kBefore, 6}},
     7.0, 4.0},
    {"Cooking", Task::Cooking, 2,
     {{"layer", 0, 7},
      {"taskCamera", 0, 7},
      {"controlsHidden", kNever, kNever},
      {"button", kNever, kNever},
      {"markers", kBefore, 0},
      {"item0", 0, 7},
      {"item1", kBefore, kNever},  // never touched
      {"item2", 2, 7},
      {"item3", 4, 7},
      {"offOnly", kBefore, kNever},  // not read
      {"next", 7, kNever},
      {"task", kBefore, 9}},
     10.0, 7.0},
    {"CookingOnItsOwnLayer", Task::Cooking, 3,
     {{"layer", 0, 7}, {"taskCamera", 0, 7}, {"next", 7, kNever}, {"task", kBefore, 9}},
     10.0, 7.0},
};

INSTANTIATE_TEST_SUITE_P(Cases, TaskTimelineTest, ::testing::ValuesIn(kTimelines), CaseName{});

class TaskEdgeTest : public TaskFixture, public ::testing::Test {};

TEST_F(TaskEdgeTest, CookingLeavesTheSecondPropAsTheContentLeftIt) {
  Build(Task::Cooking);
  items[1]->SetActive(false);
  Enter();
  Press();
  for (int i = 0; i < 10 * 50; ++i) {
    w.Frames(1, kStep);
    ASSERT_FALSE(items[1]->activeSelf()) << "at " << SincePress() << " s";
  }
}

class TaskSoundTest : public TaskFixture, public ::testing::TestWithParam<Task> {};

TEST_P(TaskSoundTest, PlaysOnceFromTheTasksOwnSourceAtFullVolume) {
  Build(GetParam());
  Enter();
  Press();
  w.Seconds(2, kStep);
  ASSERT_EQ(Runs(), 1);
  const platform::SoundEvent& played = SoundEvents::Get().events().back();
  auto* source = taskObject->GetComponent<platform::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(played.source, source->GetHandle());
  EXPECT_FLOAT_EQ(played.volume, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Tasks, TaskSoundTest, ::testing::Values(Task::Washroom, Task::Cooking),
                         [](const ::testing::TestParamInfo<Task>& param) {
                           return std::string(param.param == Task::Washroom ? "Washroom" : "Cooking");
                         });

TEST_F(TaskEdgeTest, CookingWithoutASoundSaysNothing) {
  Build(Task::Cooking);
  cooking->ActionSound = {};
  Enter();
  Press();
  w.Seconds(1, kStep);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, ""), 0);
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Warning), 0);
  EXPECT_TRUE(items[0]->activeSelf()) << "the task runs on";
}

// The washroom plays its clip without testing it: no clip is a warning, and the task runs on.
TEST_F(TaskEdgeTest, WashroomWithoutASoundWarnsAndRunsOn) {
  Build(Task::Washroom);
  washroom->ActionSound = {};
  Enter();
  Press();
  EXPECT_TRUE(testing_support::LoggedAt(platform::LogLevel::Warning, "was given no clip"));
  w.Seconds(4.1, kStep);
  EXPECT_TRUE(next->activeSelf());
}

// Back in the volume after leaving it at `back` s from the press: while the task runs the
// button is offered again and a press runs it again (cooking leaves the controls to her);
// once its end has come, nothing is offered and nothing starts, and the controls and the
// gameplay camera stay with her. A start then would never end: its own AfterFade falls
// after the object is gone.
struct ComingBackCase {
  const char* name;
  Task task;
  double back;
  bool offered;
  int runs;  // the task's starts in all, the first press's included
};

void PrintTo(const ComingBackCase& c, std::ostream* os) { *os << c.name; }

class TaskComingBackTest : public TaskFixture, public ::testing::TestWithParam<ComingBackCase> {};

TEST_P(TaskComingBackTest, StartsAgainOnlyWhileTheTaskRuns) {
  const ComingBackCase& c = GetParam();
  Build(c.task);
  Enter();
  Press();
  w.Seconds(c.back, kStep);
  Leave();
  Enter();
  EXPECT_EQ(button->gameObject().activeSelf(), c.offered);
  // Another step may show the shared button meanwhile: a tap on it reaches this task too.
  button->gameObject().SetActive(true);
  Press();
  EXPECT_EQ(Runs(), c.runs);
  w.Seconds(12.0, kStep);
  ASSERT_FALSE(taskObject);
  EXPECT_TRUE(hub().Joystick->activeSelf()) << "the controls are back";
  EXPECT_TRUE(hub().MainCamera->gameObject().activeSelf()) << "the gameplay camera is back";
  EXPECT_EQ(animator->GetLayerWeight(2), 0.0f) << "the task layer is down";
}

const ComingBackCase kComingBack[] = {
    {"WashroomAfterItsEnd", Task::Washroom, 4.5, false, 1},
    {"CookingWhileItRuns", Task::Cooking, 3.0, true, 3},  // one press, a handler from each entry
    {"CookingAfterItsEnd", Task::Cooking, 7.5, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, TaskComingBackTest, ::testing::ValuesIn(kComingBack), CaseName{});

// A removed task offers nothing: the volume goes with its object, without an exit.
TEST_F(TaskEdgeTest, TheButtonStaysHiddenOnceTheTaskIsGone) {
  Build(Task::Cooking);
  Enter();
  Press();
  w.Seconds(9.5, kStep);
  ASSERT_FALSE(taskObject);
  Leave();
  Enter();
  EXPECT_FALSE(button->gameObject().activeSelf());
}

// --- Names -------------------------------------------------------------------------------

class TriggerTaskNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(TriggerTaskNames, AsScenesNameThem) { testing_support::ExpectRegisteredNames(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Tasks, TriggerTaskNames,
    ::testing::Values(
        NamesCase{"HandWashing",
                  &HandWashing::StaticType,
                  {{"GM", "null"},
                   {"ActionButton", "null"},
                   {"Player", "null"},
                   {"mainModel", "null"},
                   {"NextParticle", "null"},
                   {"OnItems", "[]"},
                   {"OffItems", "[]"},
                   {"ActionSound", "\"\""}},
                  testing_support::NoArgumentOps({"WashHand", "AfterFade"})},
        NamesCase{"CookingBrakefast",
                  &CookingBrakefast::StaticType,
                  {{"GM", "null"},
                   {"ActionButton", "null"},
                   {"Anim_LayerNo", "2"},
                   {"Player", "null"},
                   {"mainModel", "null"},
                   {"NextParticle", "null"},
                   {"OnItems", "[]"},
                   {"OffItems", "[]"},
                   {"MainCamera", "null"},
                   {"ActionCamera", "null"},
                   {"ActionSound", "\"\""}},
                  testing_support::NoArgumentOps({"WashHand", "AfterFade", "Brakefast"})}),
    CaseName{});

}  // namespace
}  // namespace game
