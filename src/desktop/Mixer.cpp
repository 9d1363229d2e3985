/*
 * Turns clip names into short synthesised sounds and mixes the playing ones into the float buffer
 * that SDL asks for. On the game's side Update drains the sound event log, then Apply starts and
 * ends voices and Refresh recomputes their gains; on SDL's audio thread Callback zeroes the buffer
 * and Mix adds the voices and moves them on. The voice list is shared between those two threads,
 * so Update holds the device lock while it changes it. Samples are made once for each clip name
 * and shared by the voices that play it.
 */
#include "desktop/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/WrapAround.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"

using platform::kPi;

namespace desktop {

namespace {

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// A small, repeatable noise source (xorshift32: its shifts drop the high bits on purpose).
struct Noise {
  // The state must not start at zero: the three steps turn zero into zero, and Next would return
  // -1 for good. Each synthesis starts a new Noise from this value, so the same clip comes out the
  // same every time.
  uint32_t state = 0x9E3779B9u;
  GAME_WRAPS_AROUND float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// Rises in a straight line to 1 over the attack, then falls to 0 at length and stays there. With
// attack 0.01 and length 0.5, t = 0.255 gives 1 - 0.245 / 0.49 = 0.5. The 1e-3 floor avoids a
// division by zero when length equals the attack.
float Env(float t, float attack, float length) {
  if (t < attack) return t / attack;
  return std::max(0.0f, 1.0f - (t - attack) / std::max(1e-3f, length - attack));
}

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

}  // namespace

// The first matching group wins and a word may sit anywhere in the name, so the order of the tests
// decides mixed names: button_hit is a click, since Click is tested before Hurt, and punch_hit is
// a hurt cry rather than an attack.
SoundKindOfClip ClassifyClip(const std::string& raw) {
  std::string s = raw;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (Has(s, "music") || Has(s, "song") || Has(s, "theme")) return SoundKindOfClip::Music;
  if (Has(s, "click") || Has(s, "tap") || Has(s, "button")) return SoundKindOfClip::Click;
  if (Has(s, "fail") || Has(s, "lose") || Has(s, "over")) return SoundKindOfClip::Fail;
  if (Has(s, "siren") || Has(s, "alarm")) return SoundKindOfClip::Siren;
  if (Has(s, "hurt") || Has(s, "hit") || Has(s, "pain") || Has(s, "ouch")) return SoundKindOfClip::Hurt;
  if (Has(s, "kick") || Has(s, "ball")) return SoundKindOfClip::Kick;
  if (Has(s, "wash") || Has(s, "water") || Has(s, "shower") || Has(s, "splash")) return SoundKindOfClip::Wash;
  if (Has(s, "attack") || Has(s, "punch") || Has(s, "swing") || Has(s, "fight")) return SoundKindOfClip::Attack;
  if (Has(s, "walk") || Has(s, "step") || Has(s, "run")) return SoundKindOfClip::Step;
  return SoundKindOfClip::Blip;
}

const char* SoundKindOfClipName(SoundKindOfClip kind) {
  switch (kind) {
    case SoundKindOfClip::Click: return "click";
    case SoundKindOfClip::Fail: return "fail";
    case SoundKindOfClip::Siren: return "siren";
    case SoundKindOfClip::Hurt: return "hurt";
    case SoundKindOfClip::Kick: return "kick";
    case SoundKindOfClip::Wash: return "wash";
    case SoundKindOfClip::Attack: return "attack";
    case SoundKindOfClip::Step: return "step";
    case SoundKindOfClip::Music: return "music";
    case SoundKindOfClip::Blip: return "blip";
  }
  return "blip";
}

std::vector<float> SynthesizeClip(const std::string& name, float seconds, int rate) {
  SoundKindOfClip kind = ClassifyClip(name);
  // Written as a negation so that NaN, like zero and negative lengths, also gets the half-second
  // default.
  if (!(seconds > 0)) seconds = 0.5f;
  if (kind == SoundKindOfClip::Music) seconds = std::min(seconds, Mixer::kMaxMusicSeconds);
  // Together with the cap above, music lasts 4 to 24 seconds; a length of 0 has become 0.5 and is
  // raised to 4 here.
  if (kind == SoundKindOfClip::Music) seconds = std::max(seconds, 4.0f);
  const auto n = static_cast<size_t>(seconds * static_cast<float>(rate));
  std::vector<float> out(n, 0.0f);
  const float fr = static_cast<float>(rate);
  Noise noise;
  // phase and phase2 add up 2 * pi * f / rate sample by sample, so a change of pitch bends the
  // wave without a jump. low is the memory of a one-pole low-pass filter over the noise.
  float phase = 0, phase2 = 0, low = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / fr;
    float v = 0;
    switch (kind) {
      case SoundKindOfClip::Click: {
        float e = std::exp(-t * 60.0f);
        v = 0.7f * e * std::sin(2 * kPi * 1800.0f * t) + 0.25f * e * noise.Next();
        break;
      }
      case SoundKindOfClip::Fail: {
        // Three falling notes, the last one held.
        float step = seconds / 3.2f;
        // A step is 1/3.2 of the clip, so the third note has 1.2 steps left; the cap at 2 keeps
        // the tail in it. For 0.8 seconds the notes start at 0, 0.25 and 0.5, and the last lasts
        // 0.3.
        int k = std::min(2, static_cast<int>(t / step));
        float f = Note(-2 - 3 * k);
        float local = t - static_cast<float>(k) * step;
        float len = k == 2 ? seconds - 2 * step : step;
        phase += 2 * kPi * f / fr;
        float e = Env(local, 0.01f, len);
        v = 0.45f * e * (std::sin(phase) + 0.35f * std::sin(2 * phase) + 0.15f * std::sin(3 * phase));
        break;
      }
      case SoundKindOfClip::Siren: {
        // Two tones, swapping every half second; whole cycles so the loop is seamless.
        bool high = std::fmod(t, 1.0f) < 0.5f;
        float f = high ? 960.0f : 720.0f;
        phase += 2 * kPi * f / fr;
        v = 0.35f * (std::sin(phase) + 0.3f * std::sin(3 * phase));
        break;
      }
      case SoundKindOfClip::Hurt: {
        float f = 320.0f - 180.0f * (t / seconds);
        phase += 2 * kPi * f / fr;
        v = 0.6f * Env(t, 0.01f, seconds) * (std::sin(phase) + 0.4f * std::sin(2.01f * phase)) +
            0.2f * std::exp(-t * 30) * noise.Next();
        break;
      }
      case SoundKindOfClip::Kick: {
        float f = 50.0f + 120.0f * std::exp(-t * 25.0f);
        phase += 2 * kPi * f / fr;
        v = 0.9f * std::exp(-t * 9.0f) * std::sin(phase) + 0.3f * std::exp(-t * 200.0f) * noise.Next();
        break;
      }
      case SoundKindOfClip::Wash: {
        // Moves 12% of the way to the next noise value on each sample, which dulls the hiss.
        low += 0.12f * (noise.Next() - low);
        float wobble = 0.6f + 0.4f * std::sin(2 * kPi * 3.0f * t) * std::sin(2 * kPi * 0.7f * t);
        v = 0.5f * wobble * low * Env(t, 0.05f, seconds) * 3.0f;
        break;
      }
      case SoundKindOfClip::Attack: {
        low += (0.05f + 0.4f * (t / seconds)) * (noise.Next() - low);
        v = 0.7f * Env(t, 0.03f, seconds) * low * 2.0f;
        break;
      }
      case SoundKindOfClip::Step: {
        float e = std::exp(-t * 40.0f);
        low += 0.2f * (noise.Next() - low);
        phase += 2 * kPi * 90.0f / fr;
        v = 0.5f * e * (std::sin(phase) + low);
        break;
      }
      case SoundKindOfClip::Music: {
        // A calm loop: chords of I-V-vi-IV at 96 beats a minute, a bass and a melody.
        const float beat = 60.0f / 96.0f;
        const int chords[4][3] = {{3, 7, 10}, {10, 14, 17}, {12, 15, 19}, {8, 12, 15}};
        // A bar is 4 * 0.625 = 2.5 seconds and the four chords take 10; at t = 6 the bar is 2, the
        // third chord.
        int bar = static_cast<int>(t / (4 * beat)) % 4;
        float inBeat = std::fmod(t, beat);
        float chord = 0;
        for (int s : chords[bar]) chord += std::sin(2 * kPi * Note(s - 12) * t);
        float bass = std::sin(2 * kPi * Note(chords[bar][0] - 24) * t);
        const int melody[16] = {15, 17, 19, 22, 22, 19, 17, 15, 14, 15, 17, 19, 17, 15, 12, 10};
        int m = static_cast<int>(t / (beat * 0.5f)) % 16;
        float inNote = std::fmod(t, beat * 0.5f);
        phase2 += 2 * kPi * Note(melody[m] - 12) / fr;
        float lead = std::sin(phase2) * std::exp(-inNote * 5.0f);
        v = 0.09f * chord * (0.6f + 0.4f * std::exp(-inBeat * 3)) + 0.16f * bass + 0.16f * lead;
        // Fade the seam: the last and first few milliseconds meet at zero.
        float edge = std::min(t, seconds - t);
        if (edge < 0.01f) v *= edge / 0.01f;
        break;
      }
      case SoundKindOfClip::Blip: {
        float e = Env(t, 0.005f, std::min(seconds, 0.15f));
        v = 0.4f * e * std::sin(2 * kPi * 880.0f * t);
        break;
      }
    }
    out[i] = std::clamp(v, -1.0f, 1.0f);
  }
  return out;
}

// The cache is keyed by name alone, so the length known at the first request is kept for later
// ones, whatever catalogue they pass. Without a catalogue entry the clip is made from a length of
// half a second.
std::shared_ptr<const std::vector<float>> Mixer::Clip(const std::string& name, const platform::AssetCatalog* catalog) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  float length = catalog != nullptr && catalog->HasClip(name) ? catalog->ClipLength(name) : 0.5f;
  auto samples = std::make_shared<const std::vector<float>>(SynthesizeClip(name, length, rate_));
  clips_[name] = samples;
  return samples;
}

