// The swing in the park. Walking up to it offers the action button (or, without one, the
// task starts at once); the press turns the player to the swing, plays her action at it,
// sets the swing moving, and moves the level on to the next step. The controls come back
// 2 s later, when the swing spot removes itself; the swing keeps going.
//
// Its object carries the trigger volume and faces the way the player should face at the
// swing.
#pragma once

#include <vector>

#include "platform/media/Animation.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class SwingPark final : public platform::Component {
  GAME_COMPONENT(SwingPark)

  // Activated when the swing task starts.
  platform::Ref<platform::GameObject> NextParticle;
  // Written on entry: the object tagged "Player" that came in.
  platform::Ref<platform::GameObject> Player;
  // The player's visible model; its Animator plays ActionAnim.
  platform::Ref<platform::GameObject> mainModel;
  // Entry 0 is the swing: the task enables its Animator.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  // Optional: the on-screen action button.
  platform::Ref<platform::Button> ActionButton;
  // The Animator state the player plays at the swing; without it the task ends after
  // turning her (and nothing brings the controls back).
  platform::AnimationClip ActionAnim;

  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  friend struct SwingParkRegistration;

  // The swing task (the action button's click handler).
  void CheckPointTask();
};

}  // namespace game
