// The screen fade: its frame-exact ramps and hold at several frame rates, a fade while the
// game is paused, a fade scheduled by name with work behind the black, overlapping fades,
// a cover that goes away mid-fade, and the plain cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelcontrol/GameManager.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::Time;
using testing_support::BuildGameplayScene;
using testing_support::GameplayScene;
using testing_support::TestWorld;

class FadeFixture {
 protected:
  void Start() {
    scene = BuildGameplayScene(w, {.storedLevel = 16});
    w.Frames(1);
    group = hub().FadeCutSceneImage->gameObject().GetComponent<platform::CanvasGroup>();
  }
  GameManager& hub() { return *scene.hub; }
  float Alpha() { return group->alpha; }
  bool CoverOn() { return hub().FadeCutSceneImage->gameObject().activeSelf(); }

  TestWorld w;
  GameplayScene scene;
  platform::Ref<platform::CanvasGroup> group;
};

struct RateCase {
  int fps;
  int holdFrames;  // frames of the 1 s hold
};

class FadeRateTest : public FadeFixture, public ::testing::TestWithParam<RateCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    Start();
  }
};

// Opacity after each frame: 21 rising steps of 0.05 (one a frame), the hold, 21 falling
// steps, then the cover switched off: 42 frames plus 1 s at any of these rates.
TEST_P(FadeRateTest, RampsTakeTwentyOneFramesEachAroundAOneSecondHold) {
  const RateCase c = GetParam();
  const double frame = 1.0 / c.fps;
  hub().ImageFade();
  std::vector<float> alpha{Alpha()};  // [0]: right after the call
  std::vector<bool> on{CoverOn()};
  const int total = 42 + c.holdFrames;
  for (int i = 0; i < total + 3; ++i) {
    w.Frames(1, frame);
    alpha.push_back(Alpha());
    on.push_back(CoverOn());
  }
  for (int k = 0; k <= 20; ++k) EXPECT_NEAR(alpha[static_cast<size_t>(k)], 0.05f * static_cast<float>(k + 1), 1e-4f) << k;
  for (int k = 21; k < 21 + c.holdFrames; ++k) EXPECT_NEAR(alpha[static_cast<size_t>(k)], 1.05f, 1e-4f) << k;
  for (int j = 0; j <= 20; ++j) {
    EXPECT_NEAR(alpha[static_cast<size_t>(21 + c.holdFrames + j)], 0.95f - 0.05f * static_cast<float>(j), 1e-4f) << j;
  }
  for (int k = 0; k < total; ++k) EXPECT_TRUE(on[static_cast<size_t>(k)]) << k;
  EXPECT_FALSE(on[static_cast<size_t>(total)]);
  EXPECT_FALSE(on.back());
  EXPECT_EQ(w->RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FadeRateTest,
                         ::testing::Values(RateCase{30, 30}, RateCase{60, 60}, RateCase{144, 144}),
                         [](const ::testing::TestParamInfo<RateCase>& p) { return std::to_string(p.param.fps) + "fps"; });

class FadeTest : public FadeFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    Start();
  }
  void TearDown() override { Time::SetTimeScale(1); }
};

TEST_F(FadeTest, WhilePausedTheOverlayWaitsAtItsFirstStep) {
  Time::SetTimeScale(0);
  hub().ImageFade();
  w.Frames(120);
  EXPECT_TRUE(CoverOn());
  EXPECT_NEAR(Alpha(), 0.05f, 1e-5f);
  Time::SetTimeScale(1);
  w.Frames(1);
  EXPECT_NEAR(Alpha(), 0.10f, 1e-5f);
}

// Work behind the black: a fade scheduled by name 6 s after an action, the caller's
// switch 7 s after it, which must land while the screen is fully covered.
TEST_F(FadeTest, ScheduledFadeCoversTheCallersSwitchOneSecondLater) {
  for (double frame : {1.0 / 30, 1.0 / 144}) {
    const double t0 = Time::time();
    hub().Invoke("ImageFade", 6.0f);
    w.Seconds(7.0 - (Time::time() - t0), frame);
    EXPECT_TRUE(CoverOn()) << frame;
    EXPECT_GE(Alpha(), 1.0f) << frame;
    w.Seconds(3.0, frame);
    EXPECT_FALSE(CoverOn()) << frame;
  }
}

TEST_F(FadeTest, OverlappingFadesEndWithTheCoverOff) {
  hub().ImageFade();
  w.Frames(30);
  hub().ImageFade();
  w.Seconds(1.0);
  EXPECT_TRUE(CoverOn());
  w.Seconds(2.0);
  EXPECT_FALSE(CoverOn());
  EXPECT_EQ(w->RoutineCount(), 0u);
}

TEST_F(FadeTest, CoverRemovedMidFadeEndsTheFadeWithOneError) {
  hub().ImageFade();
  w.Frames(5);
  w->Destroy(hub().FadeCutSceneImage->gameObject());
  w.Seconds(3.0);
  EXPECT_EQ(platform::DebugLog::Get().Count("Missing reference: field 'FadeCutSceneImage'"), 1);
  EXPECT_EQ(w->RoutineCount(), 0u);
}

TEST_F(FadeTest, PlainCoverOnAndOff) {
  hub().FadeImageFalse();  // already hidden: nothing changes
  EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf());
  hub().FadeImageOn();
  EXPECT_TRUE(hub().FadeImage->gameObject().activeSelf());
  hub().Invoke("FadeImageFalse", 1.0f);
  w.Seconds(1.0);
  EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
