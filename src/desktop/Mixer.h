// Sound: clips synthesised at start from their names (a click, a fail jingle, a siren loop,
// a hurt cry, a kick, washing, an attack swish, footsteps, a music loop), and a mixer that
// plays what the game's audio sources log (SoundEvents) at the sources' volumes, with each
// source's mute flag and the global volume and mute applied while mixing.
//
// The mixer itself is plain code (tests drive it directly); AudioDevice feeds it to an SDL
// audio device, falling back to SDL's silent dummy driver when there is no sound card.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/media/Audio.h"
#include "platform/core/Handle.h"
#include "platform/scene/World.h"

namespace desktop {

// What a clip's name says it is.
enum class SoundKindOfClip { Click, Fail, Siren, Hurt, Kick, Wash, Attack, Step, Music, Blip };
SoundKindOfClip ClassifyClip(const std::string& name);
const char* SoundKindOfClipName(SoundKindOfClip kind);
// Mono samples in -1..1 of a clip `seconds` long (the music is at most kMaxMusicSeconds and
// loops seamlessly).
std::vector<float> SynthesizeClip(const std::string& name, float seconds, int rate);

class Mixer {
 public:
  explicit Mixer(int rate = 44100) : rate_(rate) {}
  static constexpr float kMaxMusicSeconds = 24.0f;

  int rate() const { return rate_; }
  // Synthesises every clip of the catalogue that is not there yet.
  void Prepare(const platform::AssetCatalog& catalog);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  // Applies logged events (plays, one-shots, stops); a clip not prepared is synthesised now.
  void Apply(const std::vector<platform::SoundEvent>& events, const platform::AssetCatalog* catalog);
  // Reads the sources' live state: gone sources stop, muted ones go silent; spatial sources
  // fade with their distance from the listener.
  void Refresh(platform::World* world);
  // Adds `frames` mono samples into `out` (which the caller zeroes), moving time on.
  void Mix(float* out, int frames);
  // Voices playing (a looping one plays until stopped).
  size_t voiceCount() const { return voices_.size(); }
  // Voices of one source.
  size_t VoicesOf(platform::Handle source) const;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    std::string clip;
    platform::Handle source;
    size_t position = 0;
    float volume = 1;
    float gain = 1;  // volume after mute flags, the global volume and distance
    bool loop = false;
    bool main = false;
  };
  std::shared_ptr<const std::vector<float>> Clip(const std::string& name, const platform::AssetCatalog* catalog);

  int rate_;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::vector<Voice> voices_;
};

// The SDL audio device that plays a Mixer.
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device, or the dummy driver when there is none (one line on `log`).
  bool Open(std::ostream& log);
  // Takes this frame's sound events from the log and applies them, refreshes the voices.
  void Update(platform::World& world);
  // Paused while the window is minimised.
  void SetPaused(bool paused);
  Mixer& mixer() { return mixer_; }
  bool silent() const { return silent_; }

 private:
  static void Callback(void* self, Uint8* stream, int length);
  SDL_AudioDeviceID device_ = 0;
  Mixer mixer_{44100};
  std::vector<float> scratch_;
  bool silent_ = false;
};

}  // namespace desktop
