// Route checkpoints in the gameplay scene, entered through the physics step: the car stops
// and the on-foot paths frame by frame against their timelines, the action button (one
// handler per entry), the faded action's model switch by level, placing the player, the
// sounds, and the names the scene data binds to.
//
// Frames are 1/50 s, one physics step each, so the frame of entry is the frame in which
// the player or the car is put inside the volume.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "characters/PlayerInputControllerC.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "missions/CarInteraction.h"
#include "missions/DirectionCheckpoint.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quat;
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

constexpr double kStep = 1.0 / 50.0;  // one physics step a frame
constexpr double kBefore = -1.0;      // a window that is open before the entry
// As a window's start it means the change must not come, and as its end that the state must last;
// in both cases it lies beyond any horizon used below.
constexpr double kNever = 1e9;
const Vec3 kCheckpointAt{500.0f, 1.0f, 500.0f};
const Quat kCheckpointFacing = Quat::Euler({0, 130.0f, 0});
const Vec3 kFarAway{-400.0f, 1.0f, -400.0f};

// The timeline of one observation: true from `from` (inclusive) to `to` (exclusive), in
// seconds after the frame of entry, false at every other frame.
struct Window {
  // Key into Probes(); a name with no probe fails the test before any frame is checked.
  const char* what;
  double from;
  double to;
};

// Has no gtest base of its own, so the plain and the parameterised fixtures below can each add
// theirs. The order is StartLevel, MakeCheckpoint, a Ready call, then the matching Enter call,
// which sets the zero of the timeline.
class RouteFixture {
 protected:
  void StartLevel(int level) {
    // The sound log is reached through a static accessor, so it is emptied here; the tests count
    // sounds by clip name.
    SoundEvents::Get().Clear();
    scene = BuildGameplayScene(w, {.storedLevel = level});
    carInteraction = scene.carInteraction;
    // The model the checkpoints play their actions on.
    model = scene.playerActive->PlayerModels[1].Get();
    animator = model->AddComponent<platform::Animator>();
    // The "acting" probe takes every state except "idle" as an action being played.
    animator->states = {"idle", "eat", "brush"};
    // The player's own sound source, for the eating sound.
    scene.player->AddComponent<platform::AudioSource>();
    w.Frames(1, kStep);  // the hub's start-up
    // The caption waits hidden over the cover, as in the scene data.
    hub().FadeWalaText->gameObject().SetActive(false);
  }

  GameManager& hub() { return *scene.hub; }

  // A checkpoint away from everything, with its marker (an effect and three children), a
  // sound source, one prop to switch on and one to switch off, and an inactive next step.
  DirectionCheckpoint& MakeCheckpoint() {
    // The fields that select a path are left at their defaults for the test to set before entry. A
    // second call points marker, next, onItem, offItem and checkpointObject at the new
    // checkpoint's objects, so a loop has to finish checking one round before it builds the next.
    GameObject& object =
        MakeStepVolume(w, "Checkpoint", {.at = kCheckpointAt, .facing = kCheckpointFacing, .markers = 3});
    marker = object.AddComponent<platform::ParticleEffect>();
    object.AddComponent<platform::AudioSource>();
    next = &MakeHidden(w, "NextStep");
    onItem = &MakeHidden(w, "OnItem");
    offItem = &w.Make("OffItem");
    auto* c = object.AddComponent<DirectionCheckpoint>();
    c->GM = scene.hub;
    c->NextParticle = next;
    c->mainModel = model;
    c->OnItems = {onItem};
    c->OffItems = {offItem};
    // Held as a Ref because the checkpoint destroys itself on most paths; the "checkpoint" probe
    // reads that as the Ref turning empty.
    checkpointObject = &object;
    checkpoint = c;
    return *c;
  }

  // On foot: the controls shown (as after the mission box), then the player walks in.
  void ReadyOnFoot() { hub().ShowCanvas(); }
  void EnterOnFoot() {
    // The move includes the physics step, so the time read afterwards is that of the entry frame,
    // and whatever happens in that frame is at t = 0.
    MovePlayer(w, scene, kCheckpointAt, kStep);
    entryTime = Time::time();
  }
  void LeaveOnFoot() { MovePlayer(w, scene, kFarAway, kStep); }
  // By car: the player is in the car (off foot), then the car drives in.
  void ReadyByCar() {
    // With the player switched off the "onFoot" probe starts false, so it can turn true only when
    // something puts her back on foot.
    scene.player->SetActive(false);
    scene.car->SetActive(true);
  }
  void EnterByCar() {
    // Moving the car does nothing by itself; the physics step in the next line is what makes it
    // enter the volume, and the time is read after that step.
    scene.car->SetPosition(kCheckpointAt);
    w.Frames(1, kStep);
    entryTime = Time::time();
  }

  // Zero in the frame of entry. StepTo adds half a frame before it compares, so rounding in the
  // clock cannot cost a frame: for t = 1.0 it steps on at 0.98 (0.99 < 1.0) and stops at 1.00
  // (1.01 is not below 1.0).
  double SinceEntry() const { return Time::time() - entryTime; }
  // Steps up to the frame at `t` seconds after entry.
  void StepTo(double t) {
    while (SinceEntry() + kStep / 2 < t) w.Frames(1, kStep);
  }

