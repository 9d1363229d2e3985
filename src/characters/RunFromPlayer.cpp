/*
 * Splits each frame that has a target into two parts. The distance first picks the facing, the
 * step and the "run" flag; then gravity is added to the kept velocity and the controller moves the
 * body. Start has to find that controller, or Update throws when it reaches the second part.
 */
#include "characters/RunFromPlayer.h"

#include <stdexcept>

#include "characters/EnemyAnimations.h"
#include "characters/PursuitRegistration.h"
#include "platform/media/Animation.h"

namespace game {

void RunFromPlayer::Start() {
  RaiseDetectDistance();
  controller_ = GetComponent<platform::CharacterController>();
}

void RunFromPlayer::Update() {
  // Without a target the body does not even fall.
  if (!Player) return;
  platform::GameObject& me = gameObject();
  const float d = DistanceToTarget(me);
  const float detect = static_cast<float>(DetectDistance);
  platform::Animator& animator = ControllerOf(*mainModel);
  if (d >= detect) animator.SetBool("run", false);
  // At exactly the radius both tests hold: "run" goes off and the character still turns.
  if (d <= detect) {
    me.LookAt(Player->position());
    if (d >= static_cast<float>(MinDist)) {
      animator.SetBool("run", false);
    } else {
      StepForward(me, MoveSpeed);
      animator.SetBool("run", true);
      if (AnimSpped) {
        auto* clips = GetComponent<EnemyAnimations>();
        if (clips == nullptr) throw std::runtime_error("RunFromPlayer with AnimSpped needs EnemyAnimations beside it");
        ClipPlayerOf(*mainModel).state(clips->run).speed = 2;
      }
    }
  }
  if (!controller_) throw std::runtime_error("RunFromPlayer needs a CharacterController on its own object");
  // The vertical part is never reset: it keeps growing downward while the ground holds the
  // body.
  moveDirection_.y -= gravity * platform::Time::deltaTime();
  // Frame time counts twice: with gravity 20, a first frame of 0.1 s makes the vertical velocity
  // -2 and moves the body by -0.2.
  controller_->Move(moveDirection_ * platform::Time::deltaTime());
}

GAME_REGISTER(RunFromPlayer) { RegisterPursuitFields(type).Field("gravity", &RunFromPlayer::gravity); }

}  // namespace game
