// The player's attack on "Fire1": the attack clip on her model's layer 1 and the attack
// sound with every accepted press, presses refused while an attack locks them out, the lock
// lifted by AttackWait after `attackwait` seconds, and the strike: a ray ahead at 1 unit
// up that damages only the first thing it meets, and only an enemy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/AttackBehaviour.h"
#include "characters/HealthBehaviour.h"
#include "characters/PlayerAnimationC.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "support/CombatFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Input;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::CombatScene;
using testing_support::TestWorld;

// The player at the origin facing +z, on her feet.
class AttackTest : public ::testing::Test {
 protected:
  // SoundEvents is one shared log reached through Get(), so without this clear AttackSounds would
  // also count clips played by earlier tests in the same run.
  void SetUp() override { SoundEvents::Get().Clear(); }
  // Tests place enemies and walls before calling this, so those objects have run three frames by
  // the first press. The pose is set after the first frame, and two more frames run with it in
  // place.
  void Start() {
    w.Frames(1);
    fight.scene.player->SetPosition({0, 0, 0});
    fight.scene.player->SetEulerAngles({0, 0, 0});
    w.Frames(2);
  }
  // Holds the button for exactly one frame, and the release lets the next call count as a new
  // press. Each call moves game time on by a frame.
  void PressFire() {
    Input::PressButton("Fire1");
    w.Frames(1);
    Input::ReleaseButton("Fire1");
  }
  int HealthOf(GameObject& enemy) const { return enemy.GetComponent<HealthBehaviour>()->health; }
  int AttackSounds() const { return SoundEvents::Get().Count(SoundKind::OneShot, testing_support::kPlayerAttackClip); }
  // Gives null when the model reference is empty or the model has no LegacyAnimation, so callers
  // must check before dereferencing.
  platform::LegacyAnimation* ModelClips() const {
    GameObject* model = fight.scene.player->GetComponent<PlayerAnimationC>()->mainModel.Get();
    return model != nullptr ? model->GetComponent<platform::LegacyAnimation>() : nullptr;
  }

  TestWorld w;
  // Must stay declared after w: members are built in declaration order and this one takes w, and
  // in teardown it goes first.
  CombatScene fight{w};
};

// Presses at these game times (seconds after the first); attackwait 0.5.
struct LockCase {
  const char* name;
  // Must ascend, because the test waits for the difference from the current time and a time
  // already past would give a negative wait.
  std::vector<double> pressesAt;
  int accepted;
};

// Takes WithParamInterface rather than TestWithParam because AttackTest already derives from
// ::testing::Test, and a second Test base would be ambiguous.
class AttackLockTest : public AttackTest, public ::testing::WithParamInterface<LockCase> {};

// An accepted press must leave both one sound and one strike of 30. No case accepts more than
// three, so the enemy ends with at least 100 - 90 = 10 health and is still there to be read.
TEST_P(AttackLockTest, PressesDuringTheLockAreRefused) {
  const LockCase& c = GetParam();
  GameObject& enemy = fight.AddEnemy({0, 0, 1.2f}, 180);
  Start();
  const double t0 = platform::Time::time();
  for (double at : c.pressesAt) {
    // Waits against the clock from t0, not from the previous press, so the frame spent in each
    // PressFire does not add up over a long list.
    w.Seconds(t0 + at - platform::Time::time());
    PressFire();
  }
  EXPECT_EQ(AttackSounds(), c.accepted);
  EXPECT_EQ(HealthOf(enemy), 100 - 30 * c.accepted);
}

// In the twelve-press case the press at 0.0 locks until about 0.5, 0.52 is accepted and locks
// until about 1.02, and 1.04 is the third accepted. Refused presses must not extend the lock, or
// the count would fall short.
INSTANTIATE_TEST_SUITE_P(Cases, AttackLockTest,
                         ::testing::Values(LockCase{"One", {0.0}, 1},
                                           LockCase{"SecondInsideTheLock", {0.0, 0.3}, 1},
                                           LockCase{"SecondJustBeforeTheLockEnds", {0.0, 0.45}, 1},
                                           LockCase{"SecondAfterTheLock", {0.0, 0.55}, 2},
                                           LockCase{"EveryFrameForASecond",
                                                    {0.0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.52, 0.6, 0.7, 0.8, 0.9, 1.04},
                                                    3},
                                           LockCase{"SpacedOut", {0.0, 0.6, 1.2}, 3}),
                         CaseName());

