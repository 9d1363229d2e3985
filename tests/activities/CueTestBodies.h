// What sets off the sit and walk cues in their tests: a body of each kind that moves
// through a trigger volume (the player on foot, the player's car, someone walking by), and
// a cue volume with a row of versions to switch.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "support/TestWorld.h"

namespace testing_support {

enum class Mover { Player, Car, Walker };

struct MoverCase {
  const char* name;
  Mover mover;
};

inline const MoverCase kMovers[] = {{"Player", Mover::Player}, {"Car", Mover::Car}, {"Walker", Mover::Walker}};

inline constexpr double kCueStep = 1.0 / 50.0;  // one physics step a frame
inline const platform::Vec3 kCueAt{40.0f, 1.0f, 40.0f};
inline const platform::Vec3 kCueAway{-40.0f, 1.0f, -40.0f};

// A moving body of that kind, away from the cue.
inline platform::GameObject& MakeMover(TestWorld& w, Mover mover) {
  switch (mover) {
    case Mover::Player: {
      platform::GameObject& o = w.Make("Player");
      o.SetTag("Player");
      o.AddComponent<platform::CharacterController>();
      o.SetPosition(kCueAway);
      return o;
    }
    case Mover::Car: {
      platform::GameObject& o = w.Make("PlayerCar");
      o.SetTag("PlayerCar");
      o.AddComponent<platform::BoxCollider>()->size = {2.0f, 1.0f, 4.0f};
      o.AddComponent<platform::Rigidbody>()->useGravity = false;
      o.SetPosition(kCueAway);
      return o;
    }
    case Mover::Walker:
      break;
  }
  platform::GameObject& o = w.Make("Shopper");
  o.AddComponent<platform::CapsuleCollider>();
  o.AddComponent<platform::Rigidbody>()->useGravity = false;
  o.SetPosition(kCueAway);
  return o;
}

// The cue's volume at kCueAt.
inline platform::GameObject& MakeCueVolume(TestWorld& w) {
  platform::GameObject& o = w.Make("Cue");
  o.SetPosition(kCueAt);
  auto* box = o.AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = {6.0f, 3.0f, 6.0f};
  return o;
}

// `count` versions named `prefix`0, 1, ..., each on or off.
inline std::vector<platform::Ref<platform::GameObject>> MakeVersions(TestWorld& w, const std::string& prefix, int count,
                                                                     bool active) {
  std::vector<platform::Ref<platform::GameObject>> out;
  for (int i = 0; i < count; ++i) {
    platform::GameObject& o = w.Make(prefix + std::to_string(i));
    o.SetActive(active);
    out.emplace_back(&o);
  }
  return out;
}

inline std::vector<bool> ActiveFlags(const std::vector<platform::Ref<platform::GameObject>>& list) {
  std::vector<bool> out;
  for (const auto& o : list) out.push_back(o->activeSelf());
  return out;
}

}  // namespace testing_support
