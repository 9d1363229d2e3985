// Football with the two children: the step in the yard that ends its level. Walking into
// the spot covers the screen for a moment while the player is put at the kicking position
// and the view changes to the football camera; the joystick goes (the other control
// buttons stay). Each press of the action button kicks the ball to a child, who kicks it
// back: child 0 first, then child 1, in turns. After the second cycle (the fourth kick
// back, with successcount starting at 0) the level success sequence starts 1 s after the
// ball stops.
//
// The ball's flight is its own TranslaeObject (moving forward, facing LookAtObject) and
// the RotateCar on its first child (the spin); this step only switches them, aims the
// ball and makes its Rigidbody kinematic or not. The button is hidden from a press until
// the ball has stopped, so no kick starts while the ball is moving.
//
// Its object carries the trigger volume (a BoxCollider, disabled on the first entry so the
// spot never reacts again) and a ParticleEffect, as do its first three children (the
// marker).
#pragma once

#include <vector>

#include "platform/media/Animation.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;
class TranslaeObject;
class RotateCar;

class Foo2BallScrip2 final : public platform::Component {
  GAME_COMPONENT(Foo2BallScrip2)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // The on-screen action button; one press is one kick.
  platform::Ref<platform::Button> ActionButton;
  // Where the player is put on entry, position then rotation.
  platform::Ref<platform::GameObject> PlayerKickPosition;
  // Written on entry: the object tagged "Player" that entered.
  platform::Ref<platform::GameObject> Player;
  // Its name is the Animator state of a kick, for the player and for the children.
  platform::AnimationClip KickAnim;
  // Kept for the content; not read here.
  platform::Ref<platform::GameObject> NextParticle;
  // The ball: a Rigidbody and a TranslaeObject, a RotateCar on its first child.
  platform::Ref<platform::GameObject> Ball;
  // The two children, entries 0 and 1, each with an Animator.
  std::vector<platform::Ref<platform::GameObject>> KidsPlayer;
  // Seconds the ball travels back from child 0 before it stops; one more after each such
  // return while it is at most 5.
  int girlwait = 5;
  // Cycles completed (a kick to child 0 and one to child 1).
  int successcount = 0;
  // Views: entry 0 off and entry 1 (the football view) on when the player arrives.
  std::vector<platform::Ref<platform::GameObject>> Camera;

  // The kick to child 0.
  void KickBall();
  // The kick to child 1.
  void KickBall1();
  // The returns of the ball started by name.
  void StartKickAgain();
  void StartKickAgain1();

  void OnTriggerEnter(platform::Collider& other) override;

  // The child kicks back this long after the kick; child 1's kick travels back this long.
  static constexpr float kKickBackAfter = 6.0f;
  static constexpr float kReturnFromChild1 = 6.0f;
  static constexpr float kSuccessAfter = 1.0f;

 private:
  // The returns of the ball from child 0 and from child 1.
  platform::Routine KickAgain();
  platform::Routine KickAgain1();
  // The button hidden and cleared, the player's kick, the ball off towards `child`.
  void Kick(int child);
  // The child kicks the ball back towards the player.
  void KickBack(int child);
  // Rigid body kinematic, flight and spin off.
  void StopBall();
  // The button shown with `handler` as its one click handler.
  void Offer(void (Foo2BallScrip2::*handler)());
  platform::GameObject& Kid(int index) const;
  TranslaeObject& Flight() const;
  RotateCar& Spin() const;
  platform::Rigidbody& BallBody() const;
  static platform::Animator& AnimatorOf(platform::GameObject& object);
};

}  // namespace game
