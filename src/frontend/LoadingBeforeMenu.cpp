#include "frontend/LoadingBeforeMenu.h"

#include "frontend/MenuManager.h"
#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(LoadingBeforeMenu) {}

void LoadingBeforeMenu::Start() { StartRoutine(showMenuLater()); }

platform::Routine LoadingBeforeMenu::showMenuLater() {
  // A pause box left open in the scene before leaves the time scale at 0; the wait below
  // counts game time, so without this the picture would never go away.
  platform::Time::SetTimeScale(1);
  co_await platform::WaitSeconds{9.0f};
  MenuManager* menu = GetComponent<MenuManager>();
  if (menu == nullptr) {
    platform::LogError("LoadingBeforeMenu: no MenuManager on '" + gameObject().name() + "'");
  } else {
    menu->SetEnabled(true);
  }
  SetEnabled(false);
}

}  // namespace game
