// The location map: shown with its animation for 9 s while the on-screen controls are
// hidden; then the controls come back and the controller's object goes off.
#pragma once

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class LocationMapController final : public platform::Component {
  GAME_COMPONENT(LocationMapController)

  // The map panel; its object carries the map's Animator.
  platform::Ref<platform::Image> MapPanel;

  // How long the map stays up, in seconds of game time.
  static constexpr float kShowSeconds = 9.0f;

  void Start() override;

 private:
  friend struct LocationMapControllerRegistration;

  platform::Routine LocatorFun();
  // LocatorFun started by name.
  void StartLocatorFun();
};

}  // namespace game
