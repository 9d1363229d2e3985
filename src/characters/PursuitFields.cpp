/*
 * Supplies the distance, lookup and stepping helpers of the pursuing characters, and builds the
 * hostile frame from them. ChaseAndStrike measures the distance once and then idles, runs closer
 * or gathers strike time, so a frame that steps never also strikes. A missing animation player or
 * neighbour component throws instead of being skipped.
 */
#include "characters/PursuitFields.h"

#include <stdexcept>

#include "characters/EnemyAnimations.h"
#include "characters/EnemyAttack.h"
#include "platform/media/Animation.h"

namespace game {

using platform::GameObject;

void PursuitFields::RaiseDetectDistance() {
  // A radius equal to MaxDist is left alone: 10 with 10 stays 10.
  if (DetectDistance < MaxDist) DetectDistance = MaxDist + 2;
}

float PursuitFields::DistanceToTarget(const GameObject& self) const {
  return platform::Distance(self.position(), Player->position());
}

platform::Animator& ControllerOf(const GameObject& model) {
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  return *animator;
}

platform::LegacyAnimation& ClipPlayerOf(const GameObject& model) {
  auto* clips = model.GetComponent<platform::LegacyAnimation>();
  if (clips == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no LegacyAnimation");
  return *clips;
}

void StepForward(GameObject& self, int speed) {
  // At 4 units per second, a 0.05 s frame moves the object 0.2 units.
  self.SetPosition(self.position() + self.forward() * (static_cast<float>(speed) * platform::Time::deltaTime()));
}

namespace {

template <class T>
T& Beside(const platform::Component& self, const char* what) {
  auto* found = self.GetComponent<T>();
  if (found == nullptr) {
    throw std::runtime_error(std::string(what) + " needed beside " + self.Type().name + " on " +
                             Describe(self.gameObject()));
  }
  return *found;
}

}  // namespace

void ChaseAndStrike(platform::Component& self, PursuitFields& f) {
  if (!f.Player) return;
  GameObject& me = self.gameObject();
  const platform::Vec3 target = f.Player->position();
  const float d = f.DistanceToTarget(me);
  const float detect = static_cast<float>(f.DetectDistance);
  const auto& clips = Beside<EnemyAnimations>(self, "EnemyAnimations");
  platform::LegacyAnimation& player = ClipPlayerOf(*f.mainModel);
  // At exactly the radius the idle fade starts and the run or strike below replaces it.
  if (d >= detect) player.CrossFade(clips.idle);
  if (d > detect) return;
  // Turning comes first because StepForward follows the forward direction set here.
  me.LookAt(target);
  if (d > static_cast<float>(f.MinDist)) {
    StepForward(me, f.MoveSpeed);
    player.CrossFade(clips.run);
    if (f.AnimSpped) player.state(clips.run).speed = 2;
    return;
  }
  // The test below is strict: with attackwait 1 and 0.25 s frames from 0, the fourth frame reaches
  // 1 and the fifth strikes.
  f.timer += platform::Time::deltaTime();
  // Looked up only within MinDist, so a character without EnemyAttack can still chase and throws
  // once it gets this close.
  auto& attack = Beside<EnemyAttack>(self, "EnemyAttack");
  // The timer starts again at 0: it is not reduced by the interval.
  if (f.timer > attack.attackwait) {
    f.timer = 0;
    player.CrossFade(clips.attack);
    attack.f_Attack();
  }
}

}  // namespace game
