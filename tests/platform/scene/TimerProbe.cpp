/*
 * Registers CoreTimer's target field and six argument-free operations by name, so they can be
 * scheduled by string; its routines stay unregistered.
 */
#include "TimerProbe.h"

#include "platform/scene/Registration.h"

namespace timer_probe {

GAME_REGISTER(CoreTimer) {
  type.Field("target", &CoreTimer::target)
      .Op("A", &CoreTimer::A)
      .Op("B", &CoreTimer::B)
      .Op("C", &CoreTimer::C)
      .Op("KillOther", &CoreTimer::KillOther)
      .Op("UseTarget", &CoreTimer::UseTarget)
      .Op("AgainAtOnce", &CoreTimer::AgainAtOnce);
}

}  // namespace timer_probe
