// A fight in the small gameplay scene: the hub with its fight quest (one QID entry per
// level, the stored level's listing the enemies made here), the player with her attack
// (an "attack" clip on every model), and enemies built in a few lines, each tagged
// "Enemy" with a solid capsule, its health and bar (a slider of range 0..100, hidden), a
// death-body template, its strike, its clips on a model child and an audio source.
//
//   CombatScene fight(w, {.storedLevel = 29});
//   GameObject& thug = fight.AddEnemy({0, 0, 0.8f});
//   w.Frames(1);
//   fight.attack->Attack();
#pragma once

#include <vector>

#include "characters/AttackBehaviour.h"
#include "characters/EnemyAttack.h"
#include "characters/HealthBehaviour.h"
#include "missions/QuestGame.h"
#include "support/GameplayFixture.h"

namespace testing_support {

inline constexpr const char* kAttackClip = "attack";
inline constexpr const char* kEnemyHurtClip = "enemy_hurt";
inline constexpr const char* kEnemyHitClip = "enemy_hit";
inline constexpr const char* kPlayerAttackClip = "player_attack";

class CombatScene {
 public:
  CombatScene(TestWorld& w, GameplayOptions options = {.storedLevel = 29, .withCar = false});

  // An enemy at `position` facing `yawDegrees` (0: along +z), listed in the stored level's
  // QID entry. Call before the first frame so that the quest counts it.
  platform::GameObject& AddEnemy(platform::Vec3 position, float yawDegrees = 0, bool listed = true);
  // A solid box (a wall) of `size` centred at `centre`.
  platform::GameObject& AddWall(platform::Vec3 centre, platform::Vec3 size);
  // Live copies of the enemies' death-body template.
  std::vector<platform::GameObject*> DeathBodies() const;

  TestWorld& w;
  GameplayScene scene;
  game::QuestGame* quest = nullptr;
  game::AttackBehaviour* attack = nullptr;
  platform::GameObject* deathBody = nullptr;  // the enemies' template (under an inactive holder)
  platform::GameObject* barCanvas = nullptr;
  int level = 0;
};

}  // namespace testing_support