void Mixer::Prepare(const platform::AssetCatalog& catalog) {
  for (const auto& [name, info] : catalog.clips) Clip(name, &catalog);
}

void Mixer::Apply(const std::vector<platform::SoundEvent>& events, const platform::AssetCatalog* catalog) {
  for (const platform::SoundEvent& e : events) {
    switch (e.kind) {
      case platform::SoundKind::Stop:
        std::erase_if(voices_, [&](const Voice& v) { return v.source == e.source; });
        break;
      case platform::SoundKind::Play:
        // Play restarts a source: its former main voice goes, its one-shots play on. Stop above
        // removes both kinds.
        std::erase_if(voices_, [&](const Voice& v) { return v.source == e.source && v.main; });
        [[fallthrough]];
      case platform::SoundKind::OneShot: {
        // A Play without a clip has still ended the source's main voice by now.
        if (e.clip.empty()) break;
        Voice v;
        v.samples = Clip(e.clip, catalog);
        v.clip = e.clip;
        v.source = e.source;
        v.volume = e.volume;
        v.loop = e.kind == platform::SoundKind::Play && e.loop;
        v.main = e.kind == platform::SoundKind::Play;
        v.gain = platform::AudioSettings::Effective(e.volume, false);
        voices_.push_back(std::move(v));
        break;
      }
    }
  }
}

