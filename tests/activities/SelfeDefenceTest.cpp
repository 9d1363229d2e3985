// The self-defence class in a small gameplay scene: entry through the physics step, the
// press, the timeline of the two parts of the exercise frame by frame, the handlers that
// pile up with each entry, AfterFade, the follow camera's height and the names the scene
// data binds to.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "activities/SelfeDefence.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/packages/FollowCamera.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::DebugLog;
using platform::GameObject;
using platform::LogLevel;
using platform::Ref;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::MovePlayer;
using testing_support::TestWorld;

// Every frame, wait and player move in this file uses this step, so a window edge written as 2 *
// kStep means the second frame after the press.
constexpr double kStep = 1.0 / 50.0;
// Any negative value would do: the first check is at 0 s, so a window from here is already open
// then.
constexpr double kBefore = -1.0;
// Far past every horizon. As the end of a window it keeps it open; as both start and end it makes
// a window that must stay shut throughout.
constexpr double kNever = 1e9;
// The two spots are about 850 units apart, so a move from one to the other always crosses the edge
// of the volume.
const Vec3 kClassAt{300.0f, 1.0f, 300.0f};
const Vec3 kFarAway{-300.0f, 1.0f, -300.0f};
constexpr const char* kExercise = "defence_punch";

// True from `from` (inclusive) to `to` (exclusive), seconds after the press.
struct Window {
  // Must be a key of Probes(); CheckTimeline stops on a name it does not find.
  const char* what;
  double from;
  double to;
};

// Not a gtest fixture itself, so that the parameterised and the plain suite can both add it to
// their own gtest base. The order of use is StartLevel, MakeClass, Enter, Press; MakeClass needs
// the hub and the player model that StartLevel finds.
class ClassFixture {
 protected:
  void StartLevel() {
    // The sound record is shared by the whole process, so whistles from an earlier test would
    // spoil the counts.
    SoundEvents::Get().Clear();
    scene = BuildGameplayScene(w, {.storedLevel = 7});
    model = scene.playerActive->PlayerModels[1].Get();
    modelAnimator = model->AddComponent<platform::Animator>();
    modelAnimator->states = {"idle", kExercise};
    // One frame lets the hub start up before its play screen is shown.
    w.Frames(1, kStep);
    hub().ShowCanvas();
  }

  GameManager& hub() { return *scene.hub; }

  // Can be called again in the same world. The lists are cleared first, so the probes follow the
  // newest class, while props and members of earlier rounds stay in the world unobserved.
  SelfeDefence& MakeClass(int members, float startWait, float endTime) {
    GameObject& object = MakeStepVolume(w, "SelfDefenceClass", {.at = kClassAt, .markers = 3});
    object.AddComponent<platform::AudioSource>();
    markers.clear();
    // Held as Ref because the markers are children of the class object and go with it; the probe
    // then finds an empty reference instead of a dangling pointer.
    for (GameObject* marker : object.children()) markers.emplace_back(marker);
    next = &MakeHidden(w, "NextStep");
    items.clear();
    for (int i = 0; i < 4; ++i) {
      GameObject& item = w.Make("Item" + std::to_string(i));
      // Item 0 starts off so that its switching on can be seen. The others start on so that
      // AfterFade can be seen to switch off 2 and 3 and leave 1 alone.
      item.SetActive(i == 1 || i == 2 || i == 3);
      items.push_back(&item);
    }
    GameObject& taskCamera = MakeHidden(w, "TaskCamera");
    taskCamera.AddComponent<platform::Camera>()->depth = 1;
    memberAnimators.clear();
    auto* c = object.AddComponent<SelfeDefence>();
    for (int m = 0; m < members; ++m) {
      GameObject& member = w.Make("Member" + std::to_string(m));
      auto* animator = member.AddComponent<platform::Animator>();
      animator->states = {"idle", kExercise};
      memberAnimators.push_back(animator);
      c->ActionModels.emplace_back(&member);
    }
    c->GM = scene.hub;
    c->ActionButton = hub().CarIn;  // any button of the play screen will do
    c->AnimStartWait = startWait;
    c->AnimEndTime = endTime;
    c->mainModel = model;
    c->NextParticle = next;
    for (GameObject* item : items) c->OnItems.emplace_back(item);
    c->MainCamera = hub().MainCamera;
    c->ActionCamera = taskCamera.GetComponent<platform::Camera>();
    c->ActionSound = {"class_whistle"};
    c->ActionAnim = {kExercise};
    // The button belongs to the hub and outlives each class. Hiding it and taking its handlers off
    // makes its visibility and listenerCount() speak for this class alone.
    button().gameObject().SetActive(false);
    button().RemoveAllListeners();
    classObject = &object;
    actionCamera = &taskCamera;
    return *c;
  }

