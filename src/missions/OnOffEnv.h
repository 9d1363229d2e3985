// A trigger volume that opens or closes a door and switches scenery on and off when the
// player on foot enters it. The volume is a child of the door; the door's animation
// controller has the bool parameters "Open" and "Close", which are cleared again 4 s after
// each entry. The volume stays live and reacts to every entry.
#pragma once

#include <vector>

#include "platform/media/Animation.h"
#include "platform/Runtime.h"

namespace game {

class OnOffEnv final : public platform::Component {
  GAME_COMPONENT(OnOffEnv)

  // Activated on entry.
  std::vector<platform::Ref<platform::GameObject>> OnObject;
  // Deactivated on entry (after OnObject).
  std::vector<platform::Ref<platform::GameObject>> OffObject;
  // True: entry sets "Open"; false: entry sets "Close".
  bool OpenDoor = false;

  // Sets both "Open" and "Close" to false on the parent's animation controller.
  void DoorPosition();

  // An object tagged "Player" entering: the door parameter, the scenery lists, and
  // DoorPosition 4 s later.
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // The animation controller of this volume's parent.
  platform::Animator& DoorAnimator() const;
};

}  // namespace game
