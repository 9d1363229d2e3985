/*
 * Steers a companion toward its target each frame, widening the follow radius whenever the target
 * reaches it.
 */
#include "characters/PlayerFollow.h"

#include "characters/PursuitFields.h"
#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

void PlayerFollow::Update() {
  if (!Player) return;
  platform::GameObject& me = gameObject();
  const platform::Vec3 target = Player->position();
  const float d = platform::Distance(me.position(), target);
  // From radius 0 with the target at 120, the radius goes 50, 100, 150, so following starts on the
  // third frame.
  if (d >= DetectDistance) DetectDistance += 50;
  if (d > DetectDistance) return;
  platform::Animator& animator = ControllerOf(*mainModel);
  animator.SetBool("run", false);
  me.LookAt(target);
  // The facing is already updated here, so a standing follower still turns; at exactly MinDist it
  // still steps.
  if (d < static_cast<float>(MinDist)) return;  // beside her: "run" stays off
  StepForward(me, MoveSpeed);
  animator.SetBool("run", true);
}

GAME_REGISTER(PlayerFollow) {
  type.Field("Player", &PlayerFollow::Player)
      .Field("mainModel", &PlayerFollow::mainModel)
      .Field("MoveSpeed", &PlayerFollow::MoveSpeed)
      .Field("MinDist", &PlayerFollow::MinDist)
      .Field("DetectDistance", &PlayerFollow::DetectDistance);
}

}  // namespace game
