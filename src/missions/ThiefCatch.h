// The catch game: a catch volume on the player's side. A runaway thief (tag "Theif") that
// enters it brings up the catch button, whose press arrests him: his fleeing stops, his
// body and minimap marker go, the arrested look replaces the free one, the screen dips to
// black and the level's success sequence follows. A family member (tag "Family") that
// enters is caught at once, and the third caught wins the level.
//
// What counts as entering is the runaway's box volume: a caught family member's box is
// switched off, so walking into the volume again catches nobody twice, whatever other
// bodies the runaway carries (a family member's character controller, say).
//
// What a thief carries: an AwayFromPlayer, a BoxCollider, a Rigidbody, a MapMarker and two
// children (0 shown while free, 1 once arrested). A family member: a RunFromPlayer, a
// BoxCollider, a MapMarker, child 0 with an Animator ("run", "walk") and child 1 (hidden
// when caught). The volume is a trigger on a moving body (a kinematic Rigidbody will do),
// so it meets runaways whatever bodies they have.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace platform {
class Button;
}

namespace game {

class GameManager;

class ThiefCatch final : public platform::Component {
  GAME_COMPONENT(ThiefCatch)

  // Family members caught so far, shared by every catch volume; 0 whenever the gameplay
  // scene starts (the hub's start-up sets it back), so a replay needs three catches again.
  static inline int familymembers = 0;
  // The level-control hub.
  platform::Ref<GameManager> GameManage;
  // The next step, activated by ChangePosition.
  platform::Ref<platform::GameObject> NextParticle;
  // Where ChangePosition puts the runaway (entry 0) and this volume's own object (entry 1).
  std::vector<platform::Ref<platform::GameObject>> PosAfterCatch;
  // The on-screen catch button.
  platform::Ref<platform::Button> CatchButton;
  // The runaway that entered last.
  platform::Ref<platform::GameObject> ThiefPlayer;

  // Arrests the thief in ThiefPlayer (the catch button's handler).
  void f_CatchTheif();
  // Catches the family member in ThiefPlayer; the third wins the level.
  void f_CatchFamily();
  // Puts the runaway and this volume at their places after the catch and activates the
  // next step; for the content's controls and animation events.
  void ChangePosition();

  // A thief's entry offers the catch button and adds one more handler every time (none is
  // taken away); a family member's entry catches it.
  void OnTriggerEnter(platform::Collider& other) override;
  // A thief leaving takes the button away.
  void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace game
