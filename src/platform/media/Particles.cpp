/*
 * Keeps a play flag and a clock for each effect. Play and Stop apply PlaySelf and StopSelf to this
 * effect and those below it, and enabling and disabling go through the same two, so a disabled
 * effect does not stay playing. Update advances the clock and ends effects that do not loop.
 */
#include "platform/media/Particles.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Registration.h"

namespace platform {

// Play and Stop are overloaded, so the casts select the versions without arguments, which include
// the children.
GAME_REGISTER(ParticleEffect) {
  type.Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Field("loop", &ParticleEffect::loop)
      .Field("duration", &ParticleEffect::duration)
      .Field("color", &ParticleEffect::color)
      .Field("kind", &ParticleEffect::kind)
      .Field("size", &ParticleEffect::size)
      .Op("Play", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Play))
      .Op("Stop", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Stop));
}

void ParticleEffect::PlaySelf() {
  if (playing_ || !isActiveAndEnabled()) return;
  playing_ = true;
  time_ = 0;
}

// The clock is kept: time() still tells when the effect stopped, until the next start sets it to
// 0.
void ParticleEffect::StopSelf() { playing_ = false; }

void ParticleEffect::Play() { Play(true); }

void ParticleEffect::Play(bool withChildren) {
  PlaySelf();
  if (!withChildren) return;
  // Walks the child objects only, so another ParticleEffect on this same object is not started.
  for (GameObject* child : gameObject().children()) {
    for (ParticleEffect* e : child->GetComponentsInChildren<ParticleEffect>(false)) e->PlaySelf();
  }
}

void ParticleEffect::Stop() { Stop(true); }

void ParticleEffect::Stop(bool withChildren) {
  StopSelf();
  if (!withChildren) return;
  for (GameObject* child : gameObject().children()) {
    for (ParticleEffect* e : child->GetComponentsInChildren<ParticleEffect>(true)) e->StopSelf();
  }
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleEffect::OnDisable() { StopSelf(); }

void ParticleEffect::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  // With duration 1, a step from 0.9 to 1.2 ends the effect with its time set back to exactly 1.
  if (!loop && time_ >= duration) {
    time_ = duration;
    playing_ = false;
  }
}

}  // namespace platform
