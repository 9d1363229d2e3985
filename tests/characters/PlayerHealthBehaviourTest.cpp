// Player and ally health in the gameplay scene: the HUD bar and its background, the death
// steps (bar emptied and hidden, death body, gameplay camera off, failed box 3 s later,
// carrier removed), hits after death, and the hurt sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/PlayerHealthBehaviour.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Audio.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::SoundEvents;
using platform::SoundKind;
using testing_support::TestWorld;

// Hits the player, and once an ally, through TakeDamage and follows the effects on the HUD bar,
// the scene and the recorded sounds. The bar, death body, camera and fail sound change inside the
// call itself and are checked without running a frame; removal of the carrier and the failed box
// need simulated time. Since a dead carrier is destroyed 0.2 s later, tests read its health
// component before letting that time pass.
constexpr const char* kHurtClip = "hurt";

using testing_support::CaseName;

// The gameplay scene, its player's health with a bar background (hidden, as the HUD
// starts), an audio source and the hurt clip; the hub's start-up has run.
class PlayerHealthTest : public ::testing::Test {
 protected:
  // The sound record is shared by the whole process, so it is emptied first and each test counts
  // from zero. The background and audio source are added before the frame at the end, so they are
  // in place when start-up runs. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    SoundEvents::Get().Clear();
    scene = testing_support::BuildGameplayScene(w);
    player = scene.player;
    health = player->GetComponent<PlayerHealthBehaviour>();
    bar = health->HealthBar.Get();
    ASSERT_NE(bar, nullptr);
    GameObject& back = w.Make("HealthBack", bar->gameObject().parent());
    health->PlayerHealthBack = back.AddComponent<platform::Image>();
    // Starting hidden lets a test see that a hit switched the background on.
    back.SetActive(false);
    player->AddComponent<platform::AudioSource>();
    health->HurtSound = {kHurtClip};
    w.Frames(1);
  }

  // Dereferences the background, so it must not be called once a test has reset that field.
  GameObject& background() const { return health->PlayerHealthBack->gameObject(); }
  // Live copies of the death-body template (the template itself not counted).
  std::vector<GameObject*> DeathBodies() const {
    // Copies carry the template's name, so the template is told apart by its address. That address
    // is read from `health`, which means the player must still exist and its DeathBody must still
    // be set.
    std::vector<GameObject*> out;
    for (GameObject* o : w.world.objects()) {
      if (o->name() == "DeathBody" && o != health->DeathBody.Get()) out.push_back(o);
    }
    return out;
  }
  int FailSounds() const { return SoundEvents::Get().Count(SoundKind::OneShot, testing_support::kFailClip); }
  // activeSelf is the box's own switch, whatever its parents are set to.
  bool FailedBoxShown() const { return scene.hub->FailedBox->gameObject().activeSelf(); }
  bool GameplayCameraOn() const { return scene.hub->MainCamera->gameObject().activeSelf(); }

  TestWorld w;
  testing_support::GameplayScene scene;
  GameObject* player = nullptr;
  PlayerHealthBehaviour* health = nullptr;
  platform::Image* bar = nullptr;
};

// The hits land one after another within the same frame. Health is not clamped, so an overkill
// leaves it negative, while the bar's fill stops at 0.
struct HitCase {
  const char* name;
  std::vector<int> hits;
  bool withBackground;
  float health;        // afterwards
  float fill;          // of the bar
  bool barShown;
  bool dead;
};

class PlayerHealthHitTest : public PlayerHealthTest, public ::testing::WithParamInterface<HitCase> {};