  // A car without a body gives -1, which can never match the drag of 5 that counts as held.
  float CarDrag() {
    auto* body = scene.car->GetComponent<platform::Rigidbody>();
    return body != nullptr ? body->drag : -1.0f;
  }
  // A cover that is shown but still partly transparent does not count; the alpha must have reached
  // 1.
  bool Covered() {
    GameObject& cover = hub().FadeCutSceneImage->gameObject();
    auto* group = cover.GetComponent<platform::CanvasGroup>();
    return cover.activeSelf() && group != nullptr && group->alpha >= 1.0f;
  }
  Vec3 DropPosition(int index) { return carInteraction->PlayerDropPosition[static_cast<size_t>(index)]->position(); }

  // Each probe reads the fixture at the moment it is called, so one map serves a whole timeline.
  // MakeCheckpoint must have run first, since next, onItem and offItem are null until then.
  std::map<std::string, std::function<bool()>> Probes() {
    return {
        {"checkpoint", [this] { return checkpointObject.Get() != nullptr; }},
        {"next", [this] { return next->activeSelf(); }},
        {"props", [this] { return onItem->activeSelf() && !offItem->activeSelf(); }},
        {"carHeld", [this] { return CarDrag() == 5.0f; }},
        {"fadeImage", [this] { return hub().FadeImage->gameObject().activeSelf(); }},
        {"caption",
         [this] {
           // The text is compared too, so a caption shown with other words counts as closed. The
           // timeline test gives every checkpoint this same text.
           return hub().FadeWalaText->gameObject().activeSelf() && hub().FadeWalaText->text == "Washing up";
         }},
        {"controlsHidden", [this] { return !hub().Joystick->activeSelf(); }},
        {"onFoot", [this] { return scene.player->activeSelf(); }},
        {"atDrop",
         [this] {
           // Only x and z are compared, to within 0.01; the height is left out.
           const Vec3 p = scene.player->position();
           const Vec3 d = DropPosition(checkpointDrop);
           return std::fabs(p.x - d.x) < 0.01f && std::fabs(p.z - d.z) < 0.01f;
         }},
        {"successCam", [this] { return scene.successCamera->activeSelf(); }},
        {"marker",
         [this] {
           // One missing or hidden child is enough to make the marker count as off, and so is an
           // effect that has stopped or is gone. The list comes from RememberMarkerChildren; if it
           // were empty, the effect alone would decide.
           for (const Ref<GameObject>& child : markerChildren) {
             if (!child || !child->activeSelf()) return false;
           }
           return marker && marker->isPlaying();
         }},
        {"acting", [this] { return animator->currentState() != "idle"; }},
    };
  }

  // Checks every window at the frame of entry and at every frame after it up to
  // `horizon` seconds, and that the screen is fully black at each time of `blackAt`.
  void CheckTimeline(const std::vector<Window>& windows, double horizon, const std::vector<double>& blackAt) {
    auto probes = Probes();
    // An unknown name must stop here: operator[] below would insert an empty function for it, and
    // calling that throws.
    for (const Window& window : windows) ASSERT_TRUE(probes.count(window.what)) << window.what;
    auto check = [&](double t) {
      for (const Window& window : windows) {
        // The small margin puts a frame on the right side of a boundary despite rounding. For a
        // window from 0 to 3, the frame at 2.98 is inside, while a clock reading of 2.9999999 is
        // taken as 3 and is already outside.
        const bool expected = t >= window.from - 1e-6 && t < window.to - 1e-6;
        EXPECT_EQ(probes[window.what](), expected) << window.what << " at " << t << " s";
      }
      for (double black : blackAt) {
        // Half a frame to either side picks the single frame nearest to the time: for 1.0 the
        // frames at 0.98 and 1.02 are 0.02 away, more than the 0.01 allowed.
        if (std::fabs(t - black) < kStep / 2) {
          EXPECT_TRUE(Covered()) << "screen black at " << t << " s";
        }
      }
    };
    // The entry frame has already been stepped by the Enter call, so it is checked before stepping
    // on. A window starting at 0 must be open here, and one ending at 0 must be closed.
    check(SinceEntry());
    while (SinceEntry() < horizon) {
      w.Frames(1, kStep);
      check(SinceEntry());
    }
  }

  // Before entry: every window that opens later must be closed, those open before open.
  void CheckBeforeEntry(const std::vector<Window>& windows) {
    auto probes = Probes();
    for (const Window& window : windows) {
      // Only a window starting at kBefore has a negative start, so those must be open now and the
      // rest closed. Without this check, a state that was already true before entry could pass for
      // one caused by it.
      EXPECT_EQ(probes[window.what](), window.from < 0) << window.what << " before entry";
    }
  }

  // Must run before entry, because a checkpoint can be destroyed in its entry frame and its
  // children could then no longer be listed.
  void RememberMarkerChildren() {
    markerChildren.clear();
    for (GameObject* child : checkpointObject->children()) markerChildren.emplace_back(child);
  }