  platform::Button& button() { return *hub().CarIn; }
  void Enter() { MovePlayer(w, scene, kClassAt, kStep); }
  void Leave() { MovePlayer(w, scene, kFarAway, kStep); }
  // The handlers run inside Click, without a frame in between, so the press time is also the
  // moment they ran and changes at 0 s can be checked at once.
  void Press() {
    button().Click();
    pressTime = Time::time();
  }
  double SincePress() const { return Time::time() - pressTime; }

  // Each probe reads the fixture when it is called, not when the map is built, so one map serves a
  // whole timeline. With no members "membersExercise" is true from the start, which is why the
  // NoMembers case has no window for it. "markers" needs every marker alive and active.
  std::map<std::string, std::function<bool()>> Probes() {
    return {
        {"class", [this] { return classObject.Get() != nullptr; }},
        {"playerExercises", [this] { return modelAnimator->currentState() == kExercise; }},
        {"membersExercise",
         [this] {
           for (auto* a : memberAnimators) {
             if (a->currentState() != kExercise) return false;
           }
           return true;
         }},
        {"taskCamera", [this] { return actionCamera->activeSelf(); }},
        {"gameplayCamera", [this] { return hub().MainCamera->gameObject().activeSelf(); }},
        {"classView", [this] { return items[0]->activeSelf(); }},
        {"next", [this] { return next->activeSelf(); }},
        {"button", [this] { return button().gameObject().activeSelf(); }},
        {"controls", [this] { return hub().Joystick->activeSelf(); }},
        {"markers",
         [this] {
           for (const auto& m : markers) {
             if (!m || !m->activeSelf()) return false;
           }
           return true;
         }},
    };
  }

  // Checks every listed window in every frame, so a change that comes a frame early or late fails,
  // as does one that is undone too soon. Probes without a window are not looked at.
  void CheckTimeline(const std::vector<Window>& windows, double horizon) {
    auto probes = Probes();
    // Indexing the map with an unknown name would insert an empty function, and calling that
    // throws; this gives a readable failure instead.
    for (const Window& window : windows) ASSERT_TRUE(probes.count(window.what)) << window.what;
    auto check = [&](double t) {
      for (const Window& window : windows) {
        // Summed steps of 0.02 s drift slightly. If the hundredth frame lands on 1.9999999 s, it
        // still counts as 2 s: a window from 2 is open and one up to 2 is shut. The margin is far
        // smaller than a frame, so it cannot move an edge to a neighbouring frame.
        const bool expected = t >= window.from - 1e-6 && t < window.to - 1e-6;
        EXPECT_EQ(probes[window.what](), expected) << window.what << " at " << t << " s";
      }
    };
    // The state straight after the press, before any frame has run.
    check(SincePress());
    while (SincePress() < horizon) {
      w.Frames(1, kStep);
      check(SincePress());
    }
  }

  // Declared first and so destroyed last, after the references below that point into it.
  TestWorld w;
  GameplayScene scene;
  GameObject* model = nullptr;
  platform::Animator* modelAnimator = nullptr;
  std::vector<platform::Animator*> memberAnimators;
  // A Ref, since the class object is destroyed during the tests and its absence is itself checked.
  Ref<GameObject> classObject;
  GameObject* actionCamera = nullptr;
  std::vector<Ref<GameObject>> markers;
  std::vector<GameObject*> items;
  GameObject* next = nullptr;
  double pressTime = 0;
};

// --- The timeline after the press ----------------------------------------------------

struct TimelineCase {
  const char* name;
  int members;
  float startWait;
  float endTime;
  std::vector<Window> windows;
  // Has to lie beyond the last edge in windows, or that edge is never checked: 7 s for an end at 5
  // s.
  double horizon;
};

// gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class ClassTimelineTest : public ClassFixture, public ::testing::TestWithParam<TimelineCase> {
 protected:
  void SetUp() override {
    // The time scale is global; setting it here keeps a test from depending on what an earlier one
    // left.
    Time::SetTimeScale(1);
    StartLevel();
  }
};

TEST_P(ClassTimelineTest, EachPartComesInItsFrame) {
  const TimelineCase& c = GetParam();
  MakeClass(c.members, c.startWait, c.endTime);
  Enter();
  EXPECT_TRUE(button().gameObject().activeSelf());
  EXPECT_FALSE(hub().Joystick->activeSelf()) << "the controls go on entry";
  Press();
  CheckTimeline(c.windows, c.horizon);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "class_whistle"), 1);
  // The message is evaluated only when the check fails, so front() is reached only with an error
  // in the log.
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0) << DebugLog::Get().TextsAt(LogLevel::Error).front();
}

