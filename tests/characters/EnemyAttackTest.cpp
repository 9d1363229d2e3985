// An enemy's strike: the attack clip cross-faded in on its model, a ray ahead at 0.5 unit
// up, the player or an ally hurt when the ray meets them first, the hit sound only on a
// hit; a wall between them takes the strike. And the fight as it plays: an enemy that
// chases her (PlayerFind) hurts her once per strike, one strike each time its timer has
// run past the interval and started again from 0.
#include <gtest/gtest.h>

#include <vector>

#include "characters/EnemyAttack.h"
#include "levelcontrol/GameManager.h"
#include "characters/PlayerFind.h"
#include "characters/PlayerHealthBehaviour.h"
#include "platform/media/Animation.h"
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

enum class Target { Player, Ally, Bystander };

struct StrikeCase {
  const char* name;
  Target target;
  float targetAt;  // z of the target, the enemy at the origin facing +z (hitRange 2)
  float wallAt;    // z of a wall (0: none)
  bool hurt;
};

class EnemyStrikeTest : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(EnemyStrikeTest, TheFirstThingMetIsHurtWhenItIsThePlayerOrAnAlly) {
  const StrikeCase& c = GetParam();
  SoundEvents::Get().Clear();
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 0}, 0);
  w.Frames(1);

  GameObject* target = fight.scene.player;
  if (c.target != Target::Player) {
    fight.scene.player->SetPosition({30, 0, 30});
    target = &w.Make("Other");
    target->SetTag(c.target == Target::Ally ? "Ally" : "Untagged");
    auto* body = target->AddComponent<platform::CapsuleCollider>();
    body->center = {0, 1, 0};
    body->radius = 0.4f;
    auto* health = target->AddComponent<PlayerHealthBehaviour>();
    health->HealthBar = fight.scene.player->GetComponent<PlayerHealthBehaviour>()->HealthBar;
    health->DeathBody = fight.deathBody;
    health->GM = fight.scene.hub;
  }
  target->SetPosition({0, 0, c.targetAt});
  if (c.wallAt != 0) fight.AddWall({0, 1, c.wallAt}, {3, 2, 0.2f});
  w.Frames(1);

  auto* strike = enemy.GetComponent<EnemyAttack>();
  strike->f_Attack();
  auto* health = target->GetComponent<PlayerHealthBehaviour>();
  EXPECT_FLOAT_EQ(health->health, c.hurt ? 90.0f : 100.0f);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, testing_support::kEnemyHitClip), c.hurt ? 1 : 0);
  auto* clips = strike->mainModel->GetComponent<platform::LegacyAnimation>();
  EXPECT_TRUE(clips->IsPlaying(testing_support::kAttackClip)) << "the clip plays, hit or miss";
  if (strike->hit()) {
    EXPECT_NEAR(strike->hit()->point.y - enemy.position().y, 0.5f, 1e-4f) << "from 0.5 unit up";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyStrikeTest,
                         ::testing::Values(StrikeCase{"PlayerInReach", Target::Player, 1.3f, 0, true},
                                           StrikeCase{"PlayerOutOfReach", Target::Player, 3.0f, 0, false},
                                           StrikeCase{"WallInFrontOfThePlayer", Target::Player, 1.6f, 0.9f, false},
                                           StrikeCase{"WallBehindThePlayer", Target::Player, 1.2f, 1.9f, true},
                                           StrikeCase{"AllyInReach", Target::Ally, 1.3f, 0, true},
                                           StrikeCase{"WallInFrontOfTheAlly", Target::Ally, 1.6f, 0.9f, false},
                                           StrikeCase{"BystanderIsNotHurt", Target::Bystander, 1.3f, 0, false}),
                         CaseName());

TEST(EnemyAttackTest, AStrikeWithoutItsSoundStillHurts) {
  SoundEvents::Get().Clear();
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 0}, 0);
  w.Frames(1);
  fight.scene.player->SetPosition({0, 0, 1.3f});
  w.Frames(1);
  auto* strike = enemy.GetComponent<EnemyAttack>();
  strike->AttackSound = {};
  strike->f_Attack();
  strike->f_Attack();
  EXPECT_FLOAT_EQ(fight.scene.player->GetComponent<PlayerHealthBehaviour>()->health, 80.0f) << "one hit per strike";
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, testing_support::kEnemyHitClip), 0);
}

TEST(EnemyAttackTest, OperationsAreBoundByName) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 0}, 0);
  w.Frames(1);
  fight.scene.player->SetPosition({0, 0, 1.3f});
  w.Frames(1);
  auto* strike = enemy.GetComponent<EnemyAttack>();
  strike->attack = true;
  EXPECT_TRUE(platform::CallOperation(*strike, "f_AttackWait"));
  EXPECT_FALSE(strike->attack);
  EXPECT_TRUE(platform::CallOperation(*strike, "f_Attack"));
  EXPECT_FLOAT_EQ(fight.scene.player->GetComponent<PlayerHealthBehaviour>()->health, 90.0f);
}

// Frames of 0.25 s: the chase's timer passes 1.5 s on the 7th frame in reach, starts again
// at 0 and passes it again on the 14th, the 21st... (were it reduced by 1.5 instead, the
// strikes would come on the 7th, 13th, 19th).
TEST(EnemyAttackTest, AChasingEnemyHurtsHerOncePerStrikeAtItsInterval) {
  TestWorld w;
  CombatScene fight(w);
  GameObject& enemy = fight.AddEnemy({0, 0, 0}, 0);
  auto* chase = enemy.AddComponent<PlayerFind>();
  chase->Player = fight.scene.player;
  chase->mainModel = enemy.GetComponent<EnemyAttack>()->mainModel;
  chase->DetectDistance = 15;
  w.Frames(1);
  fight.scene.player->SetPosition({0, 0, 1.5f});
  auto* health = fight.scene.player->GetComponent<PlayerHealthBehaviour>();
  std::vector<int> hurtOn;
  float last = health->health;
  for (int frame = 1; frame <= 22; ++frame) {
    w.Frames(1, 0.25);
    if (health->health != last) {
      EXPECT_FLOAT_EQ(last - health->health, 10.0f) << "one hit per strike, frame " << frame;
      hurtOn.push_back(frame);
      last = health->health;
    }
  }
  EXPECT_EQ(hurtOn, (std::vector<int>{7, 14, 21}));
}

}  // namespace
}  // namespace game