// WornDown, traced: 100 - 50 leaves 50, then 50 - 60 leaves -10, so the second hit kills, the fill
// is 0 and one body appears. ExactlyZero shows that health of 0 already counts as dead, while
// JustAlive survives on 1.
TEST_P(PlayerHealthHitTest, BarFollowsHealth) {
  const HitCase& c = GetParam();
  // Has to happen before the first hit, because that is when the background decides how the death
  // steps treat the bar.
  if (!c.withBackground) health->PlayerHealthBack.Reset();
  for (int hit : c.hits) health->TakeDamage(hit);
  EXPECT_FLOAT_EQ(health->health, c.health);
  EXPECT_NEAR(bar->fillAmount, c.fill, 1e-5f);
  EXPECT_EQ(bar->gameObject().activeSelf(), c.barShown);
  EXPECT_EQ(health->dead(), c.dead);
  EXPECT_EQ(DeathBodies().size(), c.dead ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerHealthHitTest,
    ::testing::Values(HitCase{"OneHit", {30}, true, 70, 0.7f, true, false},
                      HitCase{"TwoHits", {30, 30}, true, 40, 0.4f, true, false},
                      HitCase{"JustAlive", {99}, true, 1, 0.01f, true, false},
                      HitCase{"ExactlyZero", {100}, true, 0, 0, false, true},
                      HitCase{"Overkill", {120}, true, -20, 0, false, true},
                      HitCase{"WornDown", {50, 60}, true, -10, 0, false, true},
                      HitCase{"NoHit", {0}, true, 100, 1, true, false},
                      // Without a background the bar is neither emptied nor hidden by the
                      // death steps; it shows what the health reads, which is empty.
                      HitCase{"OneHitNoBackground", {30}, false, 70, 0.7f, true, false},
                      HitCase{"OverkillNoBackground", {120}, false, -20, 0, true, true}),
    CaseName());

TEST_F(PlayerHealthTest, FirstHitShowsTheBackground) {
  ASSERT_FALSE(background().activeSelf());
  health->TakeDamage(30);
  EXPECT_TRUE(background().activeSelf());
  EXPECT_NEAR(bar->fillAmount, 0.7f, 1e-5f);
  EXPECT_FALSE(FailedBoxShown());
  // Longer than the 3 s delay of the failed box, so a failure started by mistake would have shown
  // by now.
  w.Seconds(4.0);
  EXPECT_FALSE(FailedBoxShown()) << "a hit that leaves health fails nothing";
  EXPECT_TRUE(GameplayCameraOn());
}

TEST_F(PlayerHealthTest, DeathRunsItsStepsOnce) {
  // Position and rotation are copied before the hit, since the player is gone by the later checks.
  const platform::Vec3 where = player->position();
  const platform::Quat facing = player->rotation();
  health->TakeDamage(120);

  EXPECT_FALSE(bar->gameObject().activeSelf());
  EXPECT_EQ(bar->fillAmount, 0.0f);
  std::vector<GameObject*> bodies = DeathBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(Distance(bodies[0]->position(), where), 0.0f, 1e-4f);
  const platform::Quat turned = bodies[0]->rotation();
  // Two unit quaternions describe the same rotation when their dot product is 1 or -1, hence the
  // absolute value: the body faces as the player did.
  EXPECT_NEAR(std::abs(turned.x * facing.x + turned.y * facing.y + turned.z * facing.z + turned.w * facing.w),
              1.0f, 1e-4f);
  EXPECT_FALSE(GameplayCameraOn());
  EXPECT_EQ(FailSounds(), 1) << "the hub's fail sound, at once";
  EXPECT_FALSE(FailedBoxShown());

  // The waits add up from the death: 0.1 s is before the removal at 0.2 s and 0.25 s after it;
  // 2.95 s is before the failed box at 3 s and 3.05 s after it.
  w.Seconds(0.1);
  ASSERT_NE(scene.hub->Player.Get(), nullptr) << "still there for 0.2 s";
  w.Seconds(0.15);
  EXPECT_EQ(scene.hub->Player.Get(), nullptr) << "removed 0.2 s after the death";

  w.Seconds(2.7);  // 2.95 s after the death
  EXPECT_FALSE(FailedBoxShown());
  w.Seconds(0.1);
  EXPECT_TRUE(FailedBoxShown());
  // Still one: the sound belongs to the moment of death, and showing the box does not repeat it.
  EXPECT_EQ(FailSounds(), 1);
}

TEST_F(PlayerHealthTest, HitsAfterDeathAreIgnored) {
  health->TakeDamage(120);
  // Taken after the killing hit, so the comparison below covers the later hits alone, whether or
  // not the killing one made a sound.
  const int hurts = SoundEvents::Get().Count(SoundKind::OneShot, kHurtClip);
  w.Frames(2);
  health->TakeDamage(10);  // enemies strike on during the 0.2 s before removal
  health->TakeDamage(200);
  EXPECT_FLOAT_EQ(health->health, -20.0f);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, kHurtClip), hurts);
  EXPECT_EQ(DeathBodies().size(), 1u);
  EXPECT_EQ(FailSounds(), 1);
  // Every read of `health` is above this line, because the wait destroys the player. Four seconds
  // also give a second failure time to show.
  w.Seconds(4.0);
  EXPECT_EQ(FailSounds(), 1) << "one death, one failed box";
  EXPECT_TRUE(FailedBoxShown());
}

