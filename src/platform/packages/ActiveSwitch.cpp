/*
 * Registers three operations by name, each of which sets the active flag of the component's own
 * object; the component keeps no state itself.
 */
#include "platform/packages/ActiveSwitch.h"

#include "platform/scene/Registration.h"

namespace platform {

void ActiveSwitch::Show() { gameObject().SetActive(true); }
void ActiveSwitch::Hide() { gameObject().SetActive(false); }
void ActiveSwitch::SetShown(bool shown) { gameObject().SetActive(shown); }

GAME_REGISTER(ActiveSwitch) {
  type.Op("Show", &ActiveSwitch::Show).Op("Hide", &ActiveSwitch::Hide).Op("SetShown", &ActiveSwitch::SetShown);
}

}  // namespace platform
