/*
 * Swaps standing figures for walking ones, paired by index, whenever the engine reports a collider
 * in the volume or content calls the swap by name. No state is kept, so a repeat ends the same.
 */
#include "activities/Idle2Walk.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

void Idle2Walk::OnTriggerStay(platform::Collider& /*other*/) { WalkPlayers(); }

void Idle2Walk::WalkPlayers() {
  for (size_t i = 0; i < IdlePassangers.size(); ++i) {
    IdlePassangers[i]->SetActive(false);
    // With 3 standing and 2 walking entries, pairs 0 and 1 are swapped, entry 2 goes off, and
    // index 2 throws.
    if (i >= WalkPassangers.size()) {
      throw std::out_of_range("cue '" + Describe(gameObject()) + "' has no walking version " + std::to_string(i) +
                              " for its standing one");
    }
    WalkPassangers[i]->SetActive(true);
  }
}

GAME_REGISTER(Idle2Walk) {
  type.Field("GM", &Idle2Walk::GM)
      .Field("IdlePassangers", &Idle2Walk::IdlePassangers)
      .Field("WalkPassangers", &Idle2Walk::WalkPassangers)
      .Field("Park", &Idle2Walk::Park)
      .Op("WalkPlayers", &Idle2Walk::WalkPlayers);
}

}  // namespace game