  // Declared first and therefore destroyed last, after the scene and the Refs below that point
  // into it.
  TestWorld w;
  GameplayScene scene;
  CarInteraction* carInteraction = nullptr;  // the hub's
  GameObject* model = nullptr;
  platform::Animator* animator = nullptr;
  DirectionCheckpoint* checkpoint = nullptr;
  Ref<GameObject> checkpointObject;
  Ref<platform::ParticleEffect> marker;
  std::vector<Ref<GameObject>> markerChildren;
  GameObject* next = nullptr;
  GameObject* onItem = nullptr;
  GameObject* offItem = nullptr;
  // A copy of DropValue taken before entry. In QuickStopGettingOut the checkpoint is gone from 1
  // s, the same moment from which "atDrop" needs the index.
  int checkpointDrop = 0;
  double entryTime = 0;
};

// --- Timelines --------------------------------------------------------------------------

enum class Entry { OnFoot, ByCar };

// One row of the table. The setup is a plain function pointer, so its lambda cannot capture and
// has to do its work through the checkpoint it is given.
struct TimelineCase {
  const char* name;
  Entry entry;
  void (*setup)(DirectionCheckpoint&);
  std::vector<Window> windows;
  double horizon;
  std::vector<double> blackAt;
};

// Lets gtest print a failing row by its name instead of dumping the bytes of the struct.
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class CheckpointTimelineTest : public RouteFixture, public ::testing::TestWithParam<TimelineCase> {
 protected:
  void SetUp() override {
    // The time scale is set through a static of Time, so it is fixed here instead of being taken
    // over from an earlier test; the timelines are measured with Time::time().
    Time::SetTimeScale(1);
    StartLevel(9);  // a level with the car at a slot
  }
};

TEST_P(CheckpointTimelineTest, EachChangeHappensInItsFrame) {
  const TimelineCase& c = GetParam();
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.FadetextStatment = "Washing up";
  // Runs before DropValue is copied, since some rows set it.
  c.setup(cp);
  checkpointDrop = cp.DropValue;
  RememberMarkerChildren();
  if (c.entry == Entry::OnFoot) {
    ReadyOnFoot();
  } else {
    ReadyByCar();
  }
  // One frame with the player or the car ready but still outside, so that the check before entry
  // sees a settled scene.
  w.Frames(1, kStep);
  CheckBeforeEntry(c.windows);
  if (c.entry == Entry::OnFoot) {
    // A Ref, because cp itself dangles once a walk-through checkpoint has been destroyed inside
    // EnterOnFoot; the Ref then tests false.
    const platform::Ref<DirectionCheckpoint> alive = &cp;
    EnterOnFoot();
    // A walk-through checkpoint is gone by now; the others keep who entered.
    if (alive) {
      EXPECT_EQ(alive->Player.Get(), scene.player) << "the entering player is stored";
    }
  } else {
    EnterByCar();
  }
  CheckTimeline(c.windows, c.horizon, c.blackAt);
  // Read once at the end, so these also catch a delayed call that went wrong after the checkpoint
  // was gone, even when no window shows it.
  EXPECT_EQ(platform::DebugLog::Get().Count("Missing reference"), 0);
  EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 0);
}

