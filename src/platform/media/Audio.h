// The sound model: sources that play named clips, a marker for the listener, the global
// volume, and the process-wide sound log. Nothing here mixes audio: the desktop mixer
// reads SoundEvents (and the sources' live state) and makes the noise; headless runs and
// tests read the same log.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/scene/Component.h"
#include "platform/core/Handle.h"

namespace platform {

enum class SoundKind { Play, OneShot, Stop };
const char* SoundKindName(SoundKind kind);

// One thing a source did. `volume` is the source's volume (times the one-shot's scale) at
// that moment; the source's mute flag and AudioSettings apply at mixing time.
struct SoundEvent {
  double gameTime = 0;
  Handle source;     // the AudioSource component
  std::string clip;  // for Stop: the source's main clip (every voice of the source stops)
  float volume = 1;
  SoundKind kind = SoundKind::Play;
  bool loop = false;  // Play only: the clip repeats until stopped
};

// The process-wide log of sound events, oldest first.
class SoundEvents {
 public:
  static SoundEvents& Get();

  void Record(SoundEvent event);
  const std::deque<SoundEvent>& events() const { return events_; }
  // Hands over every event recorded since the last Take (the mixer's feed) and forgets them.
  std::vector<SoundEvent> Take();
  // Number of events of `kind` for `clip`.
  int Count(SoundKind kind, std::string_view clip) const;
  void Clear() { events_.clear(); }
  // Keeps at most this many events (the oldest go first); 0 keeps all.
  void SetCapacity(size_t capacity) { capacity_ = capacity; }

 private:
  std::deque<SoundEvent> events_;
  size_t capacity_ = 10000;
};

// The global volume and mute switch (the desktop mutes while minimised). They survive
// scene loads.
class AudioSettings {
 public:
  // 0..1; values outside are clamped.
  static float volume() { return volume_; }
  static void SetVolume(float volume);
  static bool muted() { return muted_; }
  static void SetMuted(bool muted) { muted_ = muted; }
  // What the mixer applies to a voice of volume `voiceVolume` from a source muted or not.
  static float Effective(float voiceVolume, bool sourceMuted);
  // Back to full volume, not muted (tests).
  static void Reset();

 private:
  static inline float volume_ = 1;
  static inline bool muted_ = false;
};

// A sound source on an object. Its voices last as long as their clips (lengths from the
// asset catalogue of the world's scene library, else kDefaultClipLength) in real time, so
// sounds go on while the game is paused by a time scale of 0, as players expect.
//
// Like in common engines, a source that is disabled, or on an object that is not active,
// plays nothing: Play and PlayOneShot are logged (once per source) and ignored. Disabling
// the source or its object stops whatever it plays.
class AudioSource final : public Component {
  GAME_COMPONENT(AudioSource)

  AudioClip clip;
  float volume = 1;
  bool loop = false;
  // Play `clip` each time the source becomes enabled and active.
  bool playOnAwake = false;
  // A muted source plays silently: isPlaying is unaffected.
  bool mute = false;
  // 0: heard the same everywhere; 1: placed at the object (for the mixer).
  float spatialBlend = 0;

  // Plays `clip` from its start (restarting it if it plays), looping if `loop`. Without a
  // clip: logged, nothing happens.
  void Play();
  // Stops every voice of this source (main clip and one-shots).
  void Stop();
  // Plays `oneShot` once over whatever plays, at volume x volumeScale; never loops.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  // True while the main clip (or a one-shot) has time left; a looping clip plays until
  // stopped.
  bool isPlaying() const;
  // Real seconds since the main clip started (0 when it does not play).
  float time() const;
  // The clip the main voice plays ("" when it does not play).
  std::string playingClip() const { return MainActive() ? mainClip_ : std::string(); }

  void OnEnable() override;
  void OnDisable() override;

  static constexpr float kDefaultClipLength = 1.0f;

 private:
  bool CanPlay(const char* what);
  bool MainActive() const;
  float ClipLength(const std::string& name) const;
  void StopVoices();

  std::string mainClip_;
  bool mainPlaying_ = false;
  bool mainLoop_ = false;
  double mainStart_ = 0;  // real time
  double mainEnd_ = 0;
  double oneShotsEnd_ = -1;  // real time at which the last one-shot ends
  bool warned_ = false;
};

// Marks the object whose position the mixer hears from (usually on the camera).
class AudioListener final : public Component {
  GAME_COMPONENT(AudioListener)
};

}  // namespace platform
