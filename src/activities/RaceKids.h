// The children's race. When the player walks up to the start, the screen is covered for a
// moment and, behind the cover, she is put at her place by the track with the joystick
// gone (the button set stays), the race's people and props are switched (five on, five
// off, pair by pair), and 9 s later the level is completed, whatever happens meanwhile.
//
// Its object carries the trigger volume (a BoxCollider, switched off at the start so the
// race starts once) and the marker: a ParticleEffect on itself and one on each of its first
// four children, all stopped at the start.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace game {

class GameManager;

class RaceKids final : public platform::Component {
  GAME_COMPONENT(RaceKids)

  // Seconds from the start to the level's completion.
  static constexpr float kFinish = 9.0f;
  // How many entries of Onobject and OffObject the start switches.
  static constexpr int kSwitched = 5;
  // How many children carry marker effects.
  static constexpr int kMarkerChildren = 4;

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // Written on entry: the object tagged "Player" that came in.
  platform::Ref<platform::GameObject> Player;
  // Where the player is put (position, then rotation).
  platform::Ref<platform::GameObject> PlayerKickPosition;
  // Optional: activated at the start.
  platform::Ref<platform::GameObject> NextParticle;
  // The first five entries are activated / deactivated at the start; the rest are kept
  // for the content and not touched.
  std::vector<platform::Ref<platform::GameObject>> Onobject;
  std::vector<platform::Ref<platform::GameObject>> OffObject;

  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // Throws, before anything is changed, when the object or the lists break the contract.
  void CheckContent() const;
  void StopMarkers();
};

}  // namespace game