void Mixer::Refresh(platform::World* world) {
  platform::Vec3 ear;
  bool hasEar = false;
  if (world != nullptr) {
    if (auto* listener = world->FindObjectOfType<platform::AudioListener>()) {
      ear = listener->gameObject().position();
      hasEar = true;
    }
  }
  std::erase_if(voices_, [&](Voice& v) {
    auto* source = dynamic_cast<platform::AudioSource*>(platform::HandleTable::Get().Resolve(v.source));
    // A voice that was logged without a source is kept, with no mute flag or distance to apply.
    if (v.source && source == nullptr) return true;  // the source is gone
    bool muted = source != nullptr && source->mute;
    float gain = platform::AudioSettings::Effective(v.volume, muted);
    if (source != nullptr && hasEar && source->spatialBlend > 0) {
      float d = platform::Distance(source->gameObject().position(), ear);
      // Full volume up to 2 units away, then falling: at 10 units 1 / (1 + 8 / 8) = 0.5, at 26
      // units 0.25.
      float fall = 1.0f / (1.0f + std::max(0.0f, d - 2.0f) / 8.0f);
      gain *= 1.0f - source->spatialBlend + source->spatialBlend * fall;
    }
    v.gain = gain;
    return false;
  });
}

void Mixer::Mix(float* out, int frames) {
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    // An empty looping clip would otherwise rewind to 0 and read past its end.
    if (s.empty()) continue;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * v.gain;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
  // Quiet sums pass nearly unchanged and loud ones bend towards 1: 0.5 becomes about 0.46, 2 about
  // 0.96. It acts on the whole buffer, so out must hold nothing but this mix.
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);  // soft limit of a loud mix
}

