// The animation controller and the clip player: parameters, state time and speed, layer
// weights, content rules, playing and cross-fading clips, clip ends, and clip events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Counts the animation events that reach it; Boom fails the way a content fault does.
class AnimTestCounter final : public Component {
  GAME_COMPONENT(AnimTestCounter)
  int hits = 0;
  // No test assigns this reference, so using it in Boom throws.
  Ref<GameObject> missing;
  // When set, the player is stopped from inside its own event call, while it is still working
  // through a step.
  LegacyAnimation* stopOnHit = nullptr;
  void Hit() {
    ++hits;
    if (stopOnHit != nullptr) stopOnHit->Stop();
  }
  void Boom() { missing->SetActive(false); }
};
// Clip events name their operation by string, so these names must match the ones used in the event
// bindings.
GAME_REGISTER(AnimTestCounter) {
  type.Field("missing", &AnimTestCounter::missing).Op("Hit", &AnimTestCounter::Hit).Op("Boom", &AnimTestCounter::Boom);
}

// Adds a component to an inactive object so its fields can be set before it wakes.
template <class T>
T& AddAsleep(TestWorld& w, const std::string& name) {
  GameObject& o = w.Make(name);
  // The object must be off before the component is added, or the component would wake with its
  // lists still empty.
  o.SetActive(false);
  // Returned while still inactive: the caller has to activate the object once the fields are
  // filled.
  return *o.AddComponent<T>();
}

// --- Animator -------------------------------------------------------------------------------

class AnimatorTest : public ::testing::Test {
 protected:
  Animator& MakeAnimator(std::vector<std::string> states, std::string defaultState = "") {
    Animator& a = AddAsleep<Animator>(w, "hero");
    a.states = std::move(states);
    a.defaultState = std::move(defaultState);
    // Activation wakes the animator, which picks its starting state from the two fields above, so
    // they must be set first. Transitions can be assigned later, as several tests do.
    a.gameObject().SetActive(true);
    return a;
  }
  TestWorld w;
};

TEST_F(AnimatorTest, ParametersReadFalseOrZeroUntilSet) {
  Animator& a = MakeAnimator({"Idle"});
  EXPECT_FALSE(a.GetBool("IsWalking"));
  EXPECT_EQ(a.GetFloat("Speed"), 0.0f);
  a.SetBool("IsWalking", true);
  a.SetFloat("Speed", 2.5f);
  EXPECT_TRUE(a.GetBool("IsWalking"));
  EXPECT_FALSE(a.GetBool("IsRunning"));
  EXPECT_EQ(a.GetFloat("Speed"), 2.5f);
  a.SetBool("IsWalking", false);
  EXPECT_FALSE(a.GetBool("IsWalking"));
}

struct DefaultStateCase {
  std::vector<std::string> states;
  std::string defaultState;
  std::string expected;
  bool logged;
};

// Adds only the parameter interface, because AnimatorTest already derives from the gtest Test
// class and TestWithParam would bring in a second copy of it.
class AnimatorDefaultStateTest : public AnimatorTest, public ::testing::WithParamInterface<DefaultStateCase> {};

TEST_P(AnimatorDefaultStateTest, EntersDefaultStateOnWake) {
  const DefaultStateCase& c = GetParam();
  Animator& a = MakeAnimator(c.states, c.defaultState);
  // No frame has run yet, so the state must have been entered during activation itself.
  EXPECT_EQ(a.currentState(), c.expected);
  EXPECT_EQ(DebugLog::Get().Contains("default state"), c.logged);
}

// A known default such as "Walk" is entered directly. The unknown "Fly" falls back to the first
// state, "Idle", and is logged.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorDefaultStateTest,
                         ::testing::Values(DefaultStateCase{{"Idle", "Walk"}, "", "Idle", false},
                                           DefaultStateCase{{"Idle", "Walk"}, "Walk", "Walk", false},
                                           DefaultStateCase{{"Idle", "Walk"}, "Fly", "Idle", true},
                                           DefaultStateCase{{}, "", "", false}));

