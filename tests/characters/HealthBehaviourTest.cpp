// An enemy's health: the bar shown from the first hit and set to the health, integer
// damage that may go below zero, and the death steps (bar emptied and hidden, the death
// body at the enemy's pose, the fight quest counted down once, the enemy removed at the end
// of the frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/HealthBehaviour.h"
#include "platform/core/Log.h"
#include "platform/media/Audio.h"
#include "platform/scene/TypeRegistry.h"
#include "support/CombatFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::SoundEvents;
using platform::SoundKind;
using testing_support::CaseName;
using testing_support::CombatScene;
using testing_support::TestWorld;

struct HitsCase {
  const char* name;
  std::vector<int> hits;
  // Needs one entry for each hit, since the loop indexes it by the position in hits.
  std::vector<int> healthAfter;  // after each hit
  // True only if the last hit kills. An earlier hit must not, because the loop expects the bar to
  // be showing after each hit before the last.
  bool dead;
};

// One enemy of two in the level, so its death counts down without winning.
class HealthHitsTest : public ::testing::TestWithParam<HitsCase> {};

TEST_P(HealthHitsTest, HealthBarAndDeath) {
  const HitsCase& c = GetParam();
  SoundEvents::Get().Clear();
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({3, 0, 5}, 90);
  fight.AddEnemy({20, 0, 20});
  w.Frames(1);
  auto* health = enemy.GetComponent<HealthBehaviour>();
  platform::Slider& bar = *health->HealthBar;
  // The Ref turns false once the object is destroyed, so it can be tested after the final frame,
  // when the enemy, health and bar references may no longer be used.
  const platform::Ref<GameObject> alive(&enemy);
  ASSERT_EQ(fight.quest->value, 2);
  ASSERT_FALSE(bar.gameObject().activeSelf()) << "hidden before the first hit";

  for (size_t i = 0; i < c.hits.size(); ++i) {
    health->TakeDamage(c.hits[i]);
    EXPECT_EQ(health->health, c.healthAfter[i]) << "after hit " << i;
    const bool last = i + 1 == c.hits.size();
    // The killing hit is left out because death empties and hides the bar: after four hits of 30
    // health is -20 while the bar reads 0.
    if (!(last && c.dead)) {
      EXPECT_TRUE(bar.gameObject().activeSelf()) << "shown from the first hit on";
      EXPECT_FLOAT_EQ(bar.value, static_cast<float>(c.healthAfter[i]));
    }
  }
  // Each hit sounds once, including the one that kills and a hit of zero damage.
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, testing_support::kEnemyHurtClip),
            static_cast<int>(c.hits.size()));
  EXPECT_EQ(health->dead(), c.dead);
  EXPECT_EQ(fight.quest->value, c.dead ? 1 : 2);
  EXPECT_EQ(fight.DeathBodies().size(), c.dead ? 1u : 0u);
  if (c.dead) {
    EXPECT_FALSE(bar.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar.value, 0.0f);
    GameObject* body = fight.DeathBodies()[0];
    EXPECT_NEAR(Distance(body->position(), {3, 0, 5}), 0.0f, 1e-4f);
    EXPECT_NEAR(body->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(body->activeInHierarchy()) << "spawned out of its holder, in the world";
    EXPECT_TRUE(alive) << "still there until the frame ends";
  }
  w.Frames(1);
  EXPECT_EQ(static_cast<bool>(alive), !c.dead);
}

// Death comes at zero or below: 50 + 50 leaves 0 and kills, while 99 leaves 1 and does not. Health
// is not clamped, so 250 damage gives -150.
INSTANTIATE_TEST_SUITE_P(
    Cases, HealthHitsTest,
    ::testing::Values(HitsCase{"FourthHitOfThirtyKills", {30, 30, 30, 30}, {70, 40, 10, -20}, true},
                      HitsCase{"ThreeHitsLeaveTen", {30, 30, 30}, {70, 40, 10}, false},
                      HitsCase{"ExactlyZeroKills", {50, 50}, {50, 0}, true},
                      HitsCase{"OneShort", {99}, {1}, false},
                      HitsCase{"OverkillInOne", {250}, {-150}, true},
                      HitsCase{"ZeroDamageStillShowsTheBar", {0}, {100}, false}),
    CaseName());