// Each window reads as name, start, end. A state that a row does not list is not checked in that
// row, so a new side effect goes unnoticed until a window for it is added.
const TimelineCase kTimelines[] = {
    // By car.
    {"CaptionStop", Entry::ByCar,
     [](DirectionCheckpoint& c) {
       // These two flags together give the long stop: the caption joins the cover at 1 s, the
       // props change and the car is released at 3 s, and the route advances at 4 s as the cover
       // goes. The props thus switch while the cover is still up. OnObject without the caption
       // gives the 1 s stop of the next row.
       c.OnObject = true;
       c.Fadetextbool = true;
     },
     {{"carHeld", 0, 3},
      {"fadeImage", 0, 4},
      {"caption", 1, 4},
      {"props", 3, kNever},
      {"next", 4, kNever},
      {"checkpoint", kBefore, 4},
      {"onFoot", kNever, kNever}},
     6.0,
     {}},
    {"QuickStop", Entry::ByCar, [](DirectionCheckpoint& c) { c.OnObject = true; },
     {{"carHeld", 0, 1},
      {"props", 1, kNever},
      {"next", 1, kNever},
      {"checkpoint", kBefore, 1},
      {"fadeImage", kNever, kNever},
      {"onFoot", kNever, kNever}},
     3.0,
     {1.0}},
    {"QuickStopGettingOut", Entry::ByCar,
     [](DirectionCheckpoint& c) {
       c.OnObject = true;
       c.ExitCar = true;
       // Index into the hub's PlayerDropPosition. The player must stand there in the same frame in
       // which she appears, at 1 s, when the screen is black.
       c.DropValue = 1;
     },
     {{"carHeld", 0, 1},
      {"props", 1, kNever},
      {"next", 1, kNever},
      {"checkpoint", kBefore, 1},
      {"onFoot", 1, kNever},
      {"atDrop", 1, kNever}},
     3.0,
     {1.0}},
    {"FinishByCar", Entry::ByCar,
     [](DirectionCheckpoint& c) {
       // A finish leads to no next step and never releases the car. The success camera runs 5 s
       // from 1.3 to 6.3 s, so it outlasts the checkpoint, which goes at 5 s.
       c.Success = true;
       c.DropValue = 2;
     },
     {{"carHeld", 0, kNever},
      {"marker", kBefore, 0},
      {"onFoot", 1, kNever},
      {"atDrop", 1, kNever},
      {"successCam", 1.3, 6.3},
      {"checkpoint", kBefore, 5},
      {"next", kNever, kNever}},
     7.0,
     {1.0}},
    // Advancing at once loses the checkpoint's own calls; the hub's release still comes.
    {"AdvanceAtOnceWithACaptionStop", Entry::ByCar,
     [](DirectionCheckpoint& c) {
       // The cover comes up at 0 and stays, since taking it down at 4 s is one of the checkpoint's
       // own calls. The car is still released at 3 s, as in CaptionStop.
       c.Justtrigger = true;
       c.OnObject = true;
       c.Fadetextbool = true;
     },
     {{"checkpoint", kBefore, 0},
      {"next", 0, kNever},
      {"carHeld", 0, 3},
      {"fadeImage", 0, kNever},
      {"caption", kNever, kNever},
      {"props", kNever, kNever}},
     6.0,
     {}},
    {"AdvanceAtOnceWithAQuickStopGettingOut", Entry::ByCar,
     [](DirectionCheckpoint& c) {
       c.Justtrigger = true;
       c.OnObject = true;
       // Getting out is due at 1 s, when the checkpoint no longer exists, so the player stays in
       // the car.
       c.ExitCar = true;
     },
     {{"checkpoint", kBefore, 0},
      {"next", 0, kNever},
      {"carHeld", 0, 1},
      {"props", kNever, kNever},
      {"onFoot", kNever, kNever}},
     3.0,
     {}},
    {"CarThroughAPlainCheckpoint", Entry::ByCar, [](DirectionCheckpoint&) {},
     {{"checkpoint", kBefore, kNever},
      {"next", kNever, kNever},
      {"carHeld", kNever, kNever},
      {"props", kNever, kNever},
      {"fadeImage", kNever, kNever}},
     2.0,
     {}},
    // On foot.
    {"WalkThrough", Entry::OnFoot, [](DirectionCheckpoint&) {},
     {{"checkpoint", kBefore, 0}, {"next", 0, kNever}, {"props", kNever, kNever}, {"controlsHidden", kNever, kNever}},
     1.0,
     {}},
    {"WalkThroughWithProps", Entry::OnFoot, [](DirectionCheckpoint& c) { c.OnObject = true; },
     {{"checkpoint", kBefore, 0}, {"next", 0, kNever}, {"props", 0, kNever}},
     1.0,
     {}},
    {"PlayerOnFootAtACarStop", Entry::OnFoot,
     [](DirectionCheckpoint& c) {
       // The same flags as in CaptionStop, but on foot without an action they start no cover and
       // hold no car: the props and the next step switch at once.
       c.OnObject = true;
       c.Fadetextbool = true;
     },
     {{"checkpoint", kBefore, 0}, {"next", 0, kNever}, {"props", 0, kNever}, {"carHeld", kNever, kNever},
      {"fadeImage", kNever, kNever}},
     2.0,
     {}},
    {"FadedAction", Entry::OnFoot,
     [](DirectionCheckpoint& c) {
       // On foot the action plays uncovered for the first second, so the cover and the caption
       // come 1 s later than at the car stop (1 and 2 s instead of 0 and 1 s). The props still
       // change at 3 s and the route advances at 4 s.
       c.ActionAnim = {"eat"};
       c.FadeOn = true;
       c.Fadetextbool = true;
       c.OnObject = true;
     },
     {{"acting", 0, kNever},
      {"controlsHidden", 0, 4},
      {"fadeImage", 1, 4},
      {"caption", 2, 4},
      {"props", 3, kNever},
      {"next", 4, kNever},
      {"checkpoint", kBefore, 4}},
     6.0,
     {}},
    {"FadedActionKeepsTheControlsOff", Entry::OnFoot,
     [](DirectionCheckpoint& c) {
       c.ActionAnim = {"eat"};
       c.FadeOn = true;
       // The cover still goes at 4 s, but the controls stay hidden past it. With neither OnObject
       // nor Fadetextbool set, props and caption stay as they were.
       c.JoystickOff = true;
     },
     {{"controlsHidden", 0, kNever},
      {"fadeImage", 1, 4},
      {"caption", kNever, kNever},
      {"props", kNever, kNever},
      {"next", 4, kNever},
      {"checkpoint", kBefore, 4}},
     6.0,
     {}},
    {"QuickAction", Entry::OnFoot, [](DirectionCheckpoint& c) { c.ActionAnim = {"eat"}; },
     {{"acting", 0, kNever},
      {"controlsHidden", 0, 1.5},
      {"next", 1, kNever},
      {"checkpoint", kBefore, 1},
      {"props", kNever, kNever},
      {"fadeImage", kNever, kNever}},
     3.0,
     {}},
    {"QuickActionWithPropsKeepsTheControlsOff", Entry::OnFoot,
     [](DirectionCheckpoint& c) {
       c.ActionAnim = {"eat"};
       c.OnObject = true;
       // Without this flag the controls would return at 1.5 s, as in QuickAction; the horizon of 3
       // s reaches well past that.
       c.JoystickOff = true;
     },
     {{"controlsHidden", 0, kNever}, {"props", 1, kNever}, {"next", 1, kNever}, {"checkpoint", kBefore, 1}},
     3.0,
     {}},
    // The controls come back at 1.5 s only for a player on foot: she got in at 1 s.
    {"QuickActionIntoTheCar", Entry::OnFoot,
     [](DirectionCheckpoint& c) {
       c.ActionAnim = {"eat"};
       c.EnterCar = true;
     },
     {{"controlsHidden", 0, kNever}, {"onFoot", kBefore, 1}, {"next", 1, kNever}, {"checkpoint", kBefore, 1}},
     3.0,
     {1.0}},
    // The long action switches the props whatever OnObject says and always brings the
    // controls back.
    {"LongAction", Entry::OnFoot,
     [](DirectionCheckpoint& c) {
       c.BrushAnim = {"brush"};
       c.JoystickOff = true;
     },
     {{"acting", 0, kNever},
      {"marker", kBefore, 0},
      {"props", 0, kNever},
      {"controlsHidden", 0, 5},
      {"next", 5, kNever},
      {"checkpoint", kBefore, 5}},
     7.0,
     {}},
    {"FinishOnFoot", Entry::OnFoot, [](DirectionCheckpoint& c) { c.Success = true; },
     {{"successCam", 0, 5},
      {"marker", kBefore, 0},
      {"controlsHidden", 0, kNever},
      {"checkpoint", kBefore, 1},
      {"next", kNever, kNever}},
     6.0,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Paths, CheckpointTimelineTest, ::testing::ValuesIn(kTimelines), CaseName{});

// --- Single paths -----------------------------------------------------------------------

class CheckpointTest : public RouteFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel(9);
  }
};

