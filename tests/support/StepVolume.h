// What a mission step's test builds around the gameplay scene of GameplayFixture.h: the
// step's trigger volume with its marker children, the hidden objects it switches on (the
// next step, props), the action button it offers, and the player walking in and out
// through the physics step.
//
//   GameObject& object = MakeStepVolume(w, "Checkpoint", {.at = kAt, .markers = 3});
//   GameObject& next = MakeHidden(w, "NextStep");
//   ...
//   MovePlayer(w, scene, kAt, kStep);  // she enters in this frame
#pragma once

#include <string>

#include "platform/Runtime.h"
#include "support/GameplayFixture.h"
#include "support/TestWorld.h"

namespace platform {
class Button;
}

namespace testing_support {

struct StepVolumeSpec {
  platform::Vec3 at;
  platform::Vec3 size{4.0f, 4.0f, 4.0f};
  platform::Quat facing = platform::Quat::Identity();
  int markers = 0;             // children "Marker0", "Marker1", ...
  bool markerEffects = false;  // each marker child with a ParticleEffect
};

// An object at `spec.at` facing `spec.facing` with a trigger BoxCollider of `spec.size` and
// its marker children.
platform::GameObject& MakeStepVolume(TestWorld& w, const std::string& name, const StepVolumeSpec& spec);
// An object that starts inactive (a next step, a prop to switch on, a hidden panel).
platform::GameObject& MakeHidden(TestWorld& w, const std::string& name, platform::GameObject* parent = nullptr);
// The step's own action button on the hub's buttons canvas, hidden as the content has it.
platform::Button& MakeActionButton(TestWorld& w, const GameplayScene& scene);
// Puts the player at `at` and runs one frame of `frame` seconds, in which the physics sees
// her enter or leave.
void MovePlayer(TestWorld& w, const GameplayScene& scene, platform::Vec3 at, double frame);

}  // namespace testing_support
