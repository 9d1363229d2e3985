// The self-defence class: one step of a level's chain. Walking into the class area takes
// the joystick and the control buttons away and offers only the action button. The press
// makes the player's model do the exercise under the task camera; AnimStartWait later the
// class members do it too (OnItems[0] holds their view, neither of this step's cameras is
// on meanwhile); AnimEndTime after that the gameplay camera comes back, NextParticle is
// switched on and the step removes itself. The class does not end the level, and its own
// flow never brings the controls back: the step after it does (or the content calls
// AfterFade).
//
// Its object carries the trigger volume and at least three marker children (0, 1 and 2),
// switched off by the press.
#pragma once

#include <vector>

#include "platform/media/Animation.h"
#include "platform/media/Camera.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class SelfeDefence final : public platform::Component {
  GAME_COMPONENT(SelfeDefence)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // The on-screen action button; needed by the entry, tested everywhere else.
  platform::Ref<platform::Button> ActionButton;
  // Kept for the content; not read here.
  int Anim_LayerNo = 2;
  // Seconds between the player's exercise and the class members'.
  float AnimStartWait = 0;
  // Seconds the class members' part lasts before the class ends.
  float AnimEndTime = 0;
  // Kept for the content; not read here.
  platform::Ref<platform::GameObject> Player;
  // The player's visible model, with an Animator.
  platform::Ref<platform::GameObject> mainModel;
  // Switched on when the class ends.
  platform::Ref<platform::GameObject> NextParticle;
  // Entry 0 is shown during the class members' part; entries 2 and 3 only by AfterFade.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  // Kept for the content; not read here.
  std::vector<platform::Ref<platform::GameObject>> OffItems;
  // The class members, each with an Animator.
  std::vector<platform::Ref<platform::GameObject>> ActionModels;
  // The gameplay camera, whose object carries the FollowCamera.
  platform::Ref<platform::Camera> MainCamera;
  // The task camera.
  platform::Ref<platform::Camera> ActionCamera;
  // Optional: played once from this object's AudioSource when the exercise starts.
  platform::AudioClip ActionSound;
  // Its name is the Animator state the player's model and the class members play.
  platform::AnimationClip ActionAnim;

  // The press: the player's exercise, then the class members' (ModelsExercise).
  void SelfExercise();
  // For the content to bind: the task layer down, the gameplay camera and the controls
  // back, the next step on, the props off, this step removed 2 s later.
  void AfterFade();
  // ModelsExercise started by name (the class members' part after `startwait` seconds).
  void StartModelsExercise(float startwait);

  // The follow camera looks higher over the class (targetHeight 2.8).
  void Start() override;
  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  // The follow camera's targetHeight set at start-up.
  static constexpr float kClassTargetHeight = 2.8f;

 private:
  platform::Routine ModelsExercise(float startwait);
  // The Animator on `object`; an object without one is a content fault.
  static platform::Animator& AnimatorOf(platform::GameObject& object);
};

}  // namespace game
