// Sound sources: what they record in the sound log, when they play nothing, how long their
// clips last (catalogue lengths, loops, pauses), stopping, and the global volume.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/media/Audio.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A content folder with an asset list, removed again at the end.
class AudioTestContent {
 public:
  // The process id in the folder name keeps test processes that run side by side apart. Creating
  // "scenes" also creates the folder above it, which must exist before the stream can open
  // assets.toml. The stream is a temporary, so the file is closed and complete by the end of the
  // statement.
  AudioTestContent() : dir_(std::filesystem::temp_directory_path() / ("audio_test_content_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "assets.toml") << "[clips]\n"
                                           "siren = { length = 0.5 }\n"
                                           "radio = { length = 2.0 }\n"
                                           "click = { length = 0.1 }\n";
  }
  ~AudioTestContent() { std::filesystem::remove_all(dir_); }
  std::string path() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

// The sound log and the audio settings are reached through statics and outlive a test, so the
// fixture clears the one on entry and resets the other on exit. Members are built before the
// constructor body runs, so the clearing also drops anything recorded while the world was set up.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() { SoundEvents::Get().Clear(); }
  ~AudioTest() override { AudioSettings::Reset(); }

  // Gives the world a library that reads the lengths in assets.toml. Call it before Play in a test
  // that depends on a clip's length; without it the siren ends between 0.9 and 1.1 s instead of at
  // 0.5 s.
  void UseCatalogue() {
    library_ = std::make_shared<SceneLibrary>(*w, content_.path());
    w->SetSceneLibrary(library_);
  }
  // The clip is set after the component joins an object that was not switched off first, so tests
  // using this helper start sounds by calling Play or PlayOneShot. A test of playOnAwake needs an
  // inactive object instead.
  AudioSource& Source(const std::string& clip, GameObject* parent = nullptr) {
    GameObject& o = w.Make("speaker", parent);
    auto* s = o.AddComponent<AudioSource>();
    s->clip = AudioClip{clip};
    return *s;
  }
  static const std::deque<SoundEvent>& Events() { return SoundEvents::Get().events(); }

  TestWorld w;
  AudioTestContent content_;
  std::shared_ptr<SceneLibrary> library_;
};

// The expected volume is the source's volume times the scale: 0.5 * 0.5 = 0.25. The product is not
// capped at 1 (0.8 * 2 = 1.6), but a negative one becomes 0.
struct OneShotCase {
  float volume;
  float scale;
  float expected;
};

class AudioOneShotTest : public AudioTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(AudioOneShotTest, RecordsTheClipAndItsVolume) {
  AudioSource& s = Source("radio");
  s.volume = GetParam().volume;
  // Moves game time off zero, so that the event's time stamp is shown to be the moment of the
  // call: 3 frames of 1/60 s are 0.05 s.
  w.Frames(3);
  s.PlayOneShot(AudioClip{"click"}, GetParam().scale);
  // Has to be an ASSERT, because back() on an empty deque is undefined.
  ASSERT_EQ(Events().size(), 1u);
  const SoundEvent& e = Events().back();
  EXPECT_EQ(e.kind, SoundKind::OneShot);
  EXPECT_EQ(e.clip, "click");
  EXPECT_FLOAT_EQ(e.volume, GetParam().expected);
  EXPECT_EQ(e.source, s.GetHandle());
  EXPECT_NEAR(e.gameTime, 3.0 / 60.0, 1e-9);
  EXPECT_FALSE(e.loop);
  EXPECT_EQ(s.playingClip(), "") << "a one-shot is not the source's main clip";
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioOneShotTest,
                         ::testing::Values(OneShotCase{1, 1, 1}, OneShotCase{0.5f, 0.5f, 0.25f},
                                           OneShotCase{0.8f, 2, 1.6f}, OneShotCase{1, -1, 0}));

// A source can be off through its own flag, its object or an object above it. Each case sets
// exactly one of the three, so a failure points at one cause.
struct SilentCase {
  const char* name;
  bool disableSource;
  bool deactivateObject;
  bool deactivateParent;
};

class AudioSilentTest : public AudioTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(AudioSilentTest, SourceThatIsOffPlaysNothing) {
  const SilentCase& c = GetParam();
  GameObject& parent = w.Make("car");
  AudioSource& s = Source("siren", &parent);
  if (c.disableSource) s.SetEnabled(false);
  if (c.deactivateObject) s.gameObject().SetActive(false);
  if (c.deactivateParent) parent.SetActive(false);
  // Three refused calls of both kinds must leave a single log line, so the count below is 1 and
  // not 3.
  s.Play();
  s.PlayOneShot(AudioClip{"click"});
  s.Play();
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(DebugLog::Get().Count("plays nothing"), 1) << "logged once per source";
  EXPECT_TRUE(DebugLog::Get().Contains("'speaker'"));
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSilentTest,
                         ::testing::Values(SilentCase{"Disabled", true, false, false},
                                           SilentCase{"InactiveObject", false, true, false},
                                           SilentCase{"InactiveParent", false, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct LengthCase {
  const char* name;
  bool catalogue;
  const char* clip;
  bool loop;
  double seconds;
  bool playing;
};

class AudioLengthTest : public AudioTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioLengthTest, PlaysForItsClipLength) {
  const LengthCase& c = GetParam();
  if (c.catalogue) UseCatalogue();
  AudioSource& s = Source(c.clip);
  s.loop = c.loop;
  s.Play();
  // Checked before time passes, so that a later false means the clip ended and not that it failed
  // to start.
  EXPECT_TRUE(s.isPlaying());
  w.Seconds(c.seconds);
  EXPECT_EQ(s.isPlaying(), c.playing);
  EXPECT_EQ(s.playingClip(), c.playing ? c.clip : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioLengthTest,
                         ::testing::Values(LengthCase{"ShortClipStillPlays", true, "siren", false, 0.45, true},
                                           LengthCase{"ShortClipEnds", true, "siren", false, 0.55, false},
                                           LengthCase{"LongClipStillPlays", true, "radio", false, 1.9, true},
                                           LengthCase{"LongClipEnds", true, "radio", false, 2.1, false},
                                           LengthCase{"LoopGoesOn", true, "siren", true, 5, true},
                                           LengthCase{"NoCatalogueOneSecond", false, "siren", false, 0.9, true},
                                           LengthCase{"NoCatalogueEnds", false, "siren", false, 1.1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioTest, PauseByTimeScaleDoesNotStretchASound) {
  UseCatalogue();
  AudioSource& s = Source("siren");
  s.Play();
  // The siren's 0.5 s must run out although game time stands still. Voices therefore have to be
  // timed by real time; timed by game time, this one would hang until the pause ended.
  Time::SetTimeScale(0);
  w.Frames(36);  // 0.6 real seconds, no game time
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OneShotKeepsTheSourcePlayingUntilItEnds) {
  UseCatalogue();
  AudioSource& s = Source("siren");
  // The source's own siren is not started, so just the 2 s radio voice counts. At 1.5 s the
  // siren's length is long past and the source still plays; at 2.1 s the radio is over.
  s.PlayOneShot(AudioClip{"radio"});
  w.Seconds(1.5);
  EXPECT_TRUE(s.isPlaying());
  w.Seconds(0.6);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, StopEndsEveryVoiceAndIsRecordedOnlyWhenSomethingPlays) {
  AudioSource& s = Source("siren");
  s.loop = true;
  s.Stop();
  EXPECT_TRUE(Events().empty());
  s.Play();
  s.PlayOneShot(AudioClip{"click"});
  w.Frames(10);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  // Play, the one-shot and a single Stop: one call ends both voices but records one event, under
  // the main clip's name. The Stop before Play and the repeated one below add nothing.
  ASSERT_EQ(Events().size(), 3u);
  EXPECT_EQ(Events()[0].kind, SoundKind::Play);
  EXPECT_TRUE(Events()[0].loop);
  EXPECT_EQ(Events()[2].kind, SoundKind::Stop);
  EXPECT_EQ(Events()[2].clip, "siren");
  s.Stop();
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(AudioTest, SwitchingTheSourceOffStopsItAndPlayOnAwakeStartsItAgain) {
  GameObject& o = w.Make("alarm");
  // Switched off before the component is added, so that clip, loop and playOnAwake are all in
  // place when the source first wakes.
  o.SetActive(false);
  auto& s = *o.AddComponent<AudioSource>();
  s.clip = AudioClip{"siren"};
  s.loop = true;
  s.playOnAwake = true;
  o.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::Play, "siren"), 1);
  o.SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::Stop, "siren"), 1);
  // The object comes back while its source is still disabled, and enabling the source follows.
  // Both steps together may add just one Play, which brings the count from 1 to 2.
  s.SetEnabled(false);
  o.SetActive(true);
  s.SetEnabled(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::Play, "siren"), 2);
  // The siren loops and would not end by itself, so the second Stop must come from the removal,
  // which gets a frame to be carried out.
  w->Destroy(o);
  w.Frames(1);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::Stop, "siren"), 2) << "removal stops the voice";
}