TEST_F(AnimatorTest, UnknownStateIsLoggedOnceAndIgnored) {
  Animator& a = MakeAnimator({"Idle", "Walk"});
  w.Frames(30);
  // Thirty frames bring the state time to about 0.5 s, so a wrongly accepted Play would show up as
  // a reset to zero.
  const float before = a.stateTime();
  a.Play("Run");
  a.Play("Run");
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(a.stateTime(), before);
  // Two failed calls for the same name leave a single line, which keeps a call repeated each frame
  // from flooding the log.
  EXPECT_EQ(DebugLog::Get().Count("no state 'Run'"), 1);
  EXPECT_TRUE(DebugLog::Get().Contains("'hero'"));
}

TEST_F(AnimatorTest, PlayRestartsOnlyAnotherStateUnlessATimeIsGiven) {
  Animator& a = MakeAnimator({"Idle", "Walk"});
  w.Frames(30);
  a.Play("Idle");
  EXPECT_NEAR(a.stateTime(), 0.5f, 1e-4f) << "playing the current state again keeps its time";
  a.Play("Walk");
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_EQ(a.stateTime(), 0.0f);
  w.Frames(6);
  // Six frames have moved the time to about 0.1 s. The explicit start time rewinds even the
  // current state, which Play without a time would leave running.
  a.Play("Walk", 0);
  EXPECT_EQ(a.stateTime(), 0.0f);
}

struct TimeCase {
  const char* name;
  float speed;
  bool componentEnabled;
  bool objectActive;
  float expected;  // state time after one second of frames
};

class AnimatorTimeTest : public AnimatorTest, public ::testing::WithParamInterface<TimeCase> {};

