// Fighting as a player does, through the stick, the look and the attack button: when an
// enemy (an object tagged "Enemy") stands near her on foot, the pilot turns to the
// nearest, walks up to striking distance and presses attack at the strike interval. When
// her own health bar runs low it fights hit-and-run: after each strike it steps back out
// of the enemies' reach and comes in again for the next, so they strike less often (an
// enemy only counts toward its next strike while she is within its reach).
//
// Her health is read off the screen: her bar is the first horizontally filled picture the
// HUD shows (the play screen lays hers out before any other).
#pragma once

#include <optional>

#include "autopilot/Steering.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace autopilot {

// What the pilot does this frame in a fight.
struct FightMove {
  Stick stick;
  // "LookX" for this frame: degrees of turn / the player's degrees per unit.
  float look = 0;
  // Press attack this frame.
  bool strike = false;
};

struct FightTuning {
  float engageRange = 18.0f;   // metres: an enemy this near is fought
  float strikeReach = 2.0f;    // metres between centres from which a strike lands
  float closeTo = 1.7f;        // walks in until this near
  float facedWithin = 12.0f;   // degrees off the enemy's direction that count as facing it
  double strikeEvery = 0.55;   // seconds between presses (the attack's lock-out, and a little)
  float lowHealth = 0.4f;      // of a full bar: fight hit-and-run from here
  double backOffFor = 0.8;     // seconds stepped back after a strike when low
  float degreesPerLook = 180.0f;  // the player's turn per unit of "LookX"
  float maxTurnPerFrame = 9.0f;   // degrees: a person's thumb on the look pad
};

// The nearest enemy standing within `range` of `me`, or nullptr.
platform::GameObject* NearestEnemy(platform::World& world, const platform::GameObject& me, float range);

// The fill of her health bar as the HUD shows it (1 when no bar is shown).
float ShownHealth(platform::World& world, platform::Vec2 screen);

class Fighter {
 public:
  explicit Fighter(FightTuning tuning = {}) : tuning_(tuning) {}

  // The fight's move for this frame, or nullopt when no enemy is near (then the pilot
  // goes about the level). `now` is game time; `health` her bar's fill.
  std::optional<FightMove> Step(platform::World& world, const platform::GameObject& me, float health, double now);
  void Reset();

  const FightTuning& tuning() const { return tuning_; }

 private:
  FightTuning tuning_;
  double lastStrike_ = -1e9;
  double backOffUntil_ = -1e9;
};

}  // namespace autopilot