TEST_F(AudioTest, PlayWithoutAClipIsLoggedAndSilent) {
  AudioSource& s = Source("");
  s.Play();
  s.PlayOneShot(AudioClip{});
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(s.isPlaying());
  // Unlike the message for a source that is off, this one is written for each call: once for Play
  // and once for PlayOneShot.
  EXPECT_EQ(DebugLog::Get().Count("no clip"), 2);
}

TEST_F(AudioTest, TakeHandsOverEachEventOnce) {
  AudioSource& s = Source("siren");
  s.Play();
  s.PlayOneShot(AudioClip{"click"});
  auto first = SoundEvents::Get().Take();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].kind, SoundKind::Play);
  EXPECT_TRUE(SoundEvents::Get().Take().empty());
  // With room for two events, the one-shots at scales 0, 1 and 2 push out the first, which leaves
  // volume 1 at the front.
  SoundEvents::Get().SetCapacity(2);
  for (int i = 0; i < 3; ++i) s.PlayOneShot(AudioClip{"click"}, static_cast<float>(i));
  // The capacity is raised again before the checks, because a failing ASSERT leaves the test at
  // once and the small log would carry over into later tests.
  SoundEvents::Get().SetCapacity(10000);
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events().front().volume, 1.0f) << "the oldest event goes first";
}

