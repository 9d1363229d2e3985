// Player animation in both modes: the stick thresholds at their exact boundaries, the
// sprint kinds, the air, the paused game, and start-up.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerAnimationC.h"
#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "platform/media/Animation.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"
#include "support/LogLines.h"

namespace game {
namespace {

using platform::Input;
using testing_support::TestWorld;

using testing_support::CaseName;

// Steps the player's animation component through whole frames and reads what it leaves on the
// model: the bools and playback speed of an Animator, or the clip being faded in on a clip player.
// The fixture's Build makes the player and runs it past start-up; a test then sets sprint flags
// and the vertical axis, runs more frames and checks. Build has to come first, since the fixture's
// pointers are null until then. One table of stick values serves both modes, so moving a threshold
// affects two sets of expected results.
constexpr float kStartSpeed = 0.7f;  // runMaxAnimationSpeed, so "unchanged" is visible

// The clip a clip player is fading in (or has faded in), "" when none.
std::string FadingIn(const platform::LegacyAnimation& clips) {
  // Being enabled is not enough, since a clip that is fading out can still be enabled; a fade
  // target of 1 picks out the one coming in.
  for (const auto& s : clips.states()) {
    if (s->enabled && s->fadeTarget >= 1.0f) return s->name;
  }
  return "";
}

// A player on the ground with a model child. The sprint component is there for its flags
// but disabled, so a test sets the flags it wants.
class PlayerAnimationTest : public ::testing::Test {
 protected:
  // The mode, clip names, speed and model are all set before the first frame runs, because
  // start-up hands the speed to the model. Either `animator` or `clips` is set, according to the
  // mode, and the other stays null.
  void Build(bool animatorMode, bool airborne = false) {
    player = &w.Make("player");
    player->SetTag("Player");
    // From y = 20 the body falls well under one unit in the few frames an airborne test runs, so
    // it cannot land before the checks.
    player->SetPosition({0, airborne ? 20.0f : 1.0f, 0});
    player->AddComponent<platform::CharacterController>();
    player->AddComponent<PlayerMove>();
    input = player->AddComponent<PlayerInputControllerC>();
    input->SetEnabled(false);
    anim = player->AddComponent<PlayerAnimationC>();
    anim->b_Animator = animatorMode;
    anim->runMaxAnimationSpeed = kStartSpeed;
    anim->idle = "Idle";
    anim->walk = "Walk";
    anim->run = "Run";
    anim->die = "Die";
    model = &w.Make("model", player);
    if (animatorMode) {
      animator = model->AddComponent<platform::Animator>();
      animator->states = {"Idle", "Walk", "Run"};
    } else {
      clips = model->AddComponent<platform::LegacyAnimation>();
      clips->clips = {{"Idle", 1, true}, {"Walk", 1, true}, {"Run", 1, true}, {"Die", 2, false}};
    }
    anim->mainModel = model;
    // Leaves time for start-up and for the body to settle on the ground. The stick is at rest
    // meanwhile, so in Animator mode "idle" is already true when Build returns.
    w.Frames(3);
  }

