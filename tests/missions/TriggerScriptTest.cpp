// The level success sequence (its 0 / 2 / 4 / 5 s timeline and the silent clicks after
// it) and finish volumes (the hub found at start-up, entry by the player on foot only).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "missions/TriggerScript.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Time;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::kFrame;
using testing_support::TestWorld;

constexpr int kFootLevel = 16;
constexpr int kCarLevel = 8;

class SuccessScene {
 protected:
  void Build(int level) {
    scene = BuildGameplayScene(w, {.storedLevel = level});
    w.Frames(1);
  }
  GameManager& hub() { return *scene.hub; }
  // Steps until game time reaches `t` (within a step).
  void RunTo(double t) {
    while (Time::time() < t - 1e-9) w.Frames(1);
  }
  int StoredLevel() { return platform::SettingsStore::Current().GetInt(kLevelKey); }

  TestWorld w;
  GameplayScene scene;
};

// --- The success sequence -----------------------------------------------------------------

struct Moment {
  const char* name;
  double at;  // seconds after StayinParking
  bool successCamera;
  bool completed;  // the next level is stored as current
  bool successBox;
};

class StayinParkingTest : public SuccessScene, public ::testing::Test {
 protected:
  void SetUp() override { Build(kFootLevel); }
};

TEST_F(StayinParkingTest, SuccessCameraThenCompletedThenBoxThenCameraBack) {
  const Moment timeline[] = {
      {"AtTheCall", 0, true, false, false},
      {"BeforeTwoSeconds", 2 - kFrame, true, false, false},
      {"AtTwoSeconds", 2, true, true, false},
      {"BeforeFourSeconds", 4 - kFrame, true, true, false},
      {"AtFourSeconds", 4, true, true, true},
      {"BeforeFiveSeconds", 5 - kFrame, true, true, true},
      {"AtFiveSeconds", 5, false, true, true},
      {"Later", 8, false, true, true},
  };
  const double start = Time::time();
  scene.success->StayinParking();
  EXPECT_FALSE(hub().GetComponent<platform::AudioSource>()->enabled());
  EXPECT_FALSE(hub().Joystick->activeSelf()) << "controls hidden with the success camera";
  for (const Moment& m : timeline) {
    RunTo(start + m.at);
    SCOPED_TRACE(m.name);
    EXPECT_EQ(scene.successCamera->activeSelf(), m.successCamera);
    EXPECT_EQ(hub().MainCamera->gameObject().activeSelf(), !m.successCamera);
    EXPECT_EQ(StoredLevel(), m.completed ? kFootLevel + 1 : kFootLevel);
    EXPECT_EQ(hub().SuccessBox->gameObject().activeSelf(), m.successBox);
  }
}

// The success box's buttons still work after the sequence, but their click sound is gone
// with the hub's sound source.
TEST_F(StayinParkingTest, ClicksAfterItAreSilent) {
  GameObject& next = w.Make("NextButton", &hub().SuccessBox->gameObject());
  next.AddComponent<platform::RectTransform>();
  next.AddComponent<platform::Image>();
  auto* button = next.AddComponent<platform::Button>();
  button->onClick.push_back({&hub(), "ButtonClickSound", {}});
  int presses = 0;
  button->AddListener(hub(), [&presses] { ++presses; });
  auto clicks = [] { return platform::SoundEvents::Get().Count(platform::SoundKind::OneShot, testing_support::kClickClip); };

  // Before: the same button clicks audibly.
  hub().SuccessBox->gameObject().SetActive(true);
  const int before = clicks();
  platform::Input::Click(next.GetHandle());
  w.Frames(1);
  ASSERT_EQ(presses, 1);
  ASSERT_EQ(clicks(), before + 1);
  hub().SuccessBox->gameObject().SetActive(false);

  const double start = Time::time();
  scene.success->StayinParking();
  RunTo(start + 4);
  ASSERT_TRUE(hub().SuccessBox->gameObject().activeSelf());
  platform::Input::Click(next.GetHandle());
  w.Frames(1);
  EXPECT_EQ(presses, 2) << "the button itself still works";
  EXPECT_EQ(clicks(), before + 1) << "no click sound after the success sequence";
}

// --- Finish volumes -----------------------------------------------------------------------

struct StartCase {
  const char* name;
  bool activeFromTheStart;  // else switched on later, as level content is
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FinishVolumeStartTest : public SuccessScene, public ::testing::TestWithParam<StartCase> {};

TEST_P(FinishVolumeStartTest, FindsTheHubAtStartUp) {
  scene = BuildGameplayScene(w, {.storedLevel = kFootLevel});
  GameObject& volume = w.Make("Finish");
  auto* finish = volume.AddComponent<TriggerScript>();
  volume.SetActive(GetParam().activeFromTheStart);
  w.Frames(1);
  EXPECT_EQ(finish->hub().Get() != nullptr, GetParam().activeFromTheStart);
  volume.SetActive(true);
  w.Frames(1);
  EXPECT_EQ(finish->hub().Get(), scene.hub);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FinishVolumeStartTest,
                         ::testing::Values(StartCase{"ActiveFromTheStart", true}, StartCase{"SwitchedOnLater", false}),
                         CaseName{});

struct EntryCase {
  const char* name;
  bool byPlayer;  // the player on foot walks in; else the car drives in
  bool finishes;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class FinishVolumeEntryTest : public SuccessScene, public ::testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override { Build(kCarLevel); }
};

// Only the object tagged "Player" finishes: the success sequence, the controls hidden, the
// dashboard canvas switched off on an object that stays active, the volume's effect off.
TEST_P(FinishVolumeEntryTest, OnlyThePlayerOnFootFinishes) {
  const EntryCase c = GetParam();
  GameObject& volume = w.Make("Finish");
  volume.SetPosition({0, 1, 80});
  auto* box = volume.AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 4, 4};
  platform::Ref<platform::ParticleEffect> effect = volume.AddComponent<platform::ParticleEffect>();
  volume.AddComponent<TriggerScript>();
  w.Frames(2);
  ASSERT_TRUE(effect->isPlaying());
  ASSERT_TRUE(hub().CarCanvas->enabled());
  const bool joystick = hub().Joystick->activeSelf();

  GameObject& mover = c.byPlayer ? *scene.player : *scene.car;
  mover.SetPosition({0, 1, 80});
  w.Frames(5);

  EXPECT_EQ(scene.successCamera->activeSelf(), c.finishes);
  EXPECT_EQ(hub().GetComponent<platform::AudioSource>()->enabled(), !c.finishes);
  EXPECT_EQ(hub().CarCanvas->enabled(), !c.finishes);
  EXPECT_TRUE(hub().CarCanvas->gameObject().activeSelf()) << "only the canvas component goes";
  EXPECT_EQ(effect->isPlaying(), !c.finishes);
  EXPECT_EQ(hub().Joystick->activeSelf(), joystick && !c.finishes);
  RunTo(Time::time() + 4);
  EXPECT_EQ(hub().SuccessBox->gameObject().activeSelf(), c.finishes);
}

INSTANTIATE_TEST_SUITE_P(Movers, FinishVolumeEntryTest,
                         ::testing::Values(EntryCase{"PlayerOnFoot", true, true}, EntryCase{"Car", false, false}),
                         CaseName{});

}  // namespace
}  // namespace game
