/*
 * Start launches one timed routine, which ends by switching off object and component.
 */
#include "cutscenes/OffItself.h"

#include "platform/scene/Registration.h"

namespace game {

void OffItself::Start() { StartRoutine(SwitchOffLater()); }

platform::Routine OffItself::SwitchOffLater() {
  co_await platform::WaitSeconds{time};
  gameObject().SetActive(false);
  // With the component off too, reactivating the object alone leaves it disabled.
  SetEnabled(false);
}

GAME_REGISTER(OffItself) { type.Field("time", &OffItself::time); }

}  // namespace game
