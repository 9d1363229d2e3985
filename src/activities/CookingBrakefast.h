// The cooking task (breakfast, and lunch with other props): one step of a home level. The
// player walks into its trigger volume and the action button comes up; a press starts the
// task, seen through a task camera of its own. The player's model raises its task layer and
// three props come in one after the other; the screen fades to black, and behind the black
// the gameplay camera and the controls come back, the props go and the next step of the
// level shows. The task never ends the level itself.
//
// Its object carries the trigger volume, an AudioSource when ActionSound is set and at
// least three marker children (0, 1 and 2), which the press switches off.
#pragma once

#include <vector>

#include "platform/media/Camera.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class CookingBrakefast final : public platform::Component {
  GAME_COMPONENT(CookingBrakefast)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // The on-screen action button, offered while the player stands in the volume.
  platform::Ref<platform::Button> ActionButton;
  // The task layer of the model's Animator.
  int Anim_LayerNo = 2;
  // Kept for the scene data; the task does not read it.
  platform::Ref<platform::GameObject> Player;
  // The player's visible model.
  platform::Ref<platform::GameObject> mainModel;
  // The next step of the level, shown when the task ends.
  platform::Ref<platform::GameObject> NextParticle;
  // The task's props, at least four: entries 0, 2 and 3 come in during the task and go at
  // its end; entry 1 is never touched.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  // Kept for the scene data; the task does not read it.
  std::vector<platform::Ref<platform::GameObject>> OffItems;
  // The gameplay camera, off during the task.
  platform::Ref<platform::Camera> MainCamera;
  // The task camera, on during the task.
  platform::Ref<platform::Camera> ActionCamera;
  // Optional: played once from this object's AudioSource when the task starts.
  platform::AudioClip ActionSound;

  // Starts the task (the action button's click handler).
  void WashHand();
  // Ends the task behind the black; timed by WashHand.
  void AfterFade();

  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  // After the press: the fade starts, and the switch lands 1 s later inside its hold.
  static constexpr float kFadeAt = 6.0f;
  static constexpr float kAfterFadeAt = 7.0f;
  // Between the props the routine brings in.
  static constexpr float kPropGap = 2.0f;
  // After AfterFade: the task's object is removed.
  static constexpr float kRemoveAfter = 2.0f;

 private:
  friend struct CookingBrakefastRegistration;

  // Starts Brakefast (the operation of that name).
  void StartBrakefast();
  // Brings OnItems[2] in 2 s after it starts and OnItems[3] 2 s later.
  platform::Routine Brakefast();

  // Set by AfterFade: the task is over. Its volume stays live until the object goes, but
  // offers no second start then: that run's own end would never come (the object goes
  // first), leaving the controls hidden or the view on the task camera for good.
  bool done_ = false;
};

}  // namespace game
