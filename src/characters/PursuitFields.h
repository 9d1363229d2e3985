// What the characters that chase, flee from or step toward one target share: their fields
// (in the order the scene data lists them, with their start values), the detection radius
// they raise at start-up, and the chase and strike of a hostile character, which PlayerFind
// plays and AwayFromPlayer plays when it has no animation controller.
//
// Every step measures d, the straight-line distance from the character to its target, once
// at the start of the frame; the character does not move before the frame's last test.
// Moves set the position directly, without physics. The integer fields are compared with d
// as floating-point numbers.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace platform {
class Animator;
class LegacyAnimation;
}  // namespace platform

namespace game {

struct PursuitFields {
  // The target (normally the player); unset, the character does nothing at all.
  platform::Ref<platform::GameObject> Player;
  // Kept for the content; nothing reads it.
  std::vector<platform::Ref<platform::GameObject>> Target;
  // The character's model: its animation controller or clip player.
  platform::Ref<platform::GameObject> mainModel;
  // The detection radius.
  int DetectDistance = 0;
  // Units per second.
  int MoveSpeed = 1;
  // Raises DetectDistance at start-up; the fleeing character's reach.
  int MaxDist = 10;
  // Striking (or stepping-toward) distance.
  int MinDist = 2;
  // Seconds gathered toward the next strike; not reset when the target steps back out of
  // reach, so the next approach goes on counting.
  float timer = 0;
  // Plays the run clip at double speed.
  bool AnimSpped = false;

  // Start-up: a detection radius below MaxDist becomes MaxDist + 2 (5 with 10 becomes 12;
  // 15 stays 15).
  void RaiseDetectDistance();
  // The distance to the target (which must be set).
  float DistanceToTarget(const platform::GameObject& self) const;
};

// The animation controller of `model`; a content fault (thrown) when it has none.
platform::Animator& ControllerOf(const platform::GameObject& model);
// The clip player of `model`; a content fault (thrown) when it has none.
platform::LegacyAnimation& ClipPlayerOf(const platform::GameObject& model);

// Moves `self` along its forward direction by `speed` units per second for this frame.
void StepForward(platform::GameObject& self, int speed);

// One frame of chase and strike for `self` (the component on the character): idle while the
// target is at or beyond the detection radius, else turn to it and run up to it, and within
// MinDist strike through the EnemyAttack beside it each time the timer passes its interval.
// The clips come from the EnemyAnimations beside it, played on mainModel's clip player.
void ChaseAndStrike(platform::Component& self, PursuitFields& fields);

}  // namespace game
