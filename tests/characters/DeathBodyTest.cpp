// Spawned bodies that clear themselves away: DeathAnimSpeed slows its "Scorpion_die" clip
// to 0.3 and removes its object `destroytime` seconds after each enabling; DestroyItSelf
// removes its object `Time` seconds after it is created. Removals count game time.
#include <gtest/gtest.h>

#include "characters/DeathAnimSpeed.h"
#include "characters/DestroyItSelf.h"
#include "platform/media/Animation.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using testing_support::CaseName;
using testing_support::TestWorld;

struct RemovalCase {
  const char* name;
  bool deathAnim;  // DeathAnimSpeed, else DestroyItSelf
  float delay;     // destroytime or Time
  double stillAt;  // seconds after the spawn at which the body is still there (< 0: not checked)
  double goneAt;   // ... and by which it is gone
};

class BodyRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(BodyRemovalTest, GoneAfterItsDelay) {
  const RemovalCase& c = GetParam();
  TestWorld w;
  GameObject& holder = w.Make("Prefabs");
  holder.SetActive(false);
  GameObject& original = w.Make("Body", &holder);
  auto* clips = original.AddComponent<platform::LegacyAnimation>();
  clips->clips = {{DeathAnimSpeed::kDieClip, 2, false}};
  if (c.deathAnim) {
    original.AddComponent<DeathAnimSpeed>()->destroytime = c.delay;
  } else {
    original.AddComponent<DestroyItSelf>()->Time = c.delay;
  }
  w.Frames(1);

  GameObject& spawned = w->Instantiate(original, {1, 0, 2}, platform::Quat::Identity());
  const Ref<GameObject> body(&spawned);
  if (c.deathAnim) {
    EXPECT_FLOAT_EQ(spawned.GetComponent<platform::LegacyAnimation>()->state(DeathAnimSpeed::kDieClip).speed,
                    DeathAnimSpeed::kDieSpeed);
  }
  if (c.stillAt >= 0) {
    w.Seconds(c.stillAt);
    EXPECT_TRUE(body) << "still there at " << c.stillAt << " s";
    w.Seconds(c.goneAt - c.stillAt);
  } else {
    w.Seconds(c.goneAt);
  }
  EXPECT_FALSE(body) << "gone by " << c.goneAt << " s";
  EXPECT_NE(Ref<GameObject>(&original).Get(), nullptr) << "the template stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyRemovalTest,
                         ::testing::Values(RemovalCase{"DeathAnimAtOnce", true, 0, -1, 1.0 / 60},
                                           RemovalCase{"DeathAnimAfterOneAndAHalf", true, 1.5f, 1.45, 1.55},
                                           RemovalCase{"SelfRemovalDefaultThree", false, 3, 2.95, 3.05},
                                           RemovalCase{"SelfRemovalAtOnce", false, 0, -1, 1.0 / 60}),
                         CaseName());

TEST(DeathBodyTest, DestroyItSelfDefaultsToThreeSeconds) { EXPECT_FLOAT_EQ(DestroyItSelf().Time, 3.0f); }

TEST(DeathBodyTest, PausedGameKeepsTheBody) {
  TestWorld w;
  GameObject& body = w.Make("Body");
  body.SetActive(false);  // its fields are set before it wakes
  body.AddComponent<platform::LegacyAnimation>()->clips = {{DeathAnimSpeed::kDieClip, 2, false}};
  body.AddComponent<DeathAnimSpeed>()->destroytime = 0.5f;
  body.SetActive(true);
  const Ref<GameObject> alive(&body);
  w.Frames(1);
  platform::Time::SetTimeScale(0);
  w.Frames(120);
  EXPECT_TRUE(alive);
  platform::Time::SetTimeScale(1);
  w.Seconds(0.6);
  EXPECT_FALSE(alive);
}

TEST(DeathBodyTest, DeathAnimWithoutItsClipPlayerIsLoggedAndStillGoes) {
  TestWorld w;
  GameObject& body = w.Make("Body");
  body.SetActive(false);
  body.AddComponent<DeathAnimSpeed>()->destroytime = 0.2f;
  body.SetActive(true);
  const Ref<GameObject> alive(&body);
  w.Frames(1);
  EXPECT_TRUE(alive);
  w.Seconds(0.3);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("no LegacyAnimation"));
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace game
