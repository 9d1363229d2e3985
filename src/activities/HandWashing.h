// The washroom task: one step of a home level. The player walks into its trigger volume and
// the action button comes up; a press starts the task. The player's model raises its task
// layer while the props come in, the screen fades to black, and behind the black the props
// change to their finished state, the controls come back and the next step of the level
// shows. The task never ends the level itself.
//
// Its object carries the trigger volume, an AudioSource for ActionSound and at least three
// marker children (0, 1 and 2), which the press switches off.
#pragma once

#include <vector>

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class HandWashing final : public platform::Component {
  GAME_COMPONENT(HandWashing)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // The on-screen action button, offered while the player stands in the volume.
  platform::Ref<platform::Button> ActionButton;
  // Kept for the scene data; the task does not read it.
  platform::Ref<platform::GameObject> Player;
  // The player's visible model; layer 2 of its Animator is the task layer.
  platform::Ref<platform::GameObject> mainModel;
  // The next step of the level, shown when the task ends.
  platform::Ref<platform::GameObject> NextParticle;
  // The task's props, at least three; entry 2 is the prop of the finished state.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  // Switched off when the task ends.
  std::vector<platform::Ref<platform::GameObject>> OffItems;
  // Played once from this object's AudioSource when the task starts.
  platform::AudioClip ActionSound;

  // Starts the task (the action button's click handler).
  void WashHand();
  // Ends the task behind the black; timed by WashHand.
  void AfterFade();

  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  // The task layer of the model's Animator.
  static constexpr int kTaskLayer = 2;
  // After the press: the fade starts, and the switch lands 1 s later inside its hold.
  static constexpr float kFadeAt = 3.0f;
  static constexpr float kAfterFadeAt = 4.0f;
  // After AfterFade: the task's object is removed.
  static constexpr float kRemoveAfter = 2.0f;

 private:
  // Set by AfterFade: the task is over. Its volume stays live until the object goes, but
  // offers no second start then: that run's own end would never come (the object goes
  // first), leaving the controls hidden or the view on the task camera for good.
  bool done_ = false;
};

}  // namespace game
