// Particle effects: playing and stopping down a hierarchy, play on enable, one-shot effects
// ending.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/Particles.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A flare with a ring below it and sparks below the ring, plus a lone effect beside it.
class ParticleTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, whatever the order written here. The
  // world must come first, then each parent object before its child, then the effects, since each
  // step uses the ones before it.
  ParticleTest()
      : flareObject(w.Make("flare")),
        ringObject(w.Make("ring", &flareObject)),
        sparksObject(w.Make("sparks", &ringObject)),
        flare(*flareObject.AddComponent<ParticleEffect>()),
        ring(*ringObject.AddComponent<ParticleEffect>()),
        sparks(*sparksObject.AddComponent<ParticleEffect>()),
        lone(*w.Make("lone").AddComponent<ParticleEffect>()) {}

  TestWorld w;
  GameObject& flareObject;
  GameObject& ringObject;
  GameObject& sparksObject;
  ParticleEffect& flare;
  ParticleEffect& ring;
  ParticleEffect& sparks;
  ParticleEffect& lone;
};

// No frame has run yet, so the effects must start as they are added, with playOnAwake left at its
// default.
TEST_F(ParticleTest, PlayOnAwakeStartsEveryEffect) {
  EXPECT_TRUE(flare.isPlaying());
  EXPECT_TRUE(sparks.isPlaying());
  EXPECT_TRUE(lone.isPlaying());
}

// The cases cross two targets with the children flag. Stopping the middle effect leaves the flare
// playing in both of its cases, which shows that a stop goes down the tree and not up.
struct StopCase {
  const char* name;
  int target;  // 0 flare, 1 ring (the middle one)
  bool withChildren;
  bool flarePlays, ringPlays, sparksPlays;
};

class ParticleStopTest : public ParticleTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ParticleStopTest, StopReachesChildrenOnlyWhenAsked) {
  const StopCase& c = GetParam();
  (c.target == 0 ? flare : ring).Stop(c.withChildren);
  EXPECT_EQ(flare.isPlaying(), c.flarePlays);
  EXPECT_EQ(ring.isPlaying(), c.ringPlays);
  EXPECT_EQ(sparks.isPlaying(), c.sparksPlays);
  EXPECT_TRUE(lone.isPlaying()) << "an effect beside the tree is untouched";
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleStopTest,
                         ::testing::Values(StopCase{"TopWithChildren", 0, true, false, false, false},
                                           StopCase{"TopOnlyItself", 0, false, false, true, true},
                                           StopCase{"MiddleWithChildren", 1, true, true, false, false},
                                           StopCase{"MiddleOnlyItself", 1, false, true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ParticleTest, PlayWithChildrenStartsActiveOnesAndOnlyItselfWithout) {
  // Stop without an argument takes the children along. The ring must be silent first, or the check
  // that Play(false) leaves it alone would prove nothing.
  flare.Stop();
  flare.Play(false);
  EXPECT_TRUE(flare.isPlaying());
  EXPECT_FALSE(ring.isPlaying());
  flare.Stop();
  sparksObject.SetActive(false);
  flare.Play();
  EXPECT_TRUE(ring.isPlaying());
  EXPECT_FALSE(sparks.isPlaying()) << "an inactive effect stays stopped";
}

TEST_F(ParticleTest, PlayOnAwakeOffWaitsForPlayAndDisabledEffectPlaysNothing) {
  GameObject& o = w.Make("siren_light");
  // The object is off while playOnAwake is cleared; added to an active object, the effect would
  // already have started.
  o.SetActive(false);
  auto& e = *o.AddComponent<ParticleEffect>();
  e.playOnAwake = false;
  o.SetActive(true);
  EXPECT_FALSE(e.isPlaying());
  e.Play();
  EXPECT_TRUE(e.isPlaying());
  e.SetEnabled(false);
  EXPECT_FALSE(e.isPlaying()) << "disabling stops it";
  e.Play();
  EXPECT_FALSE(e.isPlaying());
}

TEST_F(ParticleTest, OneShotEffectStopsAfterItsDurationLoopingOneGoesOn) {
  // The effect has been playing since the fixture was built, so it is stopped and started anew
  // with the changed loop and duration.
  lone.Stop();
  lone.loop = false;
  lone.duration = 0.5f;
  lone.Play();
  w.Seconds(0.45);
  EXPECT_TRUE(lone.isPlaying());
  // The tolerance is slightly more than one frame of 1/60 s, about 0.017 s.
  EXPECT_NEAR(lone.time(), 0.45f, 0.02f);
  // Brings the total to 0.55 s, past the 0.5 s duration. The looping flare's time has run on
  // beyond that mark too.
  w.Seconds(0.1);
  EXPECT_FALSE(lone.isPlaying());
  EXPECT_TRUE(flare.isPlaying());
  EXPECT_GT(flare.time(), 0.5f);
  lone.Play();
  EXPECT_TRUE(lone.isPlaying());
  // Exactly zero, because no frame has run since Play; the earlier run's time must not carry over.
  EXPECT_EQ(lone.time(), 0.0f) << "played again from the start";
}

}  // namespace
