// The autopilot in a fight: which enemy it takes on (the nearest standing one in range,
// tagged "Enemy"), how it turns and walks to it, when it presses attack (faced, within
// reach, at the strike interval), and the hit-and-run it falls back on when its bar runs
// low; and that its look turns the player's body the way it means.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autopilot/Fight.h"
#include "platform/packages/TurnByAxis.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace {

using autopilot::Fighter;
using autopilot::FightMove;
using platform::GameObject;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::TestWorld;

// One object placed around the player, who stays at the origin. The defaults make it a standing
// enemy, so a row need only give a position; a tag or an active flag is added in field order to
// spoil that.
struct Other {
  Vec3 at;
  const char* tag = "Enemy";
  bool active = true;
};

struct NearestCase {
  const char* name;
  std::vector<Other> others;
  int expected;  // index into others, -1: none
};

// The distances bracket the default engage range: 18 must count as inside and 25 as outside, so a
// retuned range can break these rows. In NearestOfTwo the enemy at (3, 0, -2) is about 3.6 away
// and wins over the one at 9 although it stands behind, so facing plays no part in the choice.
const NearestCase kNearestCases[] = {
    {"None", {}, -1},
    {"OneInRange", {{{0, 0, 5}}}, 0},
    {"NearestOfTwo", {{{0, 0, 9}}, {{3, 0, -2}}}, 1},
    {"OutOfRange", {{{0, 0, 25}}}, -1},
    {"AtTheRangeEdge", {{{18, 0, 0}}}, 0},
    {"UntaggedIsNoEnemy", {{{0, 0, 2}, "Untagged"}, {{0, 0, 8}}}, 1},
    {"AnAllyIsNoEnemy", {{{0, 0, 2}, "Ally"}}, -1},
    {"InactiveIsNotThere", {{{0, 0, 2}, "Enemy", false}, {{0, 0, 8}}}, 1},
};

class NearestEnemyTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestEnemyTest, TheNearestStandingEnemyInRange) {
  const NearestCase& c = GetParam();
  TestWorld w;
  GameObject& me = w.Make("Me");
  // Filled in the order of the row's others, so that the expected index picks out the matching
  // object.
  std::vector<GameObject*> made;
  for (const Other& o : c.others) {
    GameObject& other = w.Make("Other");
    other.SetTag(o.tag);
    other.SetPosition(o.at);
    other.SetActive(o.active);
    made.push_back(&other);
  }
  // The test for a negative index must come before the cast: -1 as a size_t would index far past
  // the end.
  GameObject* expected = c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)];
  EXPECT_EQ(autopilot::NearestEnemy(*w, me, Fighter().tuning().engageRange), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestEnemyTest, ::testing::ValuesIn(kNearestCases), CaseName{});

struct StepCase {
  const char* name;
  Vec3 enemyAt;   // she stands at the origin facing +z
  bool walks;     // the stick is pushed
  float lookSign; // sign of the turn (0: none)
  bool strikes;
};

// Walking and striking are judged apart: at 2.0 she does both, at 1.6 she only strikes. Turning
// and striking can also overlap: (0.2, 1.6) is about 7 degrees off and still strikes, while (1.5,
// 0.2) is about 82 degrees off and has to turn first.
const StepCase kStepCases[] = {
    {"FarAheadWalksIn", {0, 0, 8}, true, 0, false},
    {"InReachAheadStrikes", {0, 0, 1.6f}, false, 0, true},
    {"InReachAtTheEdgeStrikes", {0, 0, 2.0f}, true, 0, true},
    {"InReachToTheRightTurnsFirst", {1.5f, 0, 0.2f}, false, 1, false},
    {"InReachToTheLeftTurnsFirst", {-1.5f, 0, 0.2f}, false, -1, false},
    {"BehindTurns", {0.1f, 0, -1.5f}, false, 1, false},
    {"SlightlyOffStillStrikes", {0.2f, 0, 1.6f}, false, 1, true},
};

class FightStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FightStepTest, TurnsWalksAndStrikesByWhereTheEnemyStands) {
  const StepCase& c = GetParam();
  TestWorld w;
  GameObject& me = w.Make("Me");
  GameObject& enemy = w.Make("Enemy");
  enemy.SetTag("Enemy");
  enemy.SetPosition(c.enemyAt);
  // A new Fighter has no earlier strike to wait out, so its first step may strike at once.
  Fighter fighter;
  std::optional<FightMove> move = fighter.Step(*w, me, 1.0f, 10.0);
  ASSERT_TRUE(move.has_value());
  // Absolute values are summed so that a push right and back, such as 0.5 and -0.5, does not
  // cancel to nothing.
  const bool walks = std::abs(move->stick.horizontal) + std::abs(move->stick.vertical) > 0.01f;
  EXPECT_EQ(walks, c.walks);
  // No turn needs its own check, since a product with a zero sign could never be greater than
  // zero.
  if (c.lookSign == 0) {
    EXPECT_NEAR(move->look, 0.0f, 1e-4f);
  } else {
    // Multiplying by the expected sign lets one check serve both sides: a left turn of -0.3 times
    // -1 gives 0.3.
    EXPECT_GT(move->look * c.lookSign, 0.0f);
    // The look is in axis units; degreesPerLook converts it to degrees before it is held against
    // the cap for one frame.
    EXPECT_LE(std::abs(move->look) * fighter.tuning().degreesPerLook, fighter.tuning().maxTurnPerFrame + 1e-3f);
  }
  EXPECT_EQ(move->strike, c.strikes);
}

INSTANTIATE_TEST_SUITE_P(Cases, FightStepTest, ::testing::ValuesIn(kStepCases), CaseName{});

