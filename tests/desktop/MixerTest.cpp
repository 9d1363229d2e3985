// Sound: clips made from their names, and the mixer playing the sources' logged events at
// the content's volumes, with mute flags and the global volume applied.
#include "desktop/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/Audio.h"
#include "support/TestWorld.h"

using desktop::Mixer;
using desktop::SoundKindOfClip;
using platform::SoundEvent;
using platform::SoundKind;

namespace {

// Samples a second. The tests write durations as fractions of it: kRate / 4 is 2000 frames, a
// quarter of a second.
constexpr int kRate = 8000;

struct ClipCase {
  const char* name;
  const char* clip;
  SoundKindOfClip kind;
};

// The shared beginnings "play" and "player" lead to different kinds, so the rest of the name has
// to decide. "door_creak" stands for names that fit no other kind.
const ClipCase kClipCases[] = {
    {"MenuClick", "menuClick", SoundKindOfClip::Click},
    {"PlayClick", "play_click", SoundKindOfClip::Click},
    {"Fail", "play_fail", SoundKindOfClip::Fail},
    {"Siren", "car_siren", SoundKindOfClip::Siren},
    {"Hurt", "player_hurt", SoundKindOfClip::Hurt},
    {"Kick", "ball_kick", SoundKindOfClip::Kick},
    {"Wash", "wash_hands", SoundKindOfClip::Wash},
    {"Attack", "player_attack", SoundKindOfClip::Attack},
    {"Walk", "player_walk", SoundKindOfClip::Step},
    {"Music", "menuMusic", SoundKindOfClip::Music},
    {"Other", "door_creak", SoundKindOfClip::Blip},
};

class ClipSynthesisTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSynthesisTest, TheNameChoosesTheSoundAndTheClipIsHeard) {
  const ClipCase& c = GetParam();
  // Compares the kinds by their names, so that a failure prints words and not enum numbers.
  EXPECT_STREQ(desktop::SoundKindOfClipName(desktop::ClassifyClip(c.clip)), desktop::SoundKindOfClipName(c.kind));
  std::vector<float> s = desktop::SynthesizeClip(c.clip, 0.5f, kRate);
  float loudest = 0;
  for (float v : s) {
    ASSERT_TRUE(std::isfinite(v));
    ASSERT_LE(std::fabs(v), 1.0f);
    loudest = std::max(loudest, std::fabs(v));
  }
  EXPECT_GT(loudest, 0.1f);
  // Half a second at 8000 is 4000 samples. Music is left out, as its length need not be the one
  // asked for.
  if (c.kind != SoundKindOfClip::Music) { EXPECT_EQ(s.size(), static_cast<size_t>(0.5f * kRate)); }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipSynthesisTest, ::testing::ValuesIn(kClipCases), testing_support::CaseName{});

TEST(ClipSynthesisTest, MusicLoopsWithinItsCapAndMeetsItselfAtTheSeam) {
  std::vector<float> s = desktop::SynthesizeClip("menuMusic", 60.0f, kRate);
  EXPECT_EQ(s.size(), static_cast<size_t>(Mixer::kMaxMusicSeconds * kRate));
  // With both ends within 0.02 of silence, the step from the last sample back to the first is at
  // most 0.04, too small for a loud click on each loop.
  EXPECT_NEAR(s.front(), 0.0f, 0.02f);
  EXPECT_NEAR(s.back(), 0.0f, 0.02f);
}

class MixerTest : public ::testing::Test {
 protected:
  // The audio settings and the event log are global, so what an earlier test left there is cleared
  // first. The catalogue must be filled before Prepare, which makes its clips.
  void SetUp() override {
    platform::AudioSettings::Reset();
    platform::SoundEvents::Get().Clear();
    catalog.clips["siren"] = {"", 0.5f};
    catalog.clips["click"] = {"", 0.1f};
    source = &w.Make("Car");
    audio = source->AddComponent<platform::AudioSource>();
    mixer.Prepare(catalog);
  }
  void TearDown() override { platform::AudioSettings::Reset(); }
  SoundEvent Event(SoundKind kind, const char* clip, float volume, bool loop = false) {
    SoundEvent e;
    e.kind = kind;
    e.clip = clip;
    e.volume = volume;
    e.loop = loop;
    e.source = audio->GetHandle();
    return e;
  }
  // The loudest sample of the next `frames`.
  float Peak(int frames) {
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    // Mixing moves the voices on, so each call to Peak hears the stretch after the one before.
    mixer.Mix(out.data(), frames);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
  }

