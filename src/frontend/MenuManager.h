// Brings up the main menu once the loading picture has had its time: disabled in the scene
// data, enabled by LoadingBeforeMenu, and its start-up swaps the two canvases.
#pragma once

#include "platform/Runtime.h"

namespace game {

class MenuManager final : public platform::Component {
  GAME_COMPONENT(MenuManager)

  // The menu's main canvas, shown at start-up.
  platform::Ref<platform::GameObject> MainCanvas;
  // The loading picture, hidden at start-up.
  platform::Ref<platform::GameObject> LoadingCanvas;

  // Shows the menu (runs the first time this component is enabled).
  void Start() override { wait(); }

 private:
  void wait();
};

}  // namespace game
