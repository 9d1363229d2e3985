// A route checkpoint: one step of a level's chain. The player walks (or drives the car)
// into its trigger volume; it runs its small task (turn or place the player, an action
// animation, a blackout with a caption, props switched, into or out of the car, or the end
// of the level) and then advances the route: it activates NextParticle and removes itself.
//
// Its object carries the trigger volume, a ParticleEffect (the marker), an AudioSource
// when WashSound is set, and at least three marker children (0, 1 and 2), which the long
// action and the finishes switch off. The hub GM carries PlayerActive, CarInteraction and
// TriggerScript on its own object.
#pragma once

#include <string>
#include <vector>

#include "platform/media/Animation.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class DirectionCheckpoint final : public platform::Component {
  GAME_COMPONENT(DirectionCheckpoint)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // With ActionAnim: the action runs under a 3-second blackout.
  bool FadeOn = false;
  // Shows FadetextStatment on the blackout; for the car, makes a stop a caption stop.
  bool Fadetextbool = false;
  // Switches OnItems on and OffItems off during the task; for the car, makes this a stop.
  bool OnObject = false;
  // Advances the route the moment the player or the car enters.
  bool Justtrigger = false;
  // This checkpoint ends the level.
  bool Success = false;
  // Quick action: raise layer 1 of the model's Animator; when false, lower layers 1 and 2.
  bool ChangeAnimatorLayer = false;
  // Quick action: get into the car right after it.
  bool EnterCar = false;
  // Quick car stop: get out of the car at drop point DropValue.
  bool ExitCar = false;
  // At the task, turn the player to this checkpoint's rotation.
  bool SetRotation = false;
  // Hide the controls on entry and leave them hidden after the task.
  bool JoystickOff = false;
  // Drop point (CarInteraction::PlayerDropPosition) used when getting out of the car.
  int DropValue = 0;
  // The next step of the level.
  platform::Ref<platform::GameObject> NextParticle;
  // Written on entry: the object tagged "Player" that entered.
  platform::Ref<platform::GameObject> Player;
  // The player's visible model; its Animator plays the action states.
  platform::Ref<platform::GameObject> mainModel;
  // Optional: where the player is put (position, then rotation) when the task starts.
  platform::Ref<platform::GameObject> ChangePlayerPosition;
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  std::vector<platform::Ref<platform::GameObject>> OffItems;
  // Optional: the Animator state played for the action.
  platform::AnimationClip ActionAnim;
  // Optional: the Animator state played for the long action.
  platform::AnimationClip BrushAnim;
  // Optional: when set, the task waits for a press of this button.
  platform::Ref<platform::Button> ActionButton;
  // The caption shown on the blackout.
  std::string FadetextStatment;
  // Optional: played once from the player's AudioSource when the action starts.
  platform::AudioClip EatSound;
  // Optional: played once from this object's AudioSource when the caption shows.
  platform::AudioClip WashSound;

  // The task: placing, then the action, faded action, quick action, long action, finish
  // or pass path.
  void CheckPointTask();
  // Every OnItems entry on, then every OffItems entry off.
  void ItemChange();
  // The next step on, this checkpoint removed (at the end of the frame).
  void f_NextParticle();
  // The hub's FadeImage on; with Fadetextbool the caption text set and shown 1 s later.
  void f_FadeOn();
  // The hub's FadeImage off; with Fadetextbool the caption hidden and cleared.
  void f_FadeOff();
  // The caption shown, with WashSound.
  void ShowFadetext();
  // Out of the car at drop point DropValue.
  void DropWait();
  // With Fadetextbool the caption hidden and cleared (for the content's controls and
  // animation events).
  void OffFadeText();

  // The marker is up: the first-time walking or driving hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  void PlayerEntered(platform::GameObject& player);
  void CarEntered();
  void ActionPath();
  void LongActionPath();
  void FinishOnFootPath();
  // The faded action's switch of the driven model, by the hub's level.
  void SwitchModelForLevel();
  // The marker's particle effect stopped (children included) and children 0, 1, 2 off.
  void HideMarker();
  platform::Animator& ModelAnimator() const;
  // Plays `clip` once at volume 1 on `object`'s AudioSource; an object without one only
  // logs, so a missing sound never holds up the route.
  static void PlayOnce(platform::GameObject& object, const platform::AudioClip& clip);
};

}  // namespace game
