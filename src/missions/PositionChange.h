// A repositioning volume: one step of a level's chain. Walking into it dips the screen to
// black; behind the black (1 s after entry, while the cover is full) the player is taken to
// NewPos, the caption text is written and props are switched on and off; half a second
// later the volume removes itself. A volume acts once in practice: it is gone 1.5 s after
// the first entry.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"

namespace game {

class PositionChange final : public platform::Component {
  GAME_COMPONENT(PositionChange)

  // The placement (position and rotation) the player is moved to.
  platform::Ref<platform::GameObject> NewPos;
  // The player on foot.
  platform::Ref<platform::GameObject> Player;
  // Written into the hub's caption right before the move.
  std::string FadetextStatment;
  // Switched on behind the black, then OffItems switched off.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  std::vector<platform::Ref<platform::GameObject>> OffItems;

  // Shows the hub's caption.
  void ShowFadetext();

  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // The move behind the black, then the volume's removal.
  platform::Routine WaitCorotine();
};

}  // namespace game