size_t Mixer::VoicesOf(platform::Handle source) const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }));
}

namespace {
// Looks for ALSA devices, a PulseAudio or PipeWire socket, or a configured PulseAudio server. The
// error_code overloads make a path that cannot be examined count as absent instead of throwing.
bool SoundHardwareLikely() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') {
    for (const char* socket : {"pulse/native", "pipewire-0"}) {
      if (std::filesystem::exists(std::filesystem::path(runtime) / socket, ec)) return true;
    }
  }
  return std::getenv("PULSE_SERVER") != nullptr;
}
}  // namespace

// Closing the device first ends the callbacks, which use mixer_, before the audio subsystem and
// the members go.
AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(std::ostream& log) {
  auto tryOpen = [this]() -> bool {
    // On failure tryOpen leaves the subsystem shut down, so the next try starts it afresh and SDL
    // reads SDL_AUDIODRIVER again.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = mixer_.rate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The last 0 allows no format changes, so SDL converts if needed and Callback gets mono floats
    // at the mixer's rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  };
  const char* forced = std::getenv("SDL_AUDIODRIVER");
  if (forced == nullptr && !SoundHardwareLikely()) {
    // No sound card and no sound server: go silent at once rather than let each driver
    // library print its own complaints.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool ok = tryOpen();
    unsetenv("SDL_AUDIODRIVER");
    silent_ = true;
    log << "sound: no sound card or sound server found; playing silently\n";
    if (ok) SDL_PauseAudioDevice(device_, 0);
    return ok;
  }
  if (!tryOpen()) {
    // Copied before the retry, which can overwrite SDL's error text.
    std::string why = SDL_GetError();
    if (forced == nullptr || std::string(forced) != "dummy") {
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (tryOpen()) {
        silent_ = true;
        log << "sound: no audio device (" << why << "); playing silently\n";
        SDL_PauseAudioDevice(device_, 0);
        return true;
      }
    }
    silent_ = true;
    log << "sound: no audio device (" << why << "); no sound\n";
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Update(platform::World& world) {
  std::vector<platform::SoundEvent> events = platform::SoundEvents::Get().Take();
  // The log is emptied even without a device, so events do not pile up.
  if (device_ == 0) return;
  const platform::AssetCatalog* catalog = world.sceneLibrary() != nullptr ? &world.sceneLibrary()->assets() : nullptr;
  SDL_LockAudioDevice(device_);
  mixer_.Apply(events, catalog);
  // Runs after Apply, so a new voice has its mute flag and distance counted before the callback
  // can play it.
  mixer_.Refresh(&world);
  SDL_UnlockAudioDevice(device_);
}

void AudioDevice::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::Callback(void* self, Uint8* stream, int length) {
  auto* device = static_cast<AudioDevice*>(self);
  int frames = length / static_cast<int>(sizeof(float));
  auto* out = reinterpret_cast<float*>(stream);
  std::fill(out, out + frames, 0.0f);
  device->mixer_.Mix(out, frames);
}

}  // namespace desktop
