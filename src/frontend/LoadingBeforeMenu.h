// The loading picture before the main menu: every time the menu scene starts, the picture
// stays for 9 s of game time, then the MenuManager beside this component brings up the menu.
#pragma once

#include "platform/Runtime.h"

namespace game {

class LoadingBeforeMenu final : public platform::Component {
  GAME_COMPONENT(LoadingBeforeMenu)

  // Starts the loading-picture routine.
  void Start() override;

 private:
  platform::Routine showMenuLater();
};

}  // namespace game
