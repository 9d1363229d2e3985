// The sound model. A source has one main voice (Play: its `clip`, restarted by every Play,
// looping if `loop` was set when it started) and any number of one-shots on top; the
// one-shots are tracked only by when the last of them ends. Every start and stop goes to
// SoundEvents, which the mixer consumes: a Play event replaces the source's main voice, a
// OneShot event adds a voice, a Stop event ends all of the source's voices.
#include "platform/media/Audio.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"

namespace platform {

GAME_REGISTER(AudioSource) {
  type.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

GAME_REGISTER(AudioListener) {}

const char* SoundKindName(SoundKind kind) {
  switch (kind) {
    case SoundKind::Play: return "Play";
    case SoundKind::OneShot: return "OneShot";
    case SoundKind::Stop: return "Stop";
  }
  return "?";
}

// --- SoundEvents ----------------------------------------------------------------------------

SoundEvents& SoundEvents::Get() {
  static SoundEvents events;
  return events;
}

// Makes room before adding, so with a capacity of 3 and 3 events held, one is dropped and the log
// stays at 3. SetCapacity itself trims nothing; after the limit is lowered, the loop here drops
// the surplus on the next Record.
void SoundEvents::Record(SoundEvent event) {
  if (capacity_ != 0) {
    while (events_.size() >= capacity_) events_.pop_front();
  }
  events_.push_back(std::move(event));
}

std::vector<SoundEvent> SoundEvents::Take() {
  // Moving leaves emptied events behind in the deque, so the clear that follows is needed.
  std::vector<SoundEvent> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
  events_.clear();
  return out;
}

// Sees just what the log still holds: events handed over by Take or dropped for capacity are not
// counted.
int SoundEvents::Count(SoundKind kind, std::string_view clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const SoundEvent& e) {
    return e.kind == kind && e.clip == clip;
  }));
}

// --- AudioSettings --------------------------------------------------------------------------

void AudioSettings::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

float AudioSettings::Effective(float voiceVolume, bool sourceMuted) {
  if (muted_ || sourceMuted) return 0;
  // A negative voice volume counts as 0, but there is no upper limit: a voice at 3 under a global
  // volume of 0.5 gives 1.5.
  return std::max(0.0f, voiceVolume) * volume_;
}

void AudioSettings::Reset() {
  volume_ = 1;
  muted_ = false;
}

// --- AudioSource ----------------------------------------------------------------------------

float AudioSource::ClipLength(const std::string& name) const {
  const SceneLibrary* library = world().sceneLibrary();
  if (library != nullptr && library->assets().HasClip(name)) return library->assets().ClipLength(name);
  return kDefaultClipLength;
}

// Play and PlayOneShot share the one warned_ flag, so whichever is refused first logs and the
// other then stays quiet until OnEnable clears the flag.
bool AudioSource::CanPlay(const char* what) {
  if (isActiveAndEnabled()) return true;
  if (!warned_) {
    warned_ = true;
    LogWarning(std::string(what) + ": AudioSource on " + Describe(gameObject()) +
        (enabled() ? " is on an inactive object" : " is disabled") + "; it plays nothing");
  }
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  if (!clip) {
    LogWarning("Play: AudioSource on " + Describe(gameObject()) + " has no clip");
    return;
  }
  const double now = Time::realtimeSinceStartup();
  mainClip_ = clip.name;
  mainPlaying_ = true;
  // A copy of `loop`, so changing the field later does not affect the voice already playing.
  mainLoop_ = loop;
  mainStart_ = now;
  // Also set for a looping clip, though MainActive ignores it there.
  mainEnd_ = now + static_cast<double>(ClipLength(clip.name));
  SoundEvents::Get().Record({Time::time(), GetHandle(), clip.name, volume, SoundKind::Play, loop});
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!oneShot) {
    LogWarning("PlayOneShot: AudioSource on " + Describe(gameObject()) + " was given no clip");
    return;
  }
  const double now = Time::realtimeSinceStartup();
  // The later end wins, so a short sound cannot cut the tracking of a longer one: 3 s started at
  // 10 ends at 13, and 1 s started at 11 leaves it at 13.
  oneShotsEnd_ = std::max(oneShotsEnd_, now + static_cast<double>(ClipLength(oneShot.name)));
  SoundEvents::Get().Record(
      {Time::time(), GetHandle(), oneShot.name, volume * std::max(0.0f, volumeScale), SoundKind::OneShot, false});
}

void AudioSource::Stop() { StopVoices(); }

void AudioSource::StopVoices() {
  // With nothing left to hear no Stop event is recorded, but a main clip that ran out by itself
  // still has mainPlaying_ set, which is cleared here.
  if (!isPlaying()) {
    mainPlaying_ = false;
    mainClip_.clear();
    return;
  }
  // Recorded before the fields are reset, because the event carries mainClip_.
  SoundEvents::Get().Record({Time::time(), GetHandle(), mainClip_, volume, SoundKind::Stop, false});
  mainPlaying_ = false;
  mainClip_.clear();
  oneShotsEnd_ = -1;
}

bool AudioSource::MainActive() const {
  return mainPlaying_ && (mainLoop_ || Time::realtimeSinceStartup() < mainEnd_ - kTimeEpsilon);
}

bool AudioSource::isPlaying() const {
  return MainActive() || Time::realtimeSinceStartup() < oneShotsEnd_ - kTimeEpsilon;
}

float AudioSource::time() const {
  if (!MainActive()) return 0;
  // Not wrapped for a looping clip: 2.5 s into a 1 s loop this gives 2.5.
  return static_cast<float>(Time::realtimeSinceStartup() - mainStart_);
}

void AudioSource::OnEnable() {
  // Each new enabling allows one more warning from CanPlay.
  warned_ = false;
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopVoices(); }

}  // namespace platform