// With nobody to fight the step gives an empty optional, which differs from a move whose stick is
// at rest.
TEST(FightTest, NoEnemyNoFight) {
  TestWorld w;
  GameObject& me = w.Make("Me");
  Fighter fighter;
  EXPECT_FALSE(fighter.Step(*w, me, 1.0f, 0.0).has_value());
}

// An enemy in reach ahead; presses by game time over two seconds.
std::vector<double> StrikeTimes(float health) {
  TestWorld w;
  GameObject& me = w.Make("Me");
  GameObject& enemy = w.Make("Enemy");
  enemy.SetTag("Enemy");
  enemy.SetPosition({0, 0, 1.6f});
  Fighter fighter;
  std::vector<double> at;
  // The moves are never applied and the world runs no frames, so the enemy stays in reach and only
  // the clock, from 0 to about 1.98 seconds, changes what the Fighter decides.
  for (int frame = 0; frame < 120; ++frame) {
    const double now = frame / 60.0;
    std::optional<FightMove> move = fighter.Step(*w, me, health, now);
    if (move && move->strike) at.push_back(now);
  }
  return at;
}

TEST(FightTest, StrikesAtTheIntervalAndNoFaster) {
  const std::vector<double> at = StrikeTimes(1.0f);
  // Three presses give two gaps to measure; with fewer than two presses the loop below would check
  // nothing.
  ASSERT_GE(at.size(), 3u);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], Fighter().tuning().strikeEvery - 1e-9);
    // A press can only fall on a frame, so it may come up to one frame late: an interval of 0.51 s
    // would be met at frame 31, at about 0.517 s.
    EXPECT_LT(at[i] - at[i - 1], Fighter().tuning().strikeEvery + 1.0 / 60 + 1e-9);
  }
}

TEST(FightTest, LowHealthStepsBackBetweenStrikes) {
  TestWorld w;
  GameObject& me = w.Make("Me");
  GameObject& enemy = w.Make("Enemy");
  enemy.SetTag("Enemy");
  enemy.SetPosition({0, 0, 1.6f});
  Fighter fighter;
  std::optional<FightMove> first = fighter.Step(*w, me, 0.2f, 0.0);
  ASSERT_TRUE(first && first->strike);
  // The same Fighter has to take both steps, because the retreat depends on the strike it made 0.1
  // s before.
  std::optional<FightMove> after = fighter.Step(*w, me, 0.2f, 0.1);
  ASSERT_TRUE(after.has_value());
  EXPECT_LT(after->stick.vertical, -0.9f) << "backs away from the enemy ahead";
  EXPECT_FALSE(after->strike);
  // Nobody moves in StrikeTimes, so the lower count comes from the Fighter's own timing and not
  // from distance gained.
  EXPECT_LT(StrikeTimes(0.2f).size(), StrikeTimes(1.0f).size()) << "hit-and-run strikes less often";
}

TEST(FightTest, ItsLookTurnsThePlayerTowardTheEnemy) {
  TestWorld w;
  GameObject& me = w.Make("Me");
  auto* turn = me.AddComponent<platform::TurnByAxis>();
  turn->axis = "LookX";
  // The component must turn as many degrees per unit as the Fighter assumes, or the body would
  // turn by another angle than the one meant.
  turn->degreesPerUnit = Fighter().tuning().degreesPerLook;
  GameObject& enemy = w.Make("Enemy");
  enemy.SetTag("Enemy");
  enemy.SetPosition({1.5f, 0, 0});
  Fighter fighter;
  bool struck = false;
  for (int frame = 0; frame < 30 && !struck; ++frame) {
    std::optional<FightMove> move = fighter.Step(*w, me, 1.0f, frame / 60.0);
    ASSERT_TRUE(move.has_value());
    struck = move->strike;
    // The axis is set before the frame runs, so the body has turned by the time the next step
    // reads its facing.
    platform::Input::SetAxis("LookX", move->look);
    w.Frames(1);
  }
  // Input is set through static calls and not on this world, so the axis is put back to zero for
  // the tests that follow.
  platform::Input::SetAxis("LookX", 0);
  EXPECT_TRUE(struck) << "faced the enemy on its right within half a second";
  // She began facing +z, where x is 0; above 0.9 she is within about 26 degrees of the enemy's
  // direction.
  EXPECT_GT(me.forward().x, 0.9f);
}

TEST(FightTest, ShownHealthIsTheFirstFilledBar) {
  TestWorld w;
  GameObject& canvas = w.Make("Hud");
  canvas.AddComponent<platform::Canvas>();
  // Without a bar the health reads as full, which keeps the Fighter out of its hit-and-run.
  EXPECT_FLOAT_EQ(autopilot::ShownHealth(*w, {1280, 720}), 1.0f) << "no bar shown";
  auto bar = [&](const char* name, float fill) {
    GameObject& o = w.Make(name, &canvas);
    o.AddComponent<platform::RectTransform>();
    auto* image = o.AddComponent<platform::Image>();
    image->type = "filled";
    image->fillAmount = fill;
    return &o;
  };
  // An image not set to "filled" comes first on the canvas, to show that it is passed over.
  GameObject* plain = &w.Make("Plain", &canvas);
  plain->AddComponent<platform::RectTransform>();
  plain->AddComponent<platform::Image>();
  GameObject* hers = bar("HerBar", 0.35f);
  bar("AllyBar", 0.9f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(autopilot::ShownHealth(*w, {1280, 720}), 0.35f);
  // Hiding the first bar hands the reading to the next one, so 0.35 gives way to 0.9.
  hers->SetActive(false);
  w.Frames(1);
  EXPECT_FLOAT_EQ(autopilot::ShownHealth(*w, {1280, 720}), 0.9f) << "a hidden bar is not read";
}

}  // namespace