// With three enemies, one death takes the quest from 3 to 2, and a death counted twice would show
// as 1.
TEST(HealthBehaviourTest, DeathCountsOnceWhateverHitsFollowInTheFrame) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 5});
  fight.AddEnemy({5, 0, 5});
  fight.AddEnemy({10, 0, 5});
  w.Frames(1);
  auto* health = enemy.GetComponent<HealthBehaviour>();
  health->TakeDamage(100);
  // No frame has run, so the enemy still exists and can be hit. A dead enemy ignores damage:
  // health stays at 0 and does not drop to -60.
  health->TakeDamage(30);  // before the removal takes effect at the end of the frame
  health->TakeDamage(30);
  EXPECT_EQ(fight.quest->value, 2);
  EXPECT_EQ(health->health, 0);
  EXPECT_EQ(fight.DeathBodies().size(), 1u);
  // The text has to match the logged line letter for letter, spelling and missing space included.
  EXPECT_EQ(platform::DebugLog::Get().Count("Remaning Enemies2"), 1);
}

TEST(HealthBehaviourTest, LastDeathWinsTheLevel) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& a = fight.AddEnemy({0, 0, 5});
  GameObject& b = fight.AddEnemy({5, 0, 5});
  w.Frames(1);
  a.GetComponent<HealthBehaviour>()->TakeDamage(100);
  // Lets the first enemy be removed, so a must not be used after this. The quest stands at 1, and
  // the success camera must still be off.
  w.Frames(1);
  EXPECT_FALSE(fight.scene.successCamera->activeSelf());
  b.GetComponent<HealthBehaviour>()->TakeDamage(100);
  // Checked with no frame in between, so the win has to happen inside the TakeDamage call itself.
  EXPECT_TRUE(fight.scene.successCamera->activeSelf()) << "the success sequence starts at once";
  EXPECT_TRUE(platform::DebugLog::Get().Contains("All enemies Dead"));
}

TEST(HealthBehaviourTest, MissingDeathBodyIsLoggedAndTheEnemyStillCounts) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 5});
  fight.AddEnemy({5, 0, 5});
  w.Frames(1);
  auto* health = enemy.GetComponent<HealthBehaviour>();
  // Cleared after the first frame, so the reference is already empty when the enemy dies. The
  // quest must still drop from 2 to 1 and the enemy must still be removed.
  health->DeathBody.Reset();
  const platform::Ref<GameObject> alive(&enemy);
  health->TakeDamage(100);
  w.Frames(1);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("no DeathBody"));
  EXPECT_EQ(fight.quest->value, 1);
  EXPECT_FALSE(alive);
}

TEST(HealthBehaviourTest, WithoutABarTheHitsStillLandAndTheDeathCounts) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 5});
  fight.AddEnemy({5, 0, 5});
  w.Frames(1);
  auto* health = enemy.GetComponent<HealthBehaviour>();
  health->HealthBar.Reset();
  health->TakeDamage(60);
  EXPECT_EQ(health->health, 40);
  // Takes health from 40 to -20, so the death steps also run without a bar.
  health->TakeDamage(60);
  EXPECT_TRUE(health->dead());
  EXPECT_EQ(fight.quest->value, 1);
  EXPECT_EQ(fight.DeathBodies().size(), 1u);
  // The absence of this message shows that the empty bar reference is tested before it is used,
  // both on a hit and on death.
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Missing reference"));
}

TEST(HealthBehaviourTest, WithoutHurtSoundOrAudioSourceTheHitStillLands) {
  SoundEvents::Get().Clear();
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 5});
  w.Frames(1);
  auto* health = enemy.GetComponent<HealthBehaviour>();
  // First way to be silent: the audio source is there but has no clip to play.
  health->HurtSound = {};
  health->TakeDamage(20);
  platform::Destroy(*enemy.GetComponent<platform::AudioSource>());
  // Second way: the clip is back but its source is gone, so the two causes are tested apart.
  health->HurtSound = {testing_support::kEnemyHurtClip};
  // Gives the Destroy above a frame to take effect before the second hit.
  w.Frames(1);
  health->TakeDamage(20);
  EXPECT_EQ(health->health, 60);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, testing_support::kEnemyHurtClip), 0);
}

TEST(HealthBehaviourTest, TakeDamageIsBoundByNameWithItsAmount) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 5});
  w.Frames(1);
  auto* health = enemy.GetComponent<HealthBehaviour>();
  // The call must find the operation under this exact name and pass the int through: 100 - 25
  // leaves 75.
  EXPECT_TRUE(platform::CallOperation(*health, "TakeDamage", 25));
  EXPECT_EQ(health->health, 75);
}

}  // namespace
}  // namespace game
