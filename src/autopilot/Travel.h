// Getting somewhere as a player does: the autopilot looks at the current level's step
// volumes, picks the one to go to, and walks (or drives) there along the navigation graph,
// pushing the stick each frame. Stuck detection: when the distance to the next place of
// the way has not shrunk for a while, it backs away, turns aside and plans again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autopilot/Steering.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/packages/NavGraph.h"
#include "platform/scene/World.h"

namespace autopilot {

// A step's trigger volume in the current level, as seen from outside.
struct StepVolume {
  platform::Handle collider;
  std::string name;
  platform::Vec3 centre;
  bool marked = false;  // shows a marker: a playing effect, a map marker or marker pieces
};

// What the pilot sees of the play: who it is (the minimap's tracked object, else the
// player on foot, else the car), whether that is the car, and the step volumes of the
// level that is switched on.
struct Sight {
  platform::GameObject* me = nullptr;
  bool driving = false;
  // The view is on me: the camera drawn follows me or rides with me (no camera at all
  // counts as yes). Through a cut scene's camera a player only watches.
  bool inView = true;
  std::vector<StepVolume> steps;
};
Sight LookAround(platform::World& world, const std::string& levelsRoot);

// True when a body of `halfWidth` could move in a straight line from `a` to `b` without
// meeting a solid (rays at knee and head height, at its centre line and both sides), not
// counting `self` and the objects below it.
bool ClearLine(platform::World& world, platform::Vec3 a, platform::Vec3 b, float halfWidth,
               const platform::GameObject* self);

// A way round the first solid between `me` and `target`: one or two places beside the
// corners of its bounds (kept clear by `halfWidth`), preferring a way that ends in sight of
// the target; empty when nothing blocks the way or no corner is in reach.
std::vector<platform::Vec3> CornerDetour(platform::World& world, const platform::GameObject& me, platform::Vec3 target,
                                           float halfWidth);
// A step to one side of the way to `target`, 3 m further for each try, alternating sides.
std::optional<platform::Vec3> SideStep(platform::World& world, const platform::GameObject& me, platform::Vec3 target,
                                       float halfWidth, int tries);

// True when the body of `me` (its collider) overlaps the volume.
bool Inside(const platform::GameObject& me, const StepVolume& step);

class Traveller {
 public:
  // Pushes the stick for this frame to bring `me` toward `goal` (walking or driving), and
  // returns it. `now` is game time.
  Stick Toward(platform::World& world, platform::GameObject& me, platform::Vec3 goal, bool driving, double now);
  // The pedal that brings a car to a stand (and then lets go).
  static Stick Brake(const platform::GameObject& car);
  // Steps back out of where it stands (to enter a volume again).
  Stick Away(platform::GameObject& me, platform::Vec3 from);
  // Forgets the way (a new goal, a new scene).
  void Reset();

  int stuckCount() const { return stuckCount_; }
  // Metres left along the planned way (straight-line when no way is planned).
  float remaining() const { return remaining_; }
  const std::vector<platform::Vec3>& way() const { return way_; }

 private:
  void Plan(platform::World& world, platform::GameObject& me, platform::Vec3 goal, bool driving);

  std::vector<platform::Vec3> way_;
  size_t next_ = 0;
  std::optional<platform::Vec3> goal_;
  bool drivingWay_ = false;
  size_t detourEnd_ = 0;       // way_[0, detourEnd_) is a detour, walked before any shortcut
  float best_ = 0;             // closest the mover came to way_[next_]
  double lastProgress_ = 0;    // game time of the last real gain
  double lastPull_ = -1;       // last look for a shortcut
  double backUpUntil_ = -1;
  Stick backUp_;
  int stuckCount_ = 0;
  int stuckHere_ = 0;          // times stuck on the way to stuckGoal_
  platform::Vec3 stuckGoal_;
  float remaining_ = 0;
};

}  // namespace autopilot