// The edges follow from the two waits: the class view opens at startWait and the class ends at
// startWait + endTime, for example 1 + 1.5 = 2.5 s in NoMembers. The exercise states stay open to
// kNever because the animators are not put back to idle.
const TimelineCase kTimelines[] = {
    // S = 2, E = 3: the player alone under the task camera for 2 s, the class members for 3.
    {"Waits2And3",
     3,
     2.0f,
     3.0f,
     {{"playerExercises", 0, kNever},
      {"taskCamera", 0, 2},
      {"classView", 2, 5},
      {"membersExercise", 2, kNever},
      {"gameplayCamera", 5, kNever},
      {"next", 5, kNever},
      {"class", kBefore, 5},
      {"button", kNever, kNever},
      {"markers", kNever, kNever},
      {"controls", kNever, kNever}},
     7.0},
    // With both waits 0 the members start on the next frame and the class ends on the one
    // after.
    {"DefaultWaits",
     2,
     0.0f,
     0.0f,
     {{"taskCamera", 0, kStep},
      {"classView", kStep, 2 * kStep},
      {"membersExercise", kStep, kNever},
      {"gameplayCamera", 2 * kStep, kNever},
      {"next", 2 * kStep, kNever},
      {"class", kBefore, 2 * kStep}},
     0.5},
    // No members: the same timing, with nobody to join in.
    {"NoMembers",
     0,
     1.0f,
     1.5f,
     {{"taskCamera", 0, 1},
      {"classView", 1, 2.5},
      {"gameplayCamera", 2.5, kNever},
      {"next", 2.5, kNever},
      {"class", kBefore, 2.5}},
     4.0},
};

INSTANTIATE_TEST_SUITE_P(Class, ClassTimelineTest, ::testing::ValuesIn(kTimelines), CaseName{});

// --- Entry, leaving and the handlers -------------------------------------------------

class ClassTest : public ClassFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel();
  }
};

TEST_F(ClassTest, EntryHidesTheControlsEvenWithoutAPress) {
  MakeClass(1, 1.0f, 1.0f);
  Enter();
  EXPECT_FALSE(hub().Joystick->activeSelf());
  EXPECT_FALSE(hub().CfppButtons[0]->activeSelf());
  EXPECT_TRUE(button().gameObject().activeSelf());
  Leave();
  EXPECT_FALSE(button().gameObject().activeSelf()) << "leaving hides the button";
  EXPECT_EQ(button().listenerCount(), 1u) << "and keeps the handler";
  // The two waits add up to 2 s, so an exercise started by entry alone would have removed the
  // class long before this.
  w.Seconds(10.0, kStep);
  EXPECT_FALSE(hub().Joystick->activeSelf()) << "nothing brings the controls back";
  EXPECT_TRUE(classObject);
  EXPECT_EQ(modelAnimator->currentState(), "idle");
}

// Leaving and coming back adds one more handler each time: one press then starts the
// exercise once per entry (the whistle once per handler), and the class still ends once.
TEST_F(ClassTest, OnePressStartsTheExerciseOncePerEntry) {
  for (int entries : {1, 2, 3}) {
    SoundEvents::Get().Clear();
    MakeClass(2, 0.5f, 0.5f);
    for (int e = 0; e < entries; ++e) {
      // For three entries the moves are enter, leave, enter, leave, enter, which gives three
      // handlers and three whistles from one press.
      if (e > 0) Leave();
      Enter();
    }
    EXPECT_EQ(button().listenerCount(), static_cast<size_t>(entries));
    Press();
    EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "class_whistle"), entries) << entries;
    // Past the end at 0.5 + 0.5 = 1 s.
    w.Seconds(1.5, kStep);
    EXPECT_FALSE(classObject) << entries;
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(hub().MainCamera->gameObject().activeSelf());
    EXPECT_FALSE(items[0]->activeSelf());
    // The next round puts a new volume in the same place; the player must be outside it for her
    // first Enter to count as an entry.
    Leave();
  }
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
}

TEST_F(ClassTest, OthersThanThePlayerAreIgnored) {
  MakeClass(1, 1.0f, 1.0f);
  GameObject& visitor = w.Make("Visitor");
  visitor.AddComponent<platform::CharacterController>();
  visitor.SetPosition(kClassAt);
  // The visitor is placed directly rather than by MovePlayer, so frames are needed for the physics
  // step to notice it.
  w.Frames(2, kStep);
  EXPECT_FALSE(button().gameObject().activeSelf());
  EXPECT_TRUE(hub().Joystick->activeSelf());
}