// The times are written as the camera's start at 1.3 s plus a delay into the success sequence, so
// the level is stored at 3.3 s and the box opens at 5.3 s. Each is checked in its own frame and in
// the one before. The box opens after the checkpoint has gone at 5 s, so the sequence must not
// depend on it.
TEST_F(CheckpointTest, FinishByCarRecordsTheLevelAndOpensTheBox) {
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.Success = true;
  ReadyByCar();
  EnterByCar();
  platform::SettingsStore& store = platform::SettingsStore::Current();
  StepTo(1.3 + 2.0 - kStep);
  EXPECT_EQ(store.GetInt("Level"), 9);
  StepTo(1.3 + 2.0);
  EXPECT_EQ(store.GetInt("Level"), 10) << "completed 2 s into the sequence";
  StepTo(1.3 + 4.0 - kStep);
  EXPECT_FALSE(hub().SuccessBox->gameObject().activeSelf());
  StepTo(1.3 + 4.0);
  EXPECT_TRUE(hub().SuccessBox->gameObject().activeSelf());
}

TEST_F(CheckpointTest, CaptionStopPlaysTheWashSoundWithTheCaption) {
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.OnObject = true;
  cp.Fadetextbool = true;
  cp.FadetextStatment = "Washing up";
  cp.WashSound = {"wash"};
  ReadyByCar();
  EnterByCar();
  EXPECT_EQ(hub().FadeWalaText->text, "Washing up") << "the text is set with the cover";
  EXPECT_FALSE(hub().FadeWalaText->gameObject().activeSelf());
  // Runs past the 4 s at which the caption is cleared, so one wait serves both the sound and the
  // empty text checked last.
  w.Seconds(5.0, kStep);
  ASSERT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "wash"), 1);
  for (const platform::SoundEvent& e : SoundEvents::Get().events()) {
    if (e.clip != "wash") continue;
    // One second after entry is when the caption appears in CaptionStop.
    EXPECT_NEAR(e.gameTime - entryTime, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(e.volume, 1.0f);
  }
  EXPECT_EQ(hub().FadeWalaText->text, "") << "cleared at 4 s";
}

TEST_F(CheckpointTest, ActionPlaysTheEatingSoundFromThePlayerAndTheState) {
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.ActionAnim = {"eat"};
  cp.EatSound = {"eat_sound"};
  ReadyOnFoot();
  EnterOnFoot();
  EXPECT_EQ(animator->currentState(), "eat");
  ASSERT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "eat_sound"), 1);
  // Takes the newest event as the eating sound, which holds as long as the action plays nothing
  // after it.
  const platform::SoundEvent& e = SoundEvents::Get().events().back();
  // The checkpoint has a sound source of its own, so the source is compared to make sure the
  // player's was used.
  EXPECT_EQ(e.source, scene.player->GetComponent<platform::AudioSource>()->GetHandle());
  EXPECT_FLOAT_EQ(e.volume, 1.0f);
}