  testing_support::TestWorld w;
  platform::AssetCatalog catalog;
  Mixer mixer{kRate};
  platform::GameObject* source = nullptr;
  platform::AudioSource* audio = nullptr;
};

TEST_F(MixerTest, EveryClipOfTheCatalogueIsMadeAtStart) {
  EXPECT_TRUE(mixer.HasClip("siren"));
  EXPECT_TRUE(mixer.HasClip("click"));
}

TEST_F(MixerTest, TheVolumeScalesTheVoice) {
  mixer.Apply({Event(SoundKind::Play, "siren", 1.0f)}, &catalog);
  mixer.Refresh(&*w);
  float full = Peak(kRate / 4);
  mixer.Apply({Event(SoundKind::Play, "siren", 0.25f)}, &catalog);  // restarts the main voice
  mixer.Refresh(&*w);
  float quarter = Peak(kRate / 4);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  // The mix is soft-limited (tanh); undone, the voices stand as their volumes.
  EXPECT_NEAR(std::atanh(quarter) / std::atanh(full), 0.25f, 0.02f);
}

TEST_F(MixerTest, MutingSilencesAndUnmutingBringsItBack) {
  const struct {
    const char* name;
    bool globalMute;
    float globalVolume;
    bool sourceMute;
    bool heard;
  } cases[] = {
      {"plain", false, 1, false, true},
      {"global mute", true, 1, false, false},
      {"volume zero", false, 0, false, false},
      {"source mute", false, 1, true, false},
      {"back on", false, 1, false, true},
  };
  // Started once and looped: the five cases take 0.625 s, longer than the siren's clip. "back on"
  // is heard without a new Play, so muting must silence the voice and not end it.
  mixer.Apply({Event(SoundKind::Play, "siren", 0.8f, true)}, &catalog);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::AudioSettings::SetMuted(c.globalMute);
    platform::AudioSettings::SetVolume(c.globalVolume);
    audio->mute = c.sourceMute;
    mixer.Refresh(&*w);
    EXPECT_EQ(Peak(kRate / 8) > 0.05f, c.heard);
  }
}

TEST_F(MixerTest, OneShotsEndAndLoopsGoOnUntilStopped) {
  mixer.Apply({Event(SoundKind::OneShot, "click", 1.0f), Event(SoundKind::Play, "siren", 1.0f, true)}, &catalog);
  mixer.Refresh(&*w);
  EXPECT_EQ(mixer.voiceCount(), 2u);
  // Called only to let two seconds pass; the peak is not needed.
  Peak(kRate * 2);  // longer than both clips
  EXPECT_EQ(mixer.voiceCount(), 1u);
  EXPECT_GT(Peak(kRate / 8), 0.05f);
  mixer.Apply({Event(SoundKind::Stop, "siren", 1.0f)}, &catalog);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  EXPECT_EQ(Peak(kRate / 8), 0.0f);
}

TEST_F(MixerTest, AVoiceEndsWithItsSourceAndAnUnknownClipIsMadeOnTheSpot) {
  // Looped, so the voice can't run out by itself and its end must come from the source being
  // destroyed.
  mixer.Apply({Event(SoundKind::Play, "door_creak", 1.0f, true)}, &catalog);
  EXPECT_TRUE(mixer.HasClip("door_creak"));
  EXPECT_EQ(mixer.VoicesOf(audio->GetHandle()), 1u);
  w->DestroyImmediate(*source);
  // Refresh is the step that finds the source gone and drops its voice. From the line above on,
  // audio and source must not be followed.
  mixer.Refresh(&*w);
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