// Sixty frames of 1/60 s add one second times the speed, so speed 2 gives 2.0. Switching off
// either the component or its object stops the advance altogether.
TEST_P(AnimatorTimeTest, StateTimeFollowsSpeedWhileOn) {
  const TimeCase& c = GetParam();
  Animator& a = MakeAnimator({"Idle"});
  a.speed = c.speed;
  a.SetEnabled(c.componentEnabled);
  a.gameObject().SetActive(c.objectActive);
  w.Frames(60);
  EXPECT_NEAR(a.stateTime(), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorTimeTest,
                         ::testing::Values(TimeCase{"Normal", 1, true, true, 1.0f},
                                           TimeCase{"Double", 2, true, true, 2.0f},
                                           TimeCase{"SpeedZeroFreezes", 0, true, true, 0.0f},
                                           TimeCase{"DisabledDoesNotAdvance", 1, false, true, 0.0f},
                                           TimeCase{"InactiveDoesNotAdvance", 1, true, false, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LayerCase {
  int layer;
  float set;       // < -1: leave unset
  float expected;
  int layerCount;  // after the call
};

class AnimatorLayerTest : public AnimatorTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(AnimatorLayerTest, LayerWeights) {
  const LayerCase& c = GetParam();
  Animator& a = MakeAnimator({"Idle"});
  // The table also sets a weight of -1 to check clamping, so the marker for "unset" has to lie
  // below it; the cases use -2.
  if (c.set >= -1) a.SetLayerWeight(c.layer, c.set);
  EXPECT_EQ(a.GetLayerWeight(c.layer), c.expected);
  EXPECT_EQ(a.layerCount(), c.layerCount);
  if (c.layer != 0) {
    EXPECT_EQ(a.GetLayerWeight(0), 1.0f) << "other layers leave layer 0 alone";
  }
}

// Setting layer 2 grows the count to 3, since layers 0 to 2 must then exist, while merely reading
// layer 3 creates nothing. Weights are held to 0..1, so 1.5 becomes 1 and -1 becomes 0. A negative
// layer index is ignored and reads as 0.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorLayerTest,
                         ::testing::Values(LayerCase{0, -2, 1.0f, 1},   // layer 0 starts at 1
                                           LayerCase{3, -2, 0.0f, 1},   // others at 0
                                           LayerCase{2, 0.4f, 0.4f, 3},
                                           LayerCase{1, 1.5f, 1.0f, 2},  // clamped
                                           LayerCase{0, -1, 0.0f, 1},    // clamped
                                           LayerCase{-1, 0.5f, 0.0f, 1}));

TEST_F(AnimatorTest, TransitionsFollowBoolParameters) {
  Animator& a = MakeAnimator({"Idle", "Walk"});
  // Each rule gives the state to leave, the state to enter, the parameter and the value it waits
  // for. The second rule's condition already holds at the start, because an unset bool reads
  // false, but it applies only while in "Walk".
  a.transitions = {{"Idle", "Walk", "IsWalking", true}, {"Walk", "Idle", "IsWalking", false}};
  w.Frames(5);
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetBool("IsWalking", true);
  w.Frames(1);
  EXPECT_EQ(a.currentState(), "Walk");
  // The frame that takes the transition does not also advance the new state, so its time is still
  // exactly zero.
  EXPECT_EQ(a.stateTime(), 0.0f);
  w.Frames(10);
  EXPECT_EQ(a.currentState(), "Walk") << "a true condition does not restart the state it leads to";
  EXPECT_GT(a.stateTime(), 0.1f);
  a.SetBool("IsWalking", false);
  w.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, TriggerFromAnyStateIsUsedUpOnce) {
  Animator& a = MakeAnimator({"Idle", "Walk", "Salute"});
  // The star matches whichever state is current, so "Salute" can be entered from "Walk" without a
  // rule of its own.
  a.transitions = {{"*", "Salute", "Salute", true}, {"Salute", "Idle", "Done", true}};
  a.Play("Walk");
  a.SetTrigger("Salute");
  w.Frames(1);
  EXPECT_EQ(a.currentState(), "Salute");
  EXPECT_FALSE(a.IsTriggerSet("Salute"));
  a.SetBool("Done", true);
  w.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
  // The star rule applies in "Idle" too, so a trigger left set would pull the animator back to
  // "Salute" on this frame.
  w.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle") << "the used trigger does not fire again";
}

// A one-off move ends by itself after its exit time; a timed rule with a parameter waits
// for both.
TEST_F(AnimatorTest, TimedTransitionsWaitForTheStateToHavePlayed) {
  Animator& a = MakeAnimator({"Idle", "Kick", "Wave"});
  // The fifth value is the exit time in seconds that the state must have played before the rule
  // can be taken.
  a.transitions = {{"Kick", "Idle", "", true, 0.5f}, {"Wave", "Idle", "Done", true, 0.5f}};
  w.Frames(1);
  a.Play("Kick");
  w.Frames(29);  // 29 / 60 s played
  EXPECT_EQ(a.currentState(), "Kick");
  // This makes 31 frames, about 0.517 s. Stepping from 29 to 31 avoids frame 30, where rounding
  // would decide whether 0.5 s had been reached.
  w.Frames(2);
  EXPECT_EQ(a.currentState(), "Idle");
  a.Play("Kick");
  w.Frames(10);
  a.Play("Kick", 0.0f);  // played again from its start: the wait starts again
  // Without the restart the total would be 39 frames, or 0.65 s, and the rule would already have
  // fired.
  w.Frames(29);
  EXPECT_EQ(a.currentState(), "Kick");
  a.Play("Wave");
  w.Frames(60);
  EXPECT_EQ(a.currentState(), "Wave") << "the exit time alone does not take a rule that names a parameter";
  a.SetBool("Done", true);
  w.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetBool("Done", true);
  a.Play("Wave");
  // The parameter is true from the start this time, so the missing 1/60 s is all that holds the
  // rule back.
  w.Frames(29);
  EXPECT_EQ(a.currentState(), "Wave") << "a set parameter alone does not take a timed rule";
  w.Frames(2);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, TransitionToUnknownStateIsLoggedOnce) {
  Animator& a = MakeAnimator({"Idle"});
  a.transitions = {{"Idle", "Fly", "Go", true}};
  a.SetBool("Go", true);
  // The rule's condition holds on all ten frames, yet the animator stays where it is and reports
  // the unknown target once.
  w.Frames(10);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(DebugLog::Get().Count("unknown state 'Fly'"), 1);
}

// --- LegacyAnimation ------------------------------------------------------------------------

class LegacyAnimationTest : public ::testing::Test {
 protected:
  // Each clip entry gives a name, a length in seconds and whether it loops. Clips are filled in
  // before activation, and the object's name is the one expected in log messages.
  LegacyAnimation& MakeAnimation(std::vector<AnimationClipEntry> clips) {
    LegacyAnimation& a = AddAsleep<LegacyAnimation>(w, "officer");
    a.clips = std::move(clips);
    a.gameObject().SetActive(true);
    return a;
  }
  AnimTestCounter& Counter() {
    GameObject& o = w.Make("counter");
    return *o.AddComponent<AnimTestCounter>();
  }
  // Builds an event that calls the named operation on the target when the clip reaches the given
  // time. Events in one list may share a target and differ in operation, as the failing-event test
  // does.
  static AnimationEventEntry Event(const std::string& clip, float time, AnimTestCounter& target,
                                   const std::string& op = "Hit") {
    AnimationEventEntry e;
    e.clip = clip;
    e.time = time;
    e.binding.target = Ref<Component>(&target);
    e.binding.op = op;
    return e;
  }
  TestWorld w;
};

TEST_F(LegacyAnimationTest, PlayStopsOthersAndStartsAtZero) {
  LegacyAnimation& a = MakeAnimation({{"Idle", 2, true}, {"Run", 1, true}});
  a.Play("Idle");
  w.Frames(30);
  a.Play("Run");
  EXPECT_FALSE(a.IsPlaying("Idle"));
  EXPECT_EQ(a.state("Idle").weight, 0.0f);
  EXPECT_TRUE(a.IsPlaying("Run"));
  EXPECT_EQ(a.state("Run").time, 0.0f);
  EXPECT_EQ(a.state("Run").weight, 1.0f);
  w.Frames(15);
  a.Play("Run");
  EXPECT_NEAR(a.state("Run").time, 0.25f, 1e-4f) << "playing a playing clip keeps its time";
  // Stop rewinds as well as halting, so the 0.25 s played so far is lost.
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(a.state("Run").time, 0.0f);
}

struct FadeCase {
  int frames;  // after CrossFade("Run", 0.5) at 60 fps
  float idleWeight;
  float runWeight;
  bool idlePlaying;
};

class CrossFadeTest : public LegacyAnimationTest, public ::testing::WithParamInterface<FadeCase> {};

// A full fade takes 0.5 s, or 30 frames, so each frame moves a weight by 1/30: after 6 frames
// "Run" has 0.2 and "Idle" 0.8. At frame 30 the outgoing clip reaches zero and counts as stopped.
TEST_P(CrossFadeTest, WeightsMoveLinearlyOverTheFade) {
  const FadeCase& c = GetParam();
  LegacyAnimation& a = MakeAnimation({{"Idle", 2, true}, {"Run", 1, true}});
  a.Play("Idle");
  w.Frames(10);
  a.CrossFade("Run", 0.5f);
  EXPECT_EQ(a.state("Run").time, 0.0f);
  w.Frames(c.frames);
  EXPECT_NEAR(a.state("Idle").weight, c.idleWeight, 1e-3f);
  EXPECT_NEAR(a.state("Run").weight, c.runWeight, 1e-3f);
  EXPECT_EQ(a.IsPlaying("Idle"), c.idlePlaying);
  EXPECT_TRUE(a.IsPlaying("Run"));
  // The incoming clip runs at full rate however small its weight is. The longest case reaches 0.75
  // s, short of the 1 s length, so looping does not disturb the sum.
  EXPECT_NEAR(a.state("Run").time, static_cast<float>(c.frames) / 60.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossFadeTest,
                         ::testing::Values(FadeCase{0, 1.0f, 0.0f, true}, FadeCase{6, 0.8f, 0.2f, true},
                                           FadeCase{15, 0.5f, 0.5f, true}, FadeCase{29, 1.0f / 30, 29.0f / 30, true},
                                           FadeCase{30, 0.0f, 1.0f, false}, FadeCase{45, 0.0f, 1.0f, false}));

TEST_F(LegacyAnimationTest, CrossFadeBackFromHalfwayTakesTheRestOfTheWay) {
  LegacyAnimation& a = MakeAnimation({{"Idle", 2, true}, {"Run", 1, true}});
  a.Play("Idle");
  a.CrossFade("Run", 0.5f);
  w.Frames(15);
  // Both weights stand at 0.5 here. The new fade spreads the remaining 0.5 over its own half
  // second, so 15 frames add 0.25 and give 0.75, instead of jumping or moving at the full-fade
  // rate.
  a.CrossFade("Idle", 0.5f);
  EXPECT_TRUE(a.IsPlaying("Idle"));
  w.Frames(15);
  EXPECT_NEAR(a.state("Idle").weight, 0.75f, 1e-3f);
  EXPECT_NEAR(a.state("Run").weight, 0.25f, 1e-3f);
  w.Frames(15);
  EXPECT_NEAR(a.state("Idle").weight, 1.0f, 1e-3f);
  EXPECT_FALSE(a.IsPlaying("Run"));
}

TEST_F(LegacyAnimationTest, ClipEndsAtItsLengthUnlessItLoops) {
  LegacyAnimation& a = MakeAnimation({{"Wave", 0.5f, false}, {"Walk", 0.5f, true}});
  a.Play("Wave");
  w.Seconds(0.4);
  EXPECT_TRUE(a.IsPlaying("Wave"));
  w.Seconds(0.2);
  EXPECT_FALSE(a.IsPlaying("Wave"));
  // Exact equality holds because a clip that does not loop is held at its length, although 0.6 s
  // have passed.
  EXPECT_EQ(a.state("Wave").time, 0.5f);
  a.Play("Wave");
  EXPECT_TRUE(a.IsPlaying("Wave")) << "a finished clip plays again from the start";
  EXPECT_EQ(a.state("Wave").time, 0.0f);

  a.Play("Walk");
  w.Frames(45);
  EXPECT_TRUE(a.IsPlaying("Walk"));
  // 45 frames are 0.75 s; a 0.5 s looping clip wraps once and stands at 0.25.
  EXPECT_NEAR(a.state("Walk").time, 0.25f, 1e-3f);
}

struct SpeedCase {
  float speed;
  float expected;  // clip time after 0.25 s
};

class ClipSpeedTest : public LegacyAnimationTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ClipSpeedTest, ClipSpeedScalesItsTime) {
  LegacyAnimation& a = MakeAnimation({{"Run", 10, false}, {"Idle", 10, false}});
  // Set before Play, which must keep the speed while it resets the time. After 15 frames the clip
  // time is 0.25 times the speed, far from the 10 s end.
  a.state("Run").speed = GetParam().speed;
  a.Play("Run");
  w.Frames(15);
  EXPECT_NEAR(a.state("Run").time, GetParam().expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipSpeedTest,
                         ::testing::Values(SpeedCase{1, 0.25f}, SpeedCase{0.5f, 0.125f}, SpeedCase{2, 0.5f},
                                           SpeedCase{0, 0.0f}));

struct EventCase {
  const char* name;
  bool loop;
  float eventTime;
  float clipSpeed;
  double seconds;
  int expectedHits;
  // Frame length in seconds. Cases that must land exactly on an event use 0.25, which adds up
  // without rounding error.
  double frame = testing_support::kFrame;
};

class ClipEventTest : public LegacyAnimationTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ClipEventTest, EventsFireOncePerPass) {
  const EventCase& c = GetParam();
  AnimTestCounter& counter = Counter();
  LegacyAnimation& a = MakeAnimation({{"Shoot", 1, c.loop}});
  // Events are attached after activation but before Play, so the first step already sees them.
  a.events = {Event("Shoot", c.eventTime, counter)};
  a.state("Shoot").speed = c.clipSpeed;
  a.Play("Shoot");
  w.Seconds(c.seconds, c.frame);
  EXPECT_EQ(counter.hits, c.expectedHits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipEventTest,
    ::testing::Values(EventCase{"OnceBeforeItsTime", false, 0.52f, 1, 0.5, 0},
                      EventCase{"OnceAfterItsTime", false, 0.52f, 1, 0.6, 1},
                      EventCase{"OnceNotAgainAfterTheEnd", false, 0.52f, 1, 3, 1},
                      EventCase{"AtTheVeryEnd", false, 1.0f, 1, 2, 1},
                      EventCase{"AtZeroOnTheFirstStep", false, 0.0f, 1, 0.02, 1},
                      EventCase{"EachLoop", true, 0.52f, 1, 2.6, 3},
                      EventCase{"AtZeroEachLoop", true, 0.0f, 1, 2.1, 3},
                      EventCase{"ManyLoopsInOneFrame", true, 0.52f, 240, 0.1, 24},
                      EventCase{"PastTheLengthNever", false, 1.5f, 1, 3, 0},
                      // Frames that end exactly on the event: it counts in the step that reaches it only.
                      EventCase{"LoopEndingExactlyOnIt", true, 0.5f, 1, 1.9, 2, 0.25},
                      EventCase{"OnceEndingExactlyOnIt", false, 0.5f, 1, 0.9, 1, 0.25}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LegacyAnimationTest, EventThatStopsTheClipEndsItsStep) {
  AnimTestCounter& counter = Counter();
  LegacyAnimation& a = MakeAnimation({{"Fire", 1, true}});
  counter.stopOnHit = &a;
  a.events = {Event("Fire", 0.1f, counter), Event("Fire", 0.12f, counter)};
  a.Play("Fire");
  // The step covers both 0.1 and 0.12, but the first hit stops the player, so the rest of that
  // step's events must be skipped.
  w.Frames(1, 0.5);  // one long frame passes both events
  EXPECT_EQ(counter.hits, 1);
  EXPECT_FALSE(a.isPlaying());
}

TEST_F(LegacyAnimationTest, FailingEventIsLoggedAndTheClipGoesOn) {
  AnimTestCounter& counter = Counter();
  LegacyAnimation& a = MakeAnimation({{"Fire", 1, false}});
  // "Boom" throws at 0.1 s. The later "Hit" still arriving shows that one failed call neither
  // stops the clip nor drops the events behind it.
  a.events = {Event("Fire", 0.1f, counter, "Boom"), Event("Fire", 0.3f, counter)};
  a.Play("Fire");
  w.Seconds(0.5);
  EXPECT_TRUE(DebugLog::Get().Contains("Missing reference"));
  EXPECT_EQ(counter.hits, 1);
  EXPECT_TRUE(a.IsPlaying("Fire"));
}

TEST_F(LegacyAnimationTest, UnknownClipIsLoggedWithTheObjectAndChangesNothing) {
  LegacyAnimation& a = MakeAnimation({{"Idle", 1, true}});
  a.Play("Idle");
  w.Frames(6);
  a.Play("Dance");
  a.CrossFade("Dance");
  EXPECT_TRUE(a.IsPlaying("Idle"));
  // A rejected CrossFade must not begin fading out the clip that is playing.
  EXPECT_EQ(a.state("Idle").weight, 1.0f);
  // Play and CrossFade both met the unknown name, but they share one report for it.
  EXPECT_EQ(DebugLog::Get().Count("has no clip 'Dance'"), 1);
  EXPECT_TRUE(DebugLog::Get().Contains("LegacyAnimation on 'officer'"));
  a.state("Dance").speed = 3;  // a scratch state: harmless
  EXPECT_FALSE(a.IsPlaying("Dance"));
}

TEST_F(LegacyAnimationTest, PlayAutomaticallyStartsTheDefaultClipEachTimeItIsEnabled) {
  LegacyAnimation& a = AddAsleep<LegacyAnimation>(w, "door");
  a.clips = {{"Closed", 1, true}, {"Open", 1, true}};
  a.defaultClip = "Open";
  a.playAutomatically = true;
  a.gameObject().SetActive(true);
  // Activating the object already counts as enabling, so the clip plays before any frame has run.
  EXPECT_TRUE(a.IsPlaying("Open"));
  EXPECT_FALSE(a.IsPlaying("Closed"));
  w.Frames(30);
  a.SetEnabled(false);
  w.Frames(30);
  EXPECT_NEAR(a.state("Open").time, 0.5f, 1e-3f) << "a disabled player does not advance";
  a.SetEnabled(true);
  // The pause had kept the time at 0.5 s; enabling starts the default clip afresh instead of
  // resuming it.
  EXPECT_EQ(a.state("Open").time, 0.0f);
}

// --- Scene data -----------------------------------------------------------------------------

TEST(AnimationSceneData, ClipsEventsAndTransitionsLoadFromContent) {
  TestWorld w;
  // The process id keeps test runs going on at the same time from sharing, or deleting, one
  // another's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("anim_test_content_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  auto library = std::make_shared<SceneLibrary>(*w, dir.string());
  // "Walk" gives no length and the transition no value, so the checks below see the defaults
  // filled in for them. "@counter" refers to the other node by its id.
  const std::string text = R"(
[[node]]
id = "counter"
[node.AnimTestCounter]

[[node]]
id = "officer"
[node.LegacyAnimation]
clips = [{ name = "Salute", length = 0.5 }, { name = "Walk", loop = true }]
defaultClip = "Salute"
playAutomatically = true
events = [{ clip = "Salute", time = 0.25, binding = { target = "@counter", op = "Hit" } }]
[node.Animator]
states = ["Idle", "Walk"]
transitions = [{ from = "Idle", to = "Walk", param = "IsWalking" }]
)";
  auto stager = library->BeginFromText("AnimTest", text, "scenes/AnimTest.toml");
  // Staging proceeds in pieces, and Step returns true once there is nothing left to do.
  while (!stager->Step()) {
  }
  // Each content error is reported without stopping the test, so all their texts appear before the
  // ASSERT below can end it.
  for (const ContentError& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  // The staged result enters the world here, after the failure check, so the objects can be looked
  // up by id only from this point on.
  w->ReplaceScene(stager->TakeResult());
  std::filesystem::remove_all(dir);

  auto* anim = w->FindById("officer")->GetComponent<LegacyAnimation>();
  auto* animator = w->FindById("officer")->GetComponent<Animator>();
  auto* counter = w->FindById("counter")->GetComponent<AnimTestCounter>();
  ASSERT_NE(anim, nullptr);
  ASSERT_EQ(anim->clips.size(), 2u);
  EXPECT_EQ(anim->clips[1].length, 1.0f) << "a clip's length defaults to 1 s";
  EXPECT_TRUE(anim->clips[1].loop);
  EXPECT_TRUE(anim->IsPlaying("Salute"));
  // One second passes both the event at 0.25 s and the clip's end at 0.5 s, so the bound call has
  // happened once and the clip has stopped.
  w.Seconds(1);
  EXPECT_EQ(counter->hits, 1);
  EXPECT_FALSE(anim->IsPlaying("Salute"));

  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->transitions.size(), 1u);
  EXPECT_TRUE(animator->transitions[0].value) << "a rule waits for true unless told otherwise";
  animator->SetBool("IsWalking", true);
  w.Frames(1);
  EXPECT_EQ(animator->currentState(), "Walk");
}

}  // namespace