TEST_F(AttackTest, AnAcceptedPressAnimatesOnLayerOneAndAStrikeFollows) {
  fight.AddEnemy({0, 0, 1.2f}, 180);
  Start();
  platform::LegacyAnimation* model = ModelClips();
  ASSERT_NE(model, nullptr);
  platform::LegacyAnimation& clips = *model;
  PressFire();
  EXPECT_TRUE(clips.IsPlaying(testing_support::kAttackClip));
  EXPECT_EQ(clips.state(testing_support::kAttackClip).layer, AttackBehaviour::kAttackLayer);
  EXPECT_TRUE(fight.attack->attack);
  // A hit is present only if the ray met something, which the enemy at 1.2 ensures. The next line
  // dereferences it, hence ASSERT.
  ASSERT_TRUE(fight.attack->hit().has_value());
  EXPECT_NEAR(fight.attack->hit()->point.y - fight.scene.player->position().y, 1.0f, 1e-4f) << "from 1 unit up";
  // Stopping the clip by hand means that a later IsPlaying can only be true if a new press started
  // it.
  clips.Stop();
  w.Seconds(0.2);
  PressFire();
  EXPECT_FALSE(clips.IsPlaying(testing_support::kAttackClip)) << "a refused press does not animate";
  // About 0.6 s have now passed since the first press, beyond the 0.5 s lock.
  w.Seconds(0.4);
  EXPECT_FALSE(fight.attack->attack) << "AttackWait ran";
  PressFire();
  EXPECT_TRUE(clips.IsPlaying(testing_support::kAttackClip));
}

TEST_F(AttackTest, AttackWaitIsTheTimedCallByName) {
  Start();
  // Called directly, without the button, so that only the timed call it schedules is examined.
  // Calling AttackWait by hand then lifts the lock with no waiting.
  fight.attack->Attack();
  EXPECT_TRUE(fight.attack->IsInvoking("AttackWait"));
  fight.attack->AttackWait();
  EXPECT_FALSE(fight.attack->attack);
}

// What stands ahead of her (hitRange 2) and which enemy's health drops.
struct StrikeCase {
  const char* name;
  float enemyAt;     // z of the first enemy (0: none)
  float secondAt;    // z of a second enemy behind it (0: none)
  float wallAt;      // z of a wall (0: none)
  const char* tag;   // of the first enemy
  int firstHealth;
  int secondHealth;
};

class AttackStrikeTest : public AttackTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(AttackStrikeTest, OnlyTheFirstThingMetCountsAndOnlyAnEnemy) {
  const StrikeCase& c = GetParam();
  GameObject* first = c.enemyAt != 0 ? &fight.AddEnemy({0, 0, c.enemyAt}, 180) : nullptr;
  GameObject* second = c.secondAt != 0 ? &fight.AddEnemy({0, 0, c.secondAt}, 180) : nullptr;
  if (c.wallAt != 0) fight.AddWall({0, 1, c.wallAt}, {3, 2, 0.2f});
  // The object keeps its HealthBehaviour whatever its tag, so health left at 100 shows that the
  // tag decides.
  if (first != nullptr) first->SetTag(c.tag);
  Start();
  PressFire();
  if (first != nullptr) {
    EXPECT_EQ(HealthOf(*first), c.firstHealth);
  }
  if (second != nullptr) {
    EXPECT_EQ(HealthOf(*second), c.secondHealth);
  }
  EXPECT_EQ(AttackSounds(), 1) << "the sound goes with the attack, hit or miss";
}

// In the two-enemy cases both stand within the reach of 2, at 1.0 and 1.8, so the second is spared
// only because the first stops the ray, even when that one is untagged.
INSTANTIATE_TEST_SUITE_P(Cases, AttackStrikeTest,
                         ::testing::Values(StrikeCase{"EnemyInReach", 1.2f, 0, 0, "Enemy", 70, 100},
                                           StrikeCase{"EnemyOutOfReach", 3.0f, 0, 0, "Enemy", 100, 100},
                                           StrikeCase{"OneHitPerStrike", 1.0f, 1.8f, 0, "Enemy", 70, 100},
                                           StrikeCase{"WallBeforeTheEnemy", 1.5f, 0, 0.8f, "Enemy", 100, 100},
                                           StrikeCase{"WallBehindTheEnemy", 1.0f, 0, 1.8f, "Enemy", 70, 100},
                                           StrikeCase{"UntaggedInFrontShieldsTheEnemy", 1.0f, 1.8f, 0, "Untagged", 100, 100},
                                           StrikeCase{"AnAllyIsNotHurt", 1.2f, 0, 0, "Ally", 100, 100}),
                         CaseName());

TEST_F(AttackTest, StrikeFollowsHerFacing) {
  GameObject& right = fight.AddEnemy({1.2f, 0, 0}, 270);
  Start();
  PressFire();
  EXPECT_EQ(HealthOf(right), 100) << "she faces +z";
  // Outlasts the 0.5 s lock; otherwise the second press would be refused and the turn would go
  // untested.
  w.Seconds(0.6);
  fight.scene.player->SetEulerAngles({0, 90, 0});
  w.Frames(1);
  PressFire();
  EXPECT_EQ(HealthOf(right), 70);
}

}  // namespace
}  // namespace game