TEST_F(CheckpointTest, QuickActionRaisesOrLowersTheModelsLayers) {
  for (bool raise : {true, false}) {
    // Starting at 0.5 tells a layer that was set from one left alone: raising takes layer 1 to 1
    // and leaves layer 2 at 0.5, lowering takes both to 0.
    animator->SetLayerWeight(1, 0.5f);
    animator->SetLayerWeight(2, 0.5f);
    DirectionCheckpoint& cp = MakeCheckpoint();
    cp.ActionAnim = {"eat"};
    cp.ChangeAnimatorLayer = raise;
    ReadyOnFoot();
    EnterOnFoot();
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), raise ? 1.0f : 0.0f) << raise;
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), raise ? 0.5f : 0.0f) << raise;
    LeaveOnFoot();
    // Long enough for the quick action to advance at 1 s and give the controls back at 1.5 s, so
    // the second round starts clean of the first.
    w.Seconds(2.0, kStep);
  }
}

TEST_F(CheckpointTest, TaskTurnsThenPlacesThePlayer) {
  GameObject& place = w.Make("Place");
  // About 4.2 away from the checkpoint's centre and turned differently, so ending up here cannot
  // be mistaken for simply having walked in.
  place.SetPosition({503.0f, 1.0f, 497.0f});
  place.SetRotation(Quat::Euler({0, -60.0f, 0}));
  for (bool withPlace : {false, true}) {
    DirectionCheckpoint& cp = MakeCheckpoint();
    cp.SetRotation = true;
    if (withPlace) cp.ChangePlayerPosition = &place;
    // Undoes the turn of the previous round, so each round has to turn the player itself.
    scene.player->SetRotation(Quat::Identity());
    ReadyOnFoot();
    EnterOnFoot();
    const Quat expected = withPlace ? place.rotation() : kCheckpointFacing;
    // Forward vectors are compared instead of quaternions, because q and -q are the same rotation
    // with different components.
    EXPECT_TRUE(platform::Near(scene.player->rotation() * Vec3::Forward(), expected * Vec3::Forward(), 1e-4f))
        << withPlace;
    if (withPlace) {
      EXPECT_TRUE(platform::Near(scene.player->position(), place.position(), 0.05f));
    }
    LeaveOnFoot();
  }
}

// --- The action button ------------------------------------------------------------------

TEST_F(CheckpointTest, ActionButtonIsOfferedInsideAndHiddenOutsideWithItsHandlersKept) {
  platform::Button& button = *hub().CarIn;  // any button of the play screen will do
  // Hidden first, so that finding it shown after entry is the checkpoint's doing.
  button.gameObject().SetActive(false);
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.ActionAnim = {"eat"};
  cp.ActionButton = &button;
  ReadyOnFoot();
  EnterOnFoot();
  EXPECT_TRUE(button.gameObject().activeSelf());
  EXPECT_EQ(animator->currentState(), "idle") << "the task waits for the press";
  EXPECT_TRUE(checkpointObject);
  LeaveOnFoot();
  EXPECT_FALSE(button.gameObject().activeSelf());
  // Leaving hides the button but does not take the handler off, which is what lets handlers add up
  // over several entries.
  EXPECT_EQ(button.listenerCount(), 1u);
}

// Leaving and coming back before the press adds the task a second time: one press then
// runs it twice (the eating sound twice).
TEST_F(CheckpointTest, OnePressRunsTheTaskOncePerEntry) {
  struct Case {
    int entries;
  };
  for (Case c : {Case{1}, Case{2}, Case{3}}) {
    SoundEvents::Get().Clear();
    platform::Button& button = *hub().CarIn;
    // The rounds share one button, so handlers left from the previous round are dropped; otherwise
    // the count could not be put down to this round's entries.
    button.RemoveAllListeners();
    DirectionCheckpoint& cp = MakeCheckpoint();
    cp.ActionAnim = {"eat"};
    cp.EatSound = {"eat_sound"};
    cp.ActionButton = &button;
    for (int e = 0; e < c.entries; ++e) {
      // Leaves between entries but not after the last, so the player is inside at the press. With
      // 3 entries she leaves twice, three handlers are on the button, and one click plays the
      // sound three times.
      if (e > 0) LeaveOnFoot();
      ReadyOnFoot();
      EnterOnFoot();
    }
    EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "eat_sound"), 0);
    button.Click();
    EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "eat_sound"), c.entries) << c.entries;
    EXPECT_FALSE(button.gameObject().activeSelf()) << "the task hides the button";
    w.Seconds(2.0, kStep);
    EXPECT_FALSE(checkpointObject) << c.entries;
    EXPECT_TRUE(next->activeSelf());
    // The checkpoint is gone: a later press runs none of its handlers.
    button.gameObject().SetActive(true);
    button.Click();
    EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, "eat_sound"), c.entries);
    // The next round builds its checkpoint at the same place, so the player has to be outside
    // before she can enter it.
    LeaveOnFoot();
  }
}

// On foot the task starts within the entry frame itself, so the action and the hidden controls
// take effect although the checkpoint is destroyed in that frame. By car, the delayed steps are
// lost instead.
TEST_F(CheckpointTest, AdvanceAtOnceOnFootStillRunsTheTask) {
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.Justtrigger = true;
  cp.ActionAnim = {"eat"};
  cp.JoystickOff = true;
  ReadyOnFoot();
  EnterOnFoot();
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(checkpointObject);
  EXPECT_EQ(animator->currentState(), "eat");
  EXPECT_FALSE(hub().Joystick->activeSelf());
  w.Seconds(2.0, kStep);
  EXPECT_FALSE(hub().Joystick->activeSelf());
}