// The ally shares the hub and the death-body template with the player but has its own bar and no
// background. Its fields are filled in before the frame that starts it up.
TEST_F(PlayerHealthTest, AllyDeathFailsTheLevelTheSameWay) {
  GameObject& ally = w.Make("Ally");
  ally.SetTag("Ally");
  ally.SetPosition({4, 1, 2});
  GameObject& allyBar = w.Make("AllyBar", bar->gameObject().parent());
  auto* allyHealth = ally.AddComponent<PlayerHealthBehaviour>();
  allyHealth->HealthBar = allyBar.AddComponent<platform::Image>();
  allyHealth->DeathBody = health->DeathBody;
  allyHealth->GM = scene.hub;
  allyHealth->MaxHealth = 50;
  allyHealth->health = 50;
  w.Frames(1);

  allyHealth->TakeDamage(20);
  EXPECT_NEAR(allyHealth->HealthBar->fillAmount, 0.6f, 1e-5f) << "its own MaxHealth";
  // The first hit left 50 - 20 = 30, a fill of 30 / 50 = 0.6; this one brings it to exactly 0 and
  // kills.
  allyHealth->TakeDamage(30);
  ASSERT_TRUE(allyHealth->dead());
  std::vector<GameObject*> bodies = DeathBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(Distance(bodies[0]->position(), ally.position()), 0.0f, 1e-4f);
  EXPECT_FALSE(GameplayCameraOn());
  // A Ref reads as empty once its object is destroyed, so it can be tested after the wait, when
  // the plain reference `ally` may no longer be used.
  const platform::Ref<GameObject> allyRef(&ally);
  w.Seconds(3.05);
  EXPECT_TRUE(FailedBoxShown());
  EXPECT_EQ(FailSounds(), 1);
  EXPECT_FALSE(allyRef) << "the ally is removed";
  EXPECT_NE(scene.hub->Player.Get(), nullptr) << "the player is untouched";
  EXPECT_FLOAT_EQ(health->health, 100.0f);
}

// Two hits without a frame between them give two sounds, so they are not merged. With no clip set,
// the third is silent but still costs its 10.
TEST_F(PlayerHealthTest, HurtSoundOnEveryHitAtFullVolume) {
  health->TakeDamage(10);
  health->TakeDamage(10);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, kHurtClip), 2);
  EXPECT_FLOAT_EQ(SoundEvents::Get().events().back().volume, 1.0f);
  health->HurtSound = {};
  health->TakeDamage(10);
  EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, kHurtClip), 2);
  EXPECT_FLOAT_EQ(health->health, 70.0f);
}

// The hurt clip is still set here, so the hit meets a clip with nothing to play it on; damage and
// bar must go on regardless.
TEST_F(PlayerHealthTest, CarrierWithoutAudioSourceStillTakesTheHit) {
  platform::Destroy(*player->GetComponent<platform::AudioSource>());
  w.Frames(1);
  health->TakeDamage(40);
  EXPECT_FLOAT_EQ(health->health, 60.0f);
  EXPECT_NEAR(bar->fillAmount, 0.6f, 1e-5f);
}

// Health is 90 after the hit, and 90 / 0 in floating point is infinity, which a clamp would turn
// into a full bar. The zero therefore needs its own case.
TEST_F(PlayerHealthTest, ZeroMaxHealthReadsAsAnEmptyBar) {
  health->MaxHealth = 0;
  health->TakeDamage(10);
  EXPECT_EQ(bar->fillAmount, 0.0f);
  EXPECT_FALSE(std::isnan(bar->fillAmount));
}

// The operation name and its integer argument are what callers by name depend on; 100 - 25 = 75
// shows that the amount arrives.
TEST_F(PlayerHealthTest, TakeDamageIsBoundByNameWithItsAmount) {
  EXPECT_TRUE(platform::CallOperation(*health, "TakeDamage", 25));
  EXPECT_FLOAT_EQ(health->health, 75.0f);
}

TEST_F(PlayerHealthTest, EmptyDeathBodyIsOneLoggedErrorForTheWholeDeath) {
  // As an enemy's strike arrives: inside the guard of the striker's callback.
  auto strike = [&](int amount) { w->Guard(*health, "TakeDamage", [&] { health->TakeDamage(amount); }); };
  // The killing strike now fails at the body step. Death must be on record by then, or the two
  // strikes that follow would reach the empty field again and log more errors.
  health->DeathBody.Reset();
  platform::DebugLog::Get().Clear();
  strike(120);
  strike(10);
  strike(10);
  EXPECT_EQ(platform::DebugLog::Get().Count("Missing reference"), 1);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("field 'DeathBody'"));
  EXPECT_TRUE(health->dead());
}

}  // namespace
}  // namespace game
