// The characters that chase, flee, step toward or follow one target: the names the scene
// data binds to, the detection radius raised at start-up, what one frame does in each
// distance band (at the bands' exact bounds too), the strike timer that starts again at 0,
// and a follower whose target got far away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/AwayFromPlayer.h"
#include "characters/EnemyAnimations.h"
#include "characters/EnemyAttack.h"
#include "characters/PlayerFind.h"
#include "characters/PlayerFollow.h"
#include "characters/RunFromPlayer.h"
#include "platform/media/Animation.h"
#include "support/RegisteredNames.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::NamesCase;
using testing_support::TestWorld;

// --- Names ---------------------------------------------------------------------------

const testing_support::FieldList kPursuitFields = {
    {"Player", "null"},      {"Target", "[]"}, {"mainModel", "null"}, {"DetectDistance", "0"}, {"MoveSpeed", "1"},
    {"MaxDist", "10"},       {"MinDist", "2"}, {"timer", "0"},        {"AnimSpped", "false"},
};

testing_support::FieldList With(testing_support::FieldList before, const testing_support::FieldList& fields,
                                testing_support::FieldList after) {
  before.insert(before.end(), fields.begin(), fields.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

class PursuitNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(PursuitNames, FieldsInOrderWithTheirStartValues) { testing_support::ExpectRegisteredNames(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Characters, PursuitNames,
    ::testing::Values(NamesCase{"PlayerFind", &PlayerFind::StaticType, kPursuitFields, {}},
                      NamesCase{"AwayFromPlayer", &AwayFromPlayer::StaticType,
                                With({{"b_Animator", "false"}}, kPursuitFields, {}), {}},
                      NamesCase{"RunFromPlayer", &RunFromPlayer::StaticType,
                                With({}, kPursuitFields, {{"gravity", "20"}}), {}},
                      NamesCase{"PlayerFollow",
                                &PlayerFollow::StaticType,
                                {{"Player", "null"},
                                 {"mainModel", "null"},
                                 {"MoveSpeed", "1"},
                                 {"MinDist", "2"},
                                 {"DetectDistance", "0"}},
                                {}}),
    [](const auto& param) { return std::string(param.param.name); });

// --- A character and its target ------------------------------------------------------

enum class Kind { Find, Flee, FleeWithClips, StepToward, Follow };

// The character at the origin facing +z, its model (an Animator with "run", a clip player
// with Idle, Run and Attack), the EnemyAnimations and EnemyAttack beside it, and the target
// on the ground at `distance` along +x, its body grounded unless `airborne`.
struct Rig {
  TestWorld w;
  GameObject* self = nullptr;
  GameObject* model = nullptr;
  GameObject* target = nullptr;
  PursuitFields* pursuit = nullptr;
  PlayerFollow* follow = nullptr;
  EnemyAttack* attack = nullptr;
  platform::Animator* animator = nullptr;
  platform::LegacyAnimation* clips = nullptr;
  platform::Component* behaviour = nullptr;

  Rig(Kind kind, float distance, bool airborne = false) {
    self = &w.Make("Character");
    model = &w.Make("Model", self);
    animator = model->AddComponent<platform::Animator>();
    animator->states = {"idle", "run"};
    clips = model->AddComponent<platform::LegacyAnimation>();
    clips->clips = {{"Idle", 1, true}, {"Run", 1, true}, {"Attack", 0.2f, false}};
    auto* names = self->AddComponent<EnemyAnimations>();
    names->idle = "Idle";
    names->run = "Run";
    names->attack = "Attack";
    attack = self->AddComponent<EnemyAttack>();
    attack->attackwait = 1.5f;
    attack->mainModel = model;
    target = &w.Make("Target");
    target->SetPosition({distance, 0, 0});
    auto* body = target->AddComponent<platform::CharacterController>();
    body->center = {0, 1, 0};
    switch (kind) {
      case Kind::Find: Take(self->AddComponent<PlayerFind>()); break;
      case Kind::Flee:
      case Kind::FleeWithClips: {
        auto* flee = self->AddComponent<AwayFromPlayer>();
        flee->b_Animator = kind == Kind::Flee;
        Take(flee);
        break;
      }
      case Kind::StepToward:
        self->AddComponent<platform::CharacterController>()->center = {0, 1, 0};
        Take(self->AddComponent<RunFromPlayer>());
        break;
      case Kind::Follow:
        follow = self->AddComponent<PlayerFollow>();
        follow->mainModel = model;
        follow->DetectDistance = 60;
        behaviour = follow;
        break;
    }
    w.Frames(1);  // start-up, with no target yet: nothing moves
    body->Move(airborne ? Vec3{0, 0.5f, 0} : Vec3{0, -0.05f, 0});
  }

  template <class T>
  void Take(T* c) {
    c->mainModel = model;
    c->DetectDistance = 5;  // raised to MaxDist + 2 = 12 at start-up
    pursuit = c;
    behaviour = c;
  }

  void Aim() {
    if (pursuit != nullptr) pursuit->Player = target;
    if (follow != nullptr) follow->Player = target;
  }

  bool Run() const { return animator->GetBool("run"); }
  // The clip fading in (weight heading for 1), or "".
  std::string Fading() const {
    for (const auto& s : clips->states()) {
      if (s->enabled && s->fadeTarget == 1) return s->name;
    }
    return "";
  }
};

// --- Start-up ------------------------------------------------------------------------

struct RadiusCase {
  std::string name;
  Kind kind;
  int detect;
  int expected;
};

const RadiusCase kRadiusCases[] = {
    {"FindBelowMaxDistIsRaised", Kind::Find, 5, 12},
    {"FindAtMaxDistStays", Kind::Find, 10, 10},
    {"FindAboveMaxDistStays", Kind::Find, 15, 15},
    {"FleeBelowMaxDistIsRaised", Kind::Flee, 5, 12},
    {"FleeAboveMaxDistStays", Kind::Flee, 15, 15},
    {"StepTowardBelowMaxDistIsRaised", Kind::StepToward, 5, 12},
    {"StepTowardAboveMaxDistStays", Kind::StepToward, 15, 15},
};

class PursuitRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(PursuitRadius, IsRaisedToMaxDistPlusTwoOnlyWhenBelowMaxDist) {
  const RadiusCase& c = GetParam();
  TestWorld w;
  GameObject& self = w.Make("Character");
  PursuitFields* fields = nullptr;
  if (c.kind == Kind::Find) fields = self.AddComponent<PlayerFind>();
  if (c.kind == Kind::Flee) fields = self.AddComponent<AwayFromPlayer>();
  if (c.kind == Kind::StepToward) fields = self.AddComponent<RunFromPlayer>();
  ASSERT_NE(fields, nullptr);
  fields->DetectDistance = c.detect;
  w.Frames(1);
  EXPECT_EQ(fields->DetectDistance, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PursuitRadius, ::testing::ValuesIn(kRadiusCases), CaseName{});

// --- One frame in each band ----------------------------------------------------------

struct BandCase {
  std::string name;
  Kind kind;
  float distance;
  float moveX;       // along x in the frame (the target lies along +x); 0.1 is one step
  float moveZ;       // along z (the stepping body's drift, a flee that keeps its facing)
  bool run;          // the Animator's "run" after the frame (the controller kinds)
  std::string clip;  // the clip fading in (the clip kinds)
  float timer;       // PursuitFields::timer after the frame (the clip kinds)
  bool facesTarget;  // forward along +x after the frame
  bool airborne = false;
};

constexpr float kStep = 0.1f;  // one frame at MoveSpeed 1
constexpr double kBandFrame = 0.1;

const BandCase kBandCases[] = {
    // Chase and strike: radius 12, MinDist 2.
    {"FindBeyondRadiusIdles", Kind::Find, 12.5f, 0, 0, false, "Idle", 0, false},
    {"FindAtRadiusRunsInstead", Kind::Find, 12, kStep, 0, false, "Run", 0, true},
    {"FindBetweenRuns", Kind::Find, 5, kStep, 0, false, "Run", 0, true},
    {"FindAtMinDistCountsTowardAStrike", Kind::Find, 2, 0, 0, false, "", 0.1f, true},
    {"FindInsideMinDistCountsTowardAStrike", Kind::Find, 1, 0, 0, false, "", 0.1f, true},
    {"FleeWithClipsChasesLikeFind", Kind::FleeWithClips, 5, kStep, 0, false, "Run", 0, true},
    {"FleeWithClipsAtRadiusRuns", Kind::FleeWithClips, 12, kStep, 0, false, "Run", 0, true},
    {"FleeWithClipsAtMinDistCounts", Kind::FleeWithClips, 2, 0, 0, false, "", 0.1f, true},
    // Flee: radius 12, MaxDist 10; MinDist plays no part.
    {"FleeBeyondRadiusStands", Kind::Flee, 12.5f, 0, 0, false, "", 0, false},
    {"FleeAtRadiusStands", Kind::Flee, 12, 0, 0, false, "", 0, false},
    {"FleeBeyondMaxDistStands", Kind::Flee, 10.5f, 0, 0, false, "", 0, false},
    {"FleeAtMaxDistBacksAway", Kind::Flee, 10, -kStep, 0, true, "", 0, true},
    {"FleeAtMinDistBacksAway", Kind::Flee, 2, -kStep, 0, true, "", 0, true},
    {"FleeFromTargetInTheAirKeepsFacing", Kind::Flee, 5, 0, -kStep, true, "", 0, false, true},
    // Step toward: radius 12, MinDist 2; the body drifts 0.1 along z every frame.
    {"StepTowardBeyondRadiusOnlyDrifts", Kind::StepToward, 12.5f, 0, kStep, false, "", 0, false},
    {"StepTowardAtRadiusFacesAndStands", Kind::StepToward, 12, 0, kStep, false, "", 0, true},
    {"StepTowardAtMinDistStands", Kind::StepToward, 2, 0, kStep, false, "", 0, true},
    {"StepTowardInsideMinDistSteps", Kind::StepToward, 1.5f, kStep, kStep, true, "", 0, true},
    // Follow: radius 60, MinDist 2.
    {"FollowAtMinDistMoves", Kind::Follow, 2, kStep, 0, true, "", 0, true},
    {"FollowInsideMinDistStands", Kind::Follow, 1.5f, 0, 0, false, "", 0, true},
    {"FollowAtRadiusGrowsItAndMoves", Kind::Follow, 60, kStep, 0, true, "", 0, true},
};

class PursuitBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(PursuitBands, OneFrame) {
  const BandCase& c = GetParam();
  Rig rig(c.kind, c.distance, c.airborne);
  const Vec3 before = rig.self->position();
  rig.Aim();
  rig.w.Frames(1, kBandFrame);
  const Vec3 moved = rig.self->position() - before;
  EXPECT_NEAR(moved.x, c.moveX, 1e-4f);
  EXPECT_NEAR(moved.z, c.moveZ, 2e-3f);
  EXPECT_EQ(rig.Run(), c.run);
  if (c.kind == Kind::Find || c.kind == Kind::FleeWithClips) {
    EXPECT_EQ(rig.Fading(), c.clip);
    EXPECT_NEAR(rig.pursuit->timer, c.timer, 1e-5f);
  }
  const Vec3 forward = rig.self->forward();
  EXPECT_EQ(forward.x > 0.99f, c.facesTarget) << forward.x << " " << forward.z;
  if (c.kind == Kind::Follow && c.distance >= 60) {
    EXPECT_EQ(rig.follow->DetectDistance, 110);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PursuitBands, ::testing::ValuesIn(kBandCases), CaseName{});

// --- Striking ------------------------------------------------------------------------

struct StrikeCase {
  std::string name;
  Kind kind;
  float wait;
  std::vector<int> strikeFrames;  // 1-based frames of 0.25 s at which the timer restarts
};

// Within MinDist the timer gains 0.25 a frame and a strike comes once it exceeds the
// interval; it then starts again at 0 (not at the excess), so the strikes keep their full
// spacing.
const StrikeCase kStrikeCases[] = {
    {"FindEveryOneAndAHalfSeconds", Kind::Find, 1.5f, {7, 14, 21}},
    {"FleeWithClipsTheSame", Kind::FleeWithClips, 1.5f, {7, 14, 21}},
    {"FindIntervalNotAMultiple", Kind::Find, 0.6f, {3, 6, 9, 12, 15, 18, 21}},
};

class PursuitStrikes : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(PursuitStrikes, TheTimerStartsAgainAtZero) {
  const StrikeCase& c = GetParam();
  Rig rig(c.kind, 1);
  rig.attack->attackwait = c.wait;
  rig.Aim();
  std::vector<int> strikes;
  for (int frame = 1; frame <= 21; ++frame) {
    rig.w.Frames(1, 0.25);
    if (rig.pursuit->timer == 0) {
      strikes.push_back(frame);
      EXPECT_EQ(rig.Fading(), "Attack") << "frame " << frame;
    }
  }
  EXPECT_EQ(strikes, c.strikeFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, PursuitStrikes, ::testing::ValuesIn(kStrikeCases), CaseName{});

TEST(PursuitStrike, TheTimerKeepsCountingWhileTheTargetIsOutOfReach) {
  Rig rig(Kind::Find, 1);
  rig.Aim();
  rig.w.Frames(4, 0.25);  // 1.0 gathered
  rig.target->SetPosition({30, 0, 0});
  rig.w.Frames(2, 0.25);  // beyond the radius: idle, the timer kept
  EXPECT_FLOAT_EQ(rig.pursuit->timer, 1.0f);
  rig.target->SetPosition(rig.self->position() + Vec3{1, 0, 0});
  rig.w.Frames(2, 0.25);  // 1.25, then 1.5: no strike yet
  EXPECT_FLOAT_EQ(rig.pursuit->timer, 1.5f);
  EXPECT_EQ(rig.Fading(), "Idle");
  rig.w.Frames(1, 0.25);
  EXPECT_EQ(rig.pursuit->timer, 0.0f);
  EXPECT_EQ(rig.Fading(), "Attack");
}

// --- Without a target ----------------------------------------------------------------

class PursuitWithoutTarget : public ::testing::TestWithParam<Kind> {};

TEST_P(PursuitWithoutTarget, NothingHappensNotEvenTheFall) {
  Rig rig(GetParam(), 1);
  rig.self->SetPosition({0, 3, 0});
  const Vec3 before = rig.self->position();
  rig.w.Frames(10);
  EXPECT_EQ(rig.self->position(), before);
  EXPECT_FALSE(rig.Run());
  EXPECT_EQ(rig.Fading(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PursuitWithoutTarget,
                         ::testing::Values(Kind::Find, Kind::Flee, Kind::FleeWithClips, Kind::StepToward,
                                           Kind::Follow));

// --- A follower left behind -------------------------------------------------------------

struct LostCase {
  std::string name;
  float radius;    // DetectDistance when she gets away
  float away;      // how far she is then
  int firstMove;   // the first frame on which the follower moves again
  float radiusThen;
};

// The radius grows by 50 on every frame she is at or beyond it; the follower moves on the
// first frame she is within it again.
const LostCase kLostCases[] = {
    {"FromZeroAHundredAndTwentyAway", 0, 120, 3, 150},
    {"FromSixtyThreeHundredAway", 60, 300, 5, 310},
    {"JustAtTheGrownRadiusMovesAtOnce", 50, 100, 1, 100},
};

class FollowerLosesHer : public ::testing::TestWithParam<LostCase> {};

TEST_P(FollowerLosesHer, TheRadiusGrowsUntilSheIsWithinItAgain) {
  const LostCase& c = GetParam();
  Rig rig(Kind::Follow, c.away);
  rig.follow->DetectDistance = c.radius;
  rig.Aim();
  for (int frame = 1; frame <= c.firstMove; ++frame) {
    const float x = rig.self->position().x;
    rig.w.Frames(1);
    EXPECT_EQ(rig.self->position().x > x, frame == c.firstMove) << "frame " << frame;
  }
  EXPECT_EQ(rig.follow->DetectDistance, c.radiusThen);
  EXPECT_TRUE(rig.Run());
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowerLosesHer, ::testing::ValuesIn(kLostCases), CaseName{});

TEST(Follower, KeepsUpAndStopsBesideHer) {
  Rig rig(Kind::Follow, 10);
  rig.follow->MoveSpeed = 6;
  rig.Aim();
  rig.w.Seconds(3);
  EXPECT_LT(platform::Distance(rig.self->position(), rig.target->position()), 2.0f);
  EXPECT_GT(platform::Distance(rig.self->position(), rig.target->position()), 1.8f);
  EXPECT_FALSE(rig.Run());
}

}  // namespace
}  // namespace game
