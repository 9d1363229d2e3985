// Getting into the police car and out of it. The player is either walking (the player on
// foot active with the gameplay camera; the car frozen, its camera and dashboard off, the
// siren button hidden, the minimap on the player) or driving (the reverse, the minimap on
// the car). Getting in goes behind the hub's screen fade and switches 1 s later, while the
// overlay is black; getting out switches at once at a numbered drop point.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace game {

class GameManager;

class CarInteraction final : public platform::Component {
  GAME_COMPONENT(CarInteraction)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // Drop points: scene objects whose position and rotation the player on foot takes on
  // getting out; indexed by the argument of CarExit.
  std::vector<platform::Ref<platform::GameObject>> PlayerDropPosition;

  // Starts getting in: hides the CarIn button, starts the hub's fade and switches to
  // driving 1 s later (AfterFadeEnter).
  void CarEnter();
  // The switch to driving.
  void AfterFadeEnter();
  // Gets out at drop point `val` at once: hides the CarOut button, then AfterFadeExit.
  void CarExit(int val);
  // The switch to walking, with the player on foot at drop point `val`.
  void AfterFadeExit(int val);
  // Show and hide the hub's FadeImage (for controls and animation events of the content).
  void f_FadeImageOn();
  void f_FadeImageOff();
};

// Points the hub's minimap (the map controller on the MiniMap image's object) at `object`.
void MinimapTrack(GameManager& hub, platform::GameObject& object);

}  // namespace game
