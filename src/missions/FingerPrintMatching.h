// The fingerprint test: one step of a level's chain, at the lab's test station. The player
// walks in (and, when the station has an action button, presses it); the controls go, the
// station's marker goes, the player model plays its working state, the printing panel
// opens and, 1 s later, the screen dips to black once. The printing panel's control
// (FinishPrinting) gives way to the result panel, whose control (FininshSuccess) starts the
// level success sequence.
//
// Its object carries the trigger volume, a MapMarker and at least three marker children
// (0, 1 and 2). The station is never removed: its panels carry the rest of the level.
#pragma once

#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class FingerPrintMatching final : public platform::Component {
  GAME_COMPONENT(FingerPrintMatching)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // Written on entry: the object tagged "Player" that entered.
  platform::Ref<platform::GameObject> Player;
  // The player's visible model; its Animator plays the test state.
  platform::Ref<platform::GameObject> mainModel;
  // Its name is the Animator state played for the test.
  platform::AnimationClip ActionAnim;
  // Optional: when set, the test waits for a press of this button.
  platform::Ref<platform::Button> ActionButton;
  // The printing panel; its control is bound to FinishPrinting.
  platform::Ref<platform::Image> MainPanel;
  // The result panel; its control is bound to FininshSuccess.
  platform::Ref<platform::Image> MainPanel1;
  // Kept for the content; not read here.
  platform::AudioClip EatSound;

  // The printing panel closes and the result panel opens.
  void FinishPrinting();
  // The level success sequence starts and the result panel closes.
  void FininshSuccess();

  void OnTriggerEnter(platform::Collider& other) override;

 private:
  friend struct FingerPrintMatchingRegistration;

  // The test: controls and marker off, the dip to black at 1 s, the working state, the
  // printing panel.
  void CheckPointTask();
};

}  // namespace game