TEST_F(CheckpointTest, CaptionIsClearedByNameOnlyOnACaptionCheckpoint) {
  for (bool caption : {true, false}) {
    DirectionCheckpoint& cp = MakeCheckpoint();
    cp.Fadetextbool = caption;
    hub().FadeWalaText->text = "Cleaning the kitchen";
    hub().FadeWalaText->gameObject().SetActive(true);
    // Called by name with no entry at all, so the outcome depends just on the checkpoint's flag
    // and the caption set up above.
    ASSERT_TRUE(platform::CallOperation(cp, "OffFadeText"));
    EXPECT_EQ(hub().FadeWalaText->gameObject().activeSelf(), !caption) << caption;
    EXPECT_EQ(hub().FadeWalaText->text, caption ? "" : "Cleaning the kitchen") << caption;
    // Nothing entered this checkpoint, so it would still be standing in the next round; it is
    // removed by hand.
    w->Destroy(*checkpointObject);
    w.Frames(1, kStep);
  }
}

// A sound with nowhere to play is logged and skipped; the route goes on.
TEST_F(CheckpointTest, EatingSoundWithoutAPlayerSourceDoesNotHoldUpTheRoute) {
  // Takes away the source StartLevel added; the frame that follows lets the removal take effect
  // before entry.
  w->Destroy(*scene.player->GetComponent<platform::AudioSource>());
  w.Frames(1, kStep);
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.ActionAnim = {"eat"};
  cp.EatSound = {"eat_sound"};
  ReadyOnFoot();
  EnterOnFoot();
  EXPECT_EQ(animator->currentState(), "eat");
  EXPECT_EQ(platform::DebugLog::Get().Count("has no AudioSource for 'eat_sound'"), 1);
  StepTo(1.0);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 0);
}

// What the content must provide: each gap stops that one task with one clear log line.
TEST_F(CheckpointTest, ContentGapsStopTheTaskWithOneErrorNamingWhatIsMissing) {
  struct Case {
    const char* name;
    void (*setup)(DirectionCheckpoint&, GameObject& model, GameObject& checkpointObject);
    const char* message;
  };
  const Case cases[] = {
      {"ModelWithoutAnAnimator",
       [](DirectionCheckpoint& c, GameObject& shownModel, GameObject&) {
         c.ActionAnim = {"eat"};
         // Replaces the fixture's model, which has an Animator, with the bare one.
         c.mainModel = &shownModel;
       },
       "has no Animator"},
      {"LongActionWithoutItsEffect",
       [](DirectionCheckpoint& c, GameObject&, GameObject& object) {
         c.BrushAnim = {"brush"};
         platform::World::Current().Destroy(*object.GetComponent<platform::ParticleEffect>());
       },
       "has no ParticleEffect"},
      {"FinishWithTwoMarkerChildren",
       [](DirectionCheckpoint& c, GameObject&, GameObject& object) {
         c.Success = true;
         // Index 2 is the last of the three marker children, the same index the expected message
         // names.
         platform::World::Current().Destroy(*object.children()[2]);
       },
       "has no marker child 2"},
  };
  for (const Case& c : cases) {
    GameObject& bareModel = w.Make("BareModel");
    DirectionCheckpoint& cp = MakeCheckpoint();
    c.setup(cp, bareModel, *checkpointObject);
    w.Frames(1, kStep);  // removals take effect
    // Emptied after the set-up and before entry, so the counts below hold just what the task
    // itself logged.
    platform::DebugLog::Get().Clear();
    ReadyOnFoot();
    EnterOnFoot();
    EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 1) << c.name;
    EXPECT_EQ(platform::DebugLog::Get().Count(c.message), 1) << c.name;
    LeaveOnFoot();
    // A stopped task may leave its checkpoint standing at the shared place, where it would be
    // entered again in the next round.
    w->Destroy(*checkpointObject);
    w.Frames(1, kStep);
  }
}

// --- The faded action's model switch ----------------------------------------------------

struct ModelCase {
  const char* name;
  int level;
  int model;  // the model driven after the faded action
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class CheckpointModelTest : public RouteFixture, public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel(GetParam().level);
  }
};

// The driven model is read in the entry frame, so the switch must already have happened there, a
// full second before the cover appears in the FadedAction timeline.
TEST_P(CheckpointModelTest, FadedActionSwitchesTheDrivenModelByLevel) {
  const ModelCase& c = GetParam();
  DirectionCheckpoint& cp = MakeCheckpoint();
  cp.ActionAnim = {"eat"};
  cp.FadeOn = true;
  auto* input = scene.player->GetComponent<PlayerInputControllerC>();
  ReadyOnFoot();
  EnterOnFoot();
  EXPECT_EQ(input->mainModel.Get(), scene.playerActive->PlayerModels[static_cast<size_t>(c.model)].Get());
}