TEST_F(ClassTest, TheFollowCameraLooksHigherOnceTheClassIsUp) {
  auto* camera = hub().MainCamera->gameObject().GetComponent<platform::FollowCamera>();
  ASSERT_NE(camera, nullptr);
  platform::FollowCamera& follow = *camera;
  const float before = follow.targetHeight;
  SelfeDefence& c = MakeClass(1, 1.0f, 1.0f);
  // Switched off before any frame has run, so the class has had no chance to start up and touch
  // the camera.
  c.gameObject().SetActive(false);
  w.Frames(2, kStep);
  EXPECT_EQ(follow.targetHeight, before) << "not while the step waits inactive";
  c.gameObject().SetActive(true);
  w.Frames(1, kStep);
  EXPECT_FLOAT_EQ(follow.targetHeight, SelfeDefence::kClassTargetHeight);
}

TEST_F(ClassTest, AfterFadeBringsTheGameBackAndGoesTwoSecondsLater) {
  // Waits of 30 s keep the timed end at 60 s out of this test, so what changes below is the work
  // of the direct AfterFade call.
  SelfeDefence& c = MakeClass(1, 30.0f, 30.0f);
  Enter();
  Press();
  // Layer 2 is the default of Anim_LayerNo, which MakeClass leaves alone. Raising the layer and
  // item 0 by hand gives AfterFade something to take down.
  modelAnimator->SetLayerWeight(2, 1.0f);
  items[0]->SetActive(true);
  c.AfterFade();
  EXPECT_EQ(modelAnimator->GetLayerWeight(2), 0.0f);
  EXPECT_TRUE(hub().MainCamera->gameObject().activeSelf());
  EXPECT_FALSE(actionCamera->activeSelf());
  EXPECT_TRUE(hub().Joystick->activeSelf()) << "the controls come back";
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(items[0]->activeSelf());
  EXPECT_TRUE(items[1]->activeSelf()) << "entry 1 is not touched";
  EXPECT_FALSE(items[2]->activeSelf());
  EXPECT_FALSE(items[3]->activeSelf());
  // 1.9 s and then 0.2 s more bracket the removal at 2 s without depending on its exact frame.
  w.Seconds(1.9, kStep);
  EXPECT_TRUE(classObject);
  w.Seconds(0.2, kStep);
  EXPECT_FALSE(classObject);
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
}

// A class without its sound is quiet; one whose member has no Animator is a content
// fault, logged once, and the rest of the scene runs on.
TEST_F(ClassTest, MissingSoundIsSkippedAndAMemberWithoutAnimatorIsReported) {
  SelfeDefence& c = MakeClass(1, 0.5f, 0.5f);
  c.ActionSound = {};
  GameObject& statue = w.Make("Statue");
  // The statue comes after a sound member in the list. Members join in at 0.5 s, so the log is
  // still clean right after the press and holds the one error by 1 s.
  c.ActionModels.emplace_back(&statue);
  Enter();
  Press();
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "class_whistle"), 0);
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
  w.Seconds(1.0, kStep);
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 1);
  EXPECT_TRUE(DebugLog::Get().Contains("Statue")) << DebugLog::Get().TextsAt(LogLevel::Error).front();
  EXPECT_TRUE(DebugLog::Get().Contains("has no Animator"));
}

TEST(ClassNames, AsScenesNameThem) {
  // Scene data finds fields and operations by these strings, so renaming one or changing a default
  // breaks existing content. The first list pairs each field with its default written as text; the
  // second gives each operation's argument kind, and ModelsExercise is the one that takes a
  // number.
  testing_support::ExpectRegisteredNames(
      {"SelfeDefence",
       &SelfeDefence::StaticType,
       {{"GM", "null"},
        {"ActionButton", "null"},
        {"Anim_LayerNo", "2"},
        {"AnimStartWait", "0"},
        {"AnimEndTime", "0"},
        {"Player", "null"},
        {"mainModel", "null"},
        {"NextParticle", "null"},
        {"OnItems", "[]"},
        {"OffItems", "[]"},
        {"ActionModels", "[]"},
        {"MainCamera", "null"},
        {"ActionCamera", "null"},
        {"ActionSound", "\"\""},
        {"ActionAnim", "\"\""}},
       {{"SelfExercise", platform::ArgKind::None},
        {"AfterFade", platform::ArgKind::None},
        {"ModelsExercise", platform::ArgKind::Float}}});
}

}  // namespace
}  // namespace game