  TestWorld w;
  platform::GameObject* player = nullptr;
  platform::GameObject* model = nullptr;
  PlayerInputControllerC* input = nullptr;
  PlayerAnimationC* anim = nullptr;
  platform::Animator* animator = nullptr;
  platform::LegacyAnimation* clips = nullptr;
};

// kBoth sets both flags at once. Its row in the table expects the same as kSprint's (walk on,
// speed 1.5, clip Run), so `sprint` wins over `sprint1`.
enum Sprinting { kNone, kSprint, kSprint1, kBoth };

// One stick position with its outcome in either mode. The two outcomes are independent: at full
// stick with `sprint1` the Animator gets "run" while the clip player fades in Walk, and pulling
// back gives the Animator "walk" but the clip player Idle.
struct StickCase {
  const char* name;
  float v;
  Sprinting sprinting;
  // Animator mode: the bools and the playback speed afterwards.
  bool walk, run, idle;
  float speed;
  // Clip-player mode: the clip faded in.
  const char* clip;
};

// Marks the rows in which no playback speed is written. The start-up value 0.7 differs from the
// 1.0 and 1.5 of the other rows, so a stray write shows.
constexpr float kSame = kStartSpeed;

// clang-format off
const StickCase kStickCases[] = {
  // name              v        sprint    walk   run    idle   speed  clip
  {"Standing",         0,       kNone,    false, false, true,  kSame, "Idle"},
  {"AtWalkStart",      0.01f,   kNone,    false, false, true,  kSame, "Idle"},
  {"JustWalking",      0.011f,  kNone,    true,  false, false, kSame, "Walk"},
  {"Walking",          0.5f,    kNone,    true,  false, false, kSame, "Walk"},
  {"JustBelowFull",    0.89f,   kNone,    true,  false, false, kSame, "Walk"},
  {"AtFull",           0.9f,    kNone,    false, false, true,  kSame, "Idle"},
  {"AtFullSprinting",  0.9f,    kSprint,  false, false, true,  kSame, "Idle"},
  {"AtFullSprinting1", 0.9f,    kSprint1, false, false, true,  kSame, "Idle"},
  {"Full",             0.95f,   kNone,    true,  false, false, 1.0f,  "Walk"},
  {"FullSprint",       1,       kSprint,  true,  false, false, 1.5f,  "Run"},
  {"FullSprint1",      1,       kSprint1, false, true,  false, 1.0f,  "Walk"},
  {"FullBothSprints",  1,       kBoth,    true,  false, false, 1.5f,  "Run"},
  {"HalfSprint",       0.5f,    kSprint,  true,  false, false, kSame, "Walk"},
  {"AtBackStart",      -0.01f,  kNone,    false, false, true,  kSame, "Idle"},
  {"JustBack",         -0.011f, kNone,    true,  false, false, 1.0f,  "Idle"},
  {"PullingBack",      -0.5f,   kNone,    true,  false, false, 1.0f,  "Idle"},
};
// clang-format on

class PlayerStickTest : public PlayerAnimationTest, public ::testing::WithParamInterface<StickCase> {
 protected:
  // Needs Build to have run. The flags can be written directly because the sprint component is
  // disabled and does not overwrite them from the buttons.
  void SetStick() {
    const StickCase& c = GetParam();
    input->sprint = c.sprinting == kSprint || c.sprinting == kBoth;
    input->sprint1 = c.sprinting == kSprint1 || c.sprinting == kBoth;
    // Standing still during start-up set "idle", which nothing here clears.
    if (animator != nullptr) animator->SetBool("idle", false);
    Input::SetAxis("Vertical", c.v);
    w.Frames(2);
  }
};

// Thresholds are exclusive on both sides: 0.01 is still idle and 0.011 walks, while 0.9 falls
// between the walking range below it and the full range above it and expects idle, sprinting or
// not.
TEST_P(PlayerStickTest, AnimatorBoolsAndSpeed) {
  const StickCase& c = GetParam();
  Build(true);
  SetStick();
  EXPECT_EQ(animator->GetBool("walk"), c.walk);
  EXPECT_EQ(animator->GetBool("run"), c.run);
  EXPECT_EQ(animator->GetBool("idle"), c.idle);
  EXPECT_FLOAT_EQ(animator->speed, c.speed);
}

// Takes the same rows as the Animator test but compares just the clip column; the bools and speed
// do not apply here.
TEST_P(PlayerStickTest, ClipPlayerClip) {
  const StickCase& c = GetParam();
  Build(false);
  SetStick();
  EXPECT_EQ(FadingIn(*clips), c.clip);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerStickTest, ::testing::ValuesIn(kStickCases),
                         CaseName());

TEST_F(PlayerAnimationTest, IdleStaysSetWhileWalking) {
  // "idle" is left to the controller's transitions.
  Build(true);
  // Shows that the bool dates from the resting frames in Build. Unlike SetStick, this test does
  // not clear it before walking.
  ASSERT_TRUE(animator->GetBool("idle"));
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(2);
  EXPECT_TRUE(animator->GetBool("walk"));
  EXPECT_TRUE(animator->GetBool("idle"));
}

// A single frame at rest is enough to clear "walk"; asserting it first makes the later false a
// real change.
TEST_F(PlayerAnimationTest, WalkStopsWhenTheStickIsReleased) {
  Build(true);
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(2);
  ASSERT_TRUE(animator->GetBool("walk"));
  Input::SetAxis("Vertical", 0);
  w.Frames(1);
  EXPECT_FALSE(animator->GetBool("walk"));
  EXPECT_TRUE(animator->GetBool("idle"));
}

// On the ground this input would set "run" and a speed of 1.0, as the FullSprint1 row shows. With
// "idle" cleared beforehand, three false bools and the untouched 0.7 mean that nothing was written
// in the air.
TEST_F(PlayerAnimationTest, InTheAirNeitherWalkNorRun) {
  Build(true, /*airborne=*/true);
  animator->SetBool("idle", false);
  input->sprint1 = true;
  Input::SetAxis("Vertical", 1);
  w.Frames(5);
  EXPECT_FALSE(animator->GetBool("walk"));
  EXPECT_FALSE(animator->GetBool("run"));
  EXPECT_FALSE(animator->GetBool("idle"));
  EXPECT_FLOAT_EQ(animator->speed, kStartSpeed);
}

// Half stick would fade in Walk on the ground, so Run here comes from being airborne.
TEST_F(PlayerAnimationTest, InTheAirTheClipPlayerEndsOnRun) {
  Build(false, /*airborne=*/true);
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(5);
  EXPECT_EQ(FadingIn(*clips), "Run");
}

TEST_F(PlayerAnimationTest, PausedGameKeepsTheAnimatorState) {
  Build(true);
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(2);
  // From here the input asks for "run" at speed 1.0. Ten frames at time scale 0 must leave the
  // walking state, the 0.7 and the last stick value read, 0.5, as they were.
  platform::Time::SetTimeScale(0);
  Input::SetAxis("Vertical", 1);
  input->sprint1 = true;
  w.Frames(10);
  EXPECT_TRUE(animator->GetBool("walk"));
  EXPECT_FALSE(animator->GetBool("run"));
  EXPECT_FLOAT_EQ(animator->speed, kStartSpeed);
  EXPECT_FLOAT_EQ(anim->moveVertical(), 0.5f) << "the stick is not even read";
  platform::Time::SetTimeScale(1);
  w.Frames(3);
  EXPECT_TRUE(animator->GetBool("run")) << "picks up once the game runs";
}

// With time running, a stick at 0 would bring Idle in; while paused, Walk stays the clip with the
// full fade target.
TEST_F(PlayerAnimationTest, PausedGameKeepsTheClip) {
  Build(false);
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(2);
  ASSERT_EQ(FadingIn(*clips), "Walk");
  platform::Time::SetTimeScale(0);
  Input::SetAxis("Vertical", 0);
  w.Frames(10);
  EXPECT_EQ(FadingIn(*clips), "Walk");
}

// The stick has not moved yet, and standing writes no speed, so the 0.7 can come from start-up
// alone.
TEST_F(PlayerAnimationTest, StartUpSetsTheAnimatorSpeed) {
  Build(true);
  EXPECT_FLOAT_EQ(animator->speed, kStartSpeed);
  EXPECT_EQ(anim->player(), player);
}

// In clip mode the configured speed goes to the Run clip, while Walk keeps its normal 1.0.
TEST_F(PlayerAnimationTest, StartUpSetsTheRunClipSpeed) {
  Build(false);
  EXPECT_FLOAT_EQ(clips->state("Run").speed, kStartSpeed);
  EXPECT_FLOAT_EQ(clips->state("Walk").speed, 1.0f);
}

// Does without the fixture because Build always assigns a model. With `mainModel` unset, start-up
// fills it with the component's own object, whose Animator then receives the 0.8.
TEST(PlayerAnimationStartTest, UnsetModelFallsBackToTheOwnObject) {
  TestWorld w;
  platform::GameObject& player = w.Make("player");
  player.AddComponent<platform::CharacterController>();
  auto* animator = player.AddComponent<platform::Animator>();
  animator->states = {"Idle"};
  auto* anim = player.AddComponent<PlayerAnimationC>();
  anim->b_Animator = true;
  anim->runMaxAnimationSpeed = 0.8f;
  w.Frames(2);
  EXPECT_EQ(anim->mainModel.Get(), &player);
  EXPECT_FLOAT_EQ(animator->speed, 0.8f);
}

// The model is replaced after start-up has finished, so an Animator looked up once and kept would
// leave the second one without its "walk".
TEST_F(PlayerAnimationTest, ModelSwappedAtRunTimeIsDriven) {
  Build(true);
  platform::GameObject& second = w.Make("second", player);
  auto* other = second.AddComponent<platform::Animator>();
  other->states = {"Idle", "Walk"};
  anim->mainModel = &second;
  Input::SetAxis("Vertical", 0.5f);
  w.Frames(2);
  EXPECT_TRUE(other->GetBool("walk"));
}

// No frame runs between the call and the checks: the log line and the switch to the clip named by
// `die` happen inside AnimPlay itself.
TEST_F(PlayerAnimationTest, AnimPlayLogsAndPlaysTheDeathClip) {
  Build(false);
  anim->AnimPlay();
  EXPECT_TRUE(testing_support::LoggedAt(platform::LogLevel::Info, "kjas"));
  EXPECT_TRUE(clips->IsPlaying("Die"));
  EXPECT_FALSE(clips->IsPlaying("Run"));
}

// The operations are reached through strings, so renaming a method must keep these names.
// AnimationSpeedSet applies the current `runMaxAnimationSpeed` to the Run clip, which is how a
// value changed after start-up gets there.
TEST_F(PlayerAnimationTest, OperationsAreBoundByName) {
  Build(false);
  EXPECT_TRUE(platform::CallOperation(*anim, "AnimPlay"));
  EXPECT_TRUE(clips->IsPlaying("Die"));
  anim->runMaxAnimationSpeed = 2;
  EXPECT_TRUE(platform::CallOperation(*anim, "AnimationSpeedSet"));
  EXPECT_FLOAT_EQ(clips->state("Run").speed, 2.0f);
}

TEST_F(PlayerAnimationTest, ModelWithoutAnimatorIsOneLoggedErrorPerFrame) {
  Build(false);
  anim->b_Animator = true;  // content mismatch: the model has only a clip player
  // Build's frames ran in clip mode; clearing the log limits the count to the single frame after
  // the switch, which must log once and not once per bool.
  platform::DebugLog::Get().Clear();
  w.Frames(1);
  EXPECT_EQ(platform::DebugLog::Get().Count("has no Animator"), 1);
}

}  // namespace
}  // namespace game