// The last field is an index into PlayerModels, and the rows reach 0, 1 and 2. Level 9, which the
// other fixtures use, ends on 1, the same model StartLevel gives the checkpoints to play their
// actions on.
const ModelCase kModelCases[] = {
    {"Level3IntoTheUniform", 3, 1},   {"Level11IntoTheUniform", 11, 1}, {"Level10IntoHomeClothes", 10, 0},
    {"Level18IntoHomeClothes", 18, 0}, {"Level27IntoHomeClothes", 27, 0}, {"Level33IntoHomeClothes", 33, 0},
    {"Level2KeepsHomeClothes", 2, 0},  {"Level12KeepsHomeClothes", 12, 0}, {"Level9KeepsTheUniform", 9, 1},
    {"Level26KeepsTheDress", 26, 2},
};

INSTANTIATE_TEST_SUITE_P(Levels, CheckpointModelTest, ::testing::ValuesIn(kModelCases), CaseName{});

// --- Names and scene data ---------------------------------------------------------------

TEST(CheckpointNames, FieldsInDeclarationOrderAndOperations) {
  // Compared as a whole list, so adding, removing, renaming or reordering a field fails here until
  // the list is updated to match.
  const std::vector<std::string> expected = {
      "GM",          "FadeOn",      "Fadetextbool", "OnObject",     "Justtrigger",          "Success",
      "ChangeAnimatorLayer", "EnterCar", "ExitCar", "SetRotation", "JoystickOff",         "DropValue",
      "NextParticle", "Player",     "mainModel",    "ChangePlayerPosition", "OnItems",     "OffItems",
      "ActionAnim",  "BrushAnim",   "ActionButton", "FadetextStatment", "EatSound",        "WashSound"};
  EXPECT_EQ(DirectionCheckpoint::StaticType().FieldNames(), expected);
  for (const char* op : {"CheckPointTask", "ItemChange", "f_NextParticle", "f_FadeOn", "f_FadeOff", "ShowFadetext",
                         "DropWait", "OffFadeText"}) {
    const platform::OperationInfo* info = DirectionCheckpoint::StaticType().FindOp(op);
    // Has to be an ASSERT, because the next line reads through the pointer.
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, platform::ArgKind::None) << op;
  }
}

TEST(CheckpointSceneData, LoadsByNameWithClipsAndReferences) {
  TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  // The door refers to L6.talk, which is declared after it, so the loader has to resolve
  // references to later nodes as well.
  const std::string text = R"(
[[node]]
id = "hub"
[node.GameManager]

[[node]]
id = "L6"

[[node]]
id = "L6.door"
parent = "L6"
[node.DirectionCheckpoint]
GM = "@hub"
FadeOn = true
Fadetextbool = true
DropValue = 2
NextParticle = "@L6.talk"
mainModel = "@L6"
OnItems = ["@L6.talk"]
ActionAnim = "eat_breakfast"
BrushAnim = ""
FadetextStatment = "Breakfast is ready"
EatSound = "click"

[[node]]
id = "L6.talk"
parent = "L6"
active = false
)";
  auto stager = library->BeginFromText("Route", text, "scenes/Route.toml");
  // Step returns false while there is loading left, so it is called until it reports the end,
  // whether that is success or failure.
  while (!stager->Step()) {
  }
  // Reports each loading error by its text first; the assertion after it would just say that
  // loading failed.
  for (const auto& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  w->ReplaceScene(stager->TakeResult());
  auto* cp = w->FindById("L6.door")->GetComponent<DirectionCheckpoint>();
  ASSERT_NE(cp, nullptr);
  // The same "@" form is resolved by the type of the field: GM receives the GameManager component
  // of the node, while NextParticle below receives the node itself.
  EXPECT_EQ(cp->GM.Get(), w->FindById("hub")->GetComponent<GameManager>());
  EXPECT_TRUE(cp->FadeOn);
  EXPECT_TRUE(cp->Fadetextbool);
  // Not mentioned in the text, so it must keep its default.
  EXPECT_FALSE(cp->Justtrigger);
  EXPECT_EQ(cp->DropValue, 2);
  EXPECT_EQ(cp->NextParticle.Get(), w->FindById("L6.talk"));
  ASSERT_EQ(cp->OnItems.size(), 1u);
  EXPECT_EQ(cp->ActionAnim.name, "eat_breakfast");
  EXPECT_FALSE(cp->BrushAnim) << "an empty clip is no clip";
  EXPECT_EQ(cp->FadetextStatment, "Breakfast is ready");
  EXPECT_EQ(cp->EatSound.name, "click");
  EXPECT_FALSE(cp->ActionButton);
}

TEST(CheckpointSceneData, AClipThatIsNotANameIsAnErrorAtItsPlace) {
  TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  // The bad value stands on the fourth line of this text, after the node header, its id and the
  // component header; that is the 4 expected after the file name in the message.
  const std::string text = "[[node]]\nid = \"cp\"\n[node.DirectionCheckpoint]\nActionAnim = 3\n";
  auto stager = library->BeginFromText("Route", text, "scenes/Route.toml");
  while (!stager->Step()) {
  }
  ASSERT_TRUE(stager->Failed());
  ASSERT_EQ(stager->Errors().size(), 1u);
  const std::string message = stager->Errors()[0].Text();
  EXPECT_NE(message.find("Route.toml:4"), std::string::npos) << message;
  EXPECT_NE(message.find("animation clip"), std::string::npos) << message;
}

}  // namespace
}  // namespace game
