#include "characters/AwayFromPlayer.h"

#include "characters/PursuitRegistration.h"
#include "platform/media/Animation.h"

namespace game {

void AwayFromPlayer::Start() { RaiseDetectDistance(); }

void AwayFromPlayer::Update() {
  if (b_Animator) {
    Flee();
  } else {
    ChaseAndStrike(*this, *this);
  }
}

void AwayFromPlayer::Flee() {
  if (!Player) return;
  platform::GameObject& me = gameObject();
  const float d = DistanceToTarget(me);
  const float detect = static_cast<float>(DetectDistance);
  platform::Animator& animator = ControllerOf(*mainModel);
  if (d >= detect) animator.SetBool("run", false);
  if (d > detect) return;
  animator.SetBool("run", false);
  // MinDist plays no part: the runaway backs off as long as she is within reach, and at
  // exactly MaxDist too.
  if (d > static_cast<float>(MaxDist)) return;
  // While she is in the air he keeps the way he faces.
  if (auto* body = Player->GetComponent<platform::CharacterController>(); body != nullptr && body->isGrounded()) {
    me.LookAt(Player->position());
  }
  StepForward(me, -MoveSpeed);
  // Looking along his own forward again takes out any roll.
  me.LookAt(me.position() + me.forward());
  animator.SetBool("run", true);
}

GAME_REGISTER(AwayFromPlayer) { RegisterPursuitFields(type.Field("b_Animator", &AwayFromPlayer::b_Animator)); }

}  // namespace game
