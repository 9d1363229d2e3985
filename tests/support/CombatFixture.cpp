/*
 * Turns the small gameplay scene into a fight. The constructor builds that scene, puts the quest
 * on the hub and the attack on the player, and makes two shared objects: a death-body template and
 * a canvas for health bars. AddEnemy then wires each enemy to the hub and to both shared objects,
 * and can enter it in the quest under `level`; AddWall adds plain obstacles. DeathBodies looks
 * through the world afterwards for objects named like the template.
 */
#include "support/CombatFixture.h"

#include <string>

#include "characters/EnemyAnimations.h"
#include "characters/PlayerAnimationC.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/ui/Ui.h"

namespace testing_support {

using platform::GameObject;

CombatScene::CombatScene(TestWorld& world, GameplayOptions options) : w(world) {
  // Without a stored level the fight counts as level 0, so listed enemies go into entry 0.
  level = options.storedLevel.value_or(0);
  scene = BuildGameplayScene(w, options);
  quest = scene.hubObject->AddComponent<game::QuestGame>();
  // Sized here because AddEnemy indexes QID directly and never grows it.
  quest->QID.resize(game::kLevelCount);
  attack = scene.player->AddComponent<game::AttackBehaviour>();
  attack->attackwait = 0.5f;
  attack->attackDamage = 30;
  attack->hitRange = 2;
  attack->Attacksound = {kPlayerAttackClip};
  if (scene.player->GetComponent<platform::AudioSource>() == nullptr) scene.player->AddComponent<platform::AudioSource>();
  for (GameObject* model : scene.player->children()) {
    // Appended, so the clips the scene builder gave the model stay.
    if (auto* clips = model->GetComponent<platform::LegacyAnimation>()) clips->clips.push_back({kAttackClip, 0.6f, false});
  }
  scene.player->GetComponent<game::PlayerAnimationC>()->attack = kAttackClip;

  // As the scene loader keeps templates: active, under an inactive holder.
  GameObject& prefabs = w.Make("Prefabs");
  prefabs.SetActive(false);
  deathBody = &w.Make("EnemyDeathBody", &prefabs);
  barCanvas = &w.Make("EnemyBars");
  barCanvas->AddComponent<platform::Canvas>();
}

GameObject& CombatScene::AddEnemy(platform::Vec3 position, float yawDegrees, bool listed) {
  // The object count keeps names apart: an enemy made when the world holds 50 objects is
  // "Enemy50", and its model and bar add two more, so the next is "Enemy53".
  const std::string name = "Enemy" + std::to_string(w->objects().size());
  GameObject& enemy = w.Make(name);
  enemy.SetTag("Enemy");
  enemy.SetPosition(position);
  enemy.SetEulerAngles({0, yawDegrees, 0});
  auto* body = enemy.AddComponent<platform::CapsuleCollider>();
  // Centre 1 with height 2 spans 0 to 2 above the enemy's position, which is therefore at its
  // feet.
  body->center = {0, 1, 0};
  body->radius = 0.4f;
  body->height = 2.0f;
  enemy.AddComponent<platform::AudioSource>();

  GameObject& model = w.Make(name + "Model", &enemy);
  auto* clips = model.AddComponent<platform::LegacyAnimation>();
  clips->clips = {{"idle", 1, true}, {"run", 1, true}, {kAttackClip, 0.6f, false}};
  auto* names = enemy.AddComponent<game::EnemyAnimations>();
  names->mainModel = &model;
  names->idle = "idle";
  names->run = "run";
  names->attack = kAttackClip;

  GameObject& barObject = w.Make(name + "Bar", barCanvas);
  barObject.AddComponent<platform::RectTransform>();
  auto* bar = barObject.AddComponent<platform::Slider>();
  bar->maxValue = 100;
  bar->SetValueWithoutNotify(100);
  barObject.SetActive(false);

  auto* health = enemy.AddComponent<game::HealthBehaviour>();
  health->HealthBar = bar;
  health->DeathBody = deathBody;
  health->GM = scene.hub;
  health->HurtSound = {kEnemyHurtClip};

  auto* strike = enemy.AddComponent<game::EnemyAttack>();
  strike->hitRange = 2;
  strike->attackwait = 1.5f;
  strike->attackDamage = 10;
  strike->mainModel = &model;
  strike->AttackSound = {kEnemyHitClip};

  // `level` must lie within the entries made by the constructor; an unlisted enemy fights but is
  // not entered in the quest here.
  if (listed) quest->QID[static_cast<size_t>(level)].Enemies.emplace_back(&enemy);
  return enemy;
}

GameObject& CombatScene::AddWall(platform::Vec3 centre, platform::Vec3 size) {
  GameObject& wall = w.Make("Wall");
  wall.SetPosition(centre);
  wall.AddComponent<platform::BoxCollider>()->size = size;
  return wall;
}

std::vector<GameObject*> CombatScene::DeathBodies() const {
  std::vector<GameObject*> out;
  for (GameObject* o : w.world.objects()) {
    // Matching is by name, so the template has to be ruled out by address, and no other object may
    // be called "EnemyDeathBody".
    if (o->name() == deathBody->name() && o != deathBody && !o->IsBeingDestroyed()) out.push_back(o);
  }
  return out;
}

}  // namespace testing_support
