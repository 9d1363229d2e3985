// Particle effects as state: whether an effect plays, for how long it has, and how the
// desktop front end should draw it (a glowing ring, a beam or sparks of a colour and size).
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/scene/Component.h"

namespace platform {

class ParticleEffect final : public Component {
  GAME_COMPONENT(ParticleEffect)

  // Play each time the effect becomes enabled and active.
  bool playOnAwake = true;
  // A looping effect plays until stopped; otherwise it stops after `duration` game seconds.
  bool loop = true;
  float duration = 1;
  Color color;
  // What the front end draws: "ring", "beam" or "sparks".
  std::string kind = "ring";
  float size = 1;

  // Starts this effect (and, withChildren, every effect on the objects below this one)
  // from its beginning. An effect that already plays goes on; one that is disabled or on
  // an inactive object stays stopped.
  void Play();
  void Play(bool withChildren);
  // Stops this effect (and, withChildren, every effect below it, active or not).
  void Stop();
  void Stop(bool withChildren);
  bool isPlaying() const { return playing_; }
  // Game seconds since the effect started (it keeps growing while a looping effect plays).
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void PlaySelf();
  void StopSelf();

  bool playing_ = false;
  float time_ = 0;
};

}  // namespace platform
