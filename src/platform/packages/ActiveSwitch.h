// Switches its own object on and off from scene data: a button's click binding can show a
// window or a picture that no game component shows (the skip window from the failed box,
// say). The operations work while the object is inactive, which is the point.
#pragma once

#include "platform/Runtime.h"

namespace platform {

class ActiveSwitch final : public Component {
  GAME_COMPONENT(ActiveSwitch)

  // Activates the object.
  void Show();
  // Deactivates the object.
  void Hide();
  // Activates or deactivates the object.
  void SetShown(bool shown);
};

}  // namespace platform