// The expected value is the voice's volume times the global volume held within 0 to 1, or 0 if
// either mute is set. A global volume of 3 leaves 0.5 as it is, and -1 gives silence.
struct MixCase {
  bool globalMute;
  float globalVolume;
  bool sourceMute;
  float voice;
  float expected;
};

class AudioSettingsTest : public AudioTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(AudioSettingsTest, EffectiveVolume) {
  const MixCase& c = GetParam();
  AudioSettings::SetMuted(c.globalMute);
  AudioSettings::SetVolume(c.globalVolume);
  EXPECT_FLOAT_EQ(AudioSettings::Effective(c.voice, c.sourceMute), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSettingsTest,
                         ::testing::Values(MixCase{false, 1, false, 0.5f, 0.5f}, MixCase{false, 0.5f, false, 0.5f, 0.25f},
                                           MixCase{true, 1, false, 1, 0}, MixCase{false, 1, true, 1, 0},
                                           MixCase{false, 3, false, 0.5f, 0.5f},  // global volume clamped to 1
                                           MixCase{false, -1, false, 1, 0}));

TEST_F(AudioTest, SourceFieldsLoadFromContent) {
  UseCatalogue();
  const std::string text = R"(
[[node]]
id = "patrol_car"
[node.AudioSource]
clip = "siren"
volume = 0.7
loop = true
playOnAwake = true
spatialBlend = 1.0
[[node]]
id = "camera"
[node.AudioListener]
)";
  auto stager = library_->BeginFromText("AudioTest", text, "scenes/AudioTest.toml");
  while (!stager->Step()) {
  }
  // Reports each load error before the ASSERT below ends the test, so a broken scene shows its
  // causes.
  for (const ContentError& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  w->ReplaceScene(stager->TakeResult());
  auto* s = w->FindById("patrol_car")->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->volume, 0.7f);
  EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
  EXPECT_FALSE(s->mute);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake";
  // One event at volume 0.7 shows that the fields were filled in before the source woke and
  // played.
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_FLOAT_EQ(Events()[0].volume, 0.7f);
  EXPECT_NE(w->FindById("camera")->GetComponent<AudioListener>(), nullptr);
}

}  // namespace
