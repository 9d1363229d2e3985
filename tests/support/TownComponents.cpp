/*
 * Registers the fixture's record and two components, pairing each listed member with a string
 * name. Data members go through Field, and LoaderHub's methods go through Op. The strings are
 * separate from the C++ identifiers, so renaming a member does not change its registered name.
 */
#include "support/TownComponents.h"

#include "platform/scene/Registration.h"

namespace testing_support {

GAME_REGISTER(LoaderLine) {
  type.Field("text", &LoaderLine::text).Field("seconds", &LoaderLine::seconds).Field("target", &LoaderLine::target);
}
GAME_REGISTER(LoaderStop) {
  type.Field("label", &LoaderStop::label).Field("marker", &LoaderStop::marker).Field("next", &LoaderStop::next);
}
// The counters pings and added are not registered as fields; Ping and Add, registered as
// operations, change them.
GAME_REGISTER(LoaderHub) {
  type.Field("level", &LoaderHub::level)
      .Field("speed", &LoaderHub::speed)
      .Field("title", &LoaderHub::title)
      .Field("spawn", &LoaderHub::spawn)
      .Field("facing", &LoaderHub::facing)
      .Field("levels", &LoaderHub::levels)
      .Field("firstStop", &LoaderHub::firstStop)
      .Field("stopLines", &LoaderHub::stopLines)
      .Field("click", &LoaderHub::click)
      .Field("lock", &LoaderHub::lock)
      .Field("lines", &LoaderHub::lines)
      .Field("onDone", &LoaderHub::onDone)
      .Field("spawnable", &LoaderHub::spawnable)
      .Field("nextScene", &LoaderHub::nextScene)
      .Op("Ping", &LoaderHub::Ping)
      .Op("Add", &LoaderHub::Add)
      .Op("Say", &LoaderHub::Say);
}

}  // namespace testing_support
