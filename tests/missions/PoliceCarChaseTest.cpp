// The car chase on the fleeing car: one hit per contact of the player's car (however long
// it lasts; the next needs the cars to part), nothing from other things that touch it, the
// bar after each hit, and at 0 the end steps (the AI driver off, drag 2, the level recorded,
// the success box 1 s later, the dashboard and the controls gone), which every later hit
// runs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "levelcontrol/GameManager.h"
#include "missions/PoliceCarChase.h"
#include "platform/packages/Vehicle.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

using platform::ArgKind;
using platform::GameObject;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::NamesCase;
using testing_support::TestWorld;

constexpr int kChaseLevel = 8;

class ChaseNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ChaseNamesTest, FieldsInOrderWithTheirStartValuesAndOperationsAsSpelled) {
  testing_support::ExpectRegisteredNames(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Chase, ChaseNamesTest,
                         ::testing::Values(NamesCase{"PoliceCarChase",
                                                     &PoliceCarChase::StaticType,
                                                     {{"GM", "null"},
                                                      {"b_Hit", "true"},
                                                      {"CarHealthBar", "null"},
                                                      {"CarBarBackground", "null"},
                                                      {"health", "100"},
                                                      {"MaxHealth", "100"}},
                                                     {{"TakeDamage", ArgKind::Int}}}),
                         CaseName{});

// What touches the fleeing car: the player's car, or another moving body with a tag.
enum class Act {
  CarIn,     // the player's car drives into the fleeing car's volume
  CarOut,    // and parts from it
  OtherIn,   // the other body (tagged as the case says) touches it
  OtherOut,  // and leaves
  Stay,      // a second goes by, nothing moves
};

struct ContactCase {
  std::string name;
  std::string otherTag;  // the other body's tag
  std::vector<Act> acts;
  float health;          // after the acts
  bool armed;            // b_Hit after the acts
  bool won;              // the end steps ran
  friend void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<Act> Hits(int n) {
  std::vector<Act> acts;
  for (int i = 0; i < n; ++i) {
    acts.push_back(Act::CarIn);
    acts.push_back(Act::CarOut);
  }
  return acts;
}

const ContactCase kContacts[] = {
    {"NothingTouchedNothingTaken", "Untagged", {Act::Stay}, 100, true, false},
    {"ALongContactIsOneHit", "Untagged", {Act::CarIn, Act::Stay, Act::Stay, Act::Stay}, 80, false, false},
    {"PartingArmsItAgain", "Untagged", {Act::CarIn, Act::CarOut}, 80, true, false},
    {"PartAndTouchAgainIsTheNextHit", "Untagged", {Act::CarIn, Act::CarOut, Act::CarIn}, 60, false, false},
    {"FourHitsLeaveItRunning", "Untagged", Hits(4), 20, true, false},
    {"TheFifthHitStopsIt", "Untagged", Hits(5), 0, true, true},
    {"HitsAfterTheWinCountOnBelowZero", "Untagged", Hits(7), -40, true, true},
    {"ThePlayerOnFootDoesNotHit", "Player", {Act::OtherIn, Act::Stay, Act::OtherOut}, 100, true, false},
    {"AnEnemyDoesNotHit", "Enemy", {Act::OtherIn, Act::OtherOut, Act::OtherIn}, 100, true, false},
    {"AnUntaggedBodyDoesNotHit", "Untagged", {Act::OtherIn, Act::OtherOut}, 100, true, false},
    // Only the player's car parting arms it: another body leaving while she pushes on
    // does not give her a second hit.
    {"AnotherBodyLeavingDoesNotArmIt", "Player", {Act::CarIn, Act::OtherIn, Act::OtherOut, Act::Stay}, 80, false,
     false},
    {"AnotherBodyInsideDoesNotStopTheNextHit", "Enemy", {Act::OtherIn, Act::CarIn, Act::CarOut, Act::CarIn}, 60,
     false, false},
};

// The hub's gameplay scene in the chase level, and a fleeing car standing well away from the
// player's car, its volume a trigger on its own body, its bar and the bar's background on
// the play screen (the background hidden until the first hit).
struct ChaseScene {
  explicit ChaseScene(bool withBackground = true) {
    scene = BuildGameplayScene(w, {.storedLevel = kChaseLevel});
    GameObject& ui = *scene.hub->FailedBox->gameObject().parent();
    if (withBackground) {
      GameObject& backObject = w.Make("CarBarBackground", &ui);
      back = backObject.AddComponent<platform::Image>();
      backObject.SetActive(false);
      bar = w.Make("CarHealthBar", &backObject).AddComponent<platform::Image>();
    } else {
      bar = w.Make("CarHealthBar", &ui).AddComponent<platform::Image>();
    }
    bar->type = "filled";

    thieves = &w.Make("ThievesCar");
    thieves->SetPosition(kThievesAt);
    auto* volume = thieves->AddComponent<platform::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {3, 2, 6};
    body = thieves->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    thieves->AddComponent<platform::Vehicle>()->playerDriven = false;
    ai = thieves->AddComponent<platform::VehicleAI>();  // no route: it stands
    chase = thieves->AddComponent<PoliceCarChase>();
    chase->GM = scene.hub;
    chase->CarHealthBar = bar;
    chase->CarBarBackground = back;

    other = &w.Make("Other");
    other->SetPosition(kAway + Vec3{10, 0, 0});
    other->AddComponent<platform::BoxCollider>()->size = {1, 2, 1};
    other->AddComponent<platform::Rigidbody>()->useGravity = false;

    w.Frames(1);  // the hub's start-up: the car out at its slot, frozen (she is on foot)
    scene.car->SetPosition(kAway);
    scene.car->SetEulerAngles({0, 0, 0});  // nose to the fleeing car's tail
    w.Frames(2);
  }

  void Do(Act act) {
    switch (act) {
      case Act::CarIn: scene.car->SetPosition(thieves->position() + Vec3{0, 0, -4.0f}); break;
      case Act::CarOut: scene.car->SetPosition(kAway); break;
      case Act::OtherIn: other->SetPosition(thieves->position() + Vec3{2.0f, 0, 0}); break;
      case Act::OtherOut: other->SetPosition(kAway + Vec3{10, 0, 0}); break;
      case Act::Stay: w.Seconds(1); return;
    }
    w.Frames(3);  // at least one physics step sees the new places
  }

  static constexpr Vec3 kThievesAt{300, 0.5f, 300};
  static constexpr Vec3 kAway{300, 0.5f, 200};

  TestWorld w;
  GameplayScene scene;
  GameObject* thieves = nullptr;
  GameObject* other = nullptr;
  platform::Rigidbody* body = nullptr;
  platform::VehicleAI* ai = nullptr;
  PoliceCarChase* chase = nullptr;
  platform::Image* bar = nullptr;
  platform::Image* back = nullptr;
};

class ChaseContacts : public ChaseScene, public ::testing::TestWithParam<ContactCase> {};

TEST_P(ChaseContacts, OneHitPerContactOfThePlayersCarOnly) {
  const ContactCase& c = GetParam();
  other->SetTag(c.otherTag);
  for (Act act : c.acts) Do(act);
  EXPECT_FLOAT_EQ(chase->health, c.health);
  EXPECT_EQ(chase->b_Hit, c.armed);
  EXPECT_NEAR(bar->fillAmount, std::max(0.0f, c.health / 100), 1e-5f);
  // The background comes with the first hit and goes at the win.
  EXPECT_EQ(back->gameObject().activeSelf(), c.health < 100 && !c.won);
  EXPECT_EQ(ai->enabled(), !c.won);
  EXPECT_FLOAT_EQ(body->drag, c.won ? 2.0f : 0.0f);
  EXPECT_EQ(scene.hub->CarCanvas->gameObject().activeSelf(), !c.won);
  EXPECT_EQ(platform::SettingsStore::Current().GetInt("SavedLevel") > kChaseLevel, c.won);
  w.Seconds(1.1);
  EXPECT_EQ(scene.hub->SuccessBox->gameObject().activeSelf(), c.won);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChaseContacts, ::testing::ValuesIn(kContacts), CaseName{});

// The bar after each hit: 0.8, 0.6, 0.4, 0.2, then empty and hidden.
TEST(PoliceCarChaseBar, ReadsTheHealthLeftAfterEachHit) {
  ChaseScene s;
  const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
  for (float fill : expected) {
    s.Do(Act::CarIn);
    EXPECT_NEAR(s.bar->fillAmount, fill, 1e-5f);
    EXPECT_EQ(s.back->gameObject().activeSelf(), fill > 0);
    s.Do(Act::CarOut);
  }
}

// The win's timeline: recorded and the controls gone at once, the success box at 1 s.
TEST(PoliceCarChaseWin, TheSuccessBoxOpensOneSecondAfterTheLastHit) {
  ChaseScene s;
  for (int i = 0; i < 4; ++i) {
    s.Do(Act::CarIn);
    s.Do(Act::CarOut);
  }
  s.scene.car->SetPosition(ChaseScene::kThievesAt + Vec3{0, 0, -4.0f});
  // Frame by frame until the hit lands.
  int guard = 0;
  while (platform::SettingsStore::Current().GetInt("SavedLevel") <= kChaseLevel && guard++ < 10) s.w.Frames(1);
  ASSERT_LT(guard, 10);
  EXPECT_FALSE(s.scene.hub->Joystick->activeSelf());
  EXPECT_FALSE(s.scene.hub->ButonsCanvas->gameObject().activeSelf());
  s.w.Seconds(0.95);
  EXPECT_FALSE(s.scene.hub->SuccessBox->gameObject().activeSelf());
  s.w.Seconds(0.1);
  EXPECT_TRUE(s.scene.hub->SuccessBox->gameObject().activeSelf());
}

// A hit after the win runs the end steps again: what was switched back on goes off again
// and the success box is timed once more.
TEST(PoliceCarChaseWin, EveryHitAfterTheWinRepeatsTheEndSteps) {
  ChaseScene s;
  for (Act act : Hits(5)) s.Do(act);
  s.w.Seconds(1.5);
  ASSERT_TRUE(s.scene.hub->SuccessBox->gameObject().activeSelf());
  s.scene.hub->SuccessBox->gameObject().SetActive(false);
  s.scene.hub->CarCanvas->gameObject().SetActive(true);
  s.ai->SetEnabled(true);
  s.Do(Act::CarIn);
  EXPECT_FALSE(s.scene.hub->CarCanvas->gameObject().activeSelf());
  EXPECT_FALSE(s.ai->enabled());
  s.w.Seconds(1.1);
  EXPECT_TRUE(s.scene.hub->SuccessBox->gameObject().activeSelf());
}

// Without a background the bar is only filled: it reads 0 at the win and stays where it is.
TEST(PoliceCarChaseBar, WithoutABackgroundTheBarStaysAndReadsEmpty) {
  ChaseScene s(false);
  for (Act act : Hits(5)) s.Do(act);
  EXPECT_EQ(s.bar->fillAmount, 0.0f);
  EXPECT_TRUE(s.bar->gameObject().activeSelf());
  EXPECT_FALSE(s.ai->enabled());
}

// Let go at the win, the fleeing car rolls on under drag 2 to a stand; it is not braked.
TEST(PoliceCarChaseWin, TheStoppedCarRollsToRest) {
  ChaseScene s;
  for (Act act : Hits(4)) s.Do(act);
  GameObject& far = s.w.Make("Far");
  far.SetPosition(ChaseScene::kThievesAt + Vec3{0, 0, 400});
  s.ai->route.emplace_back(&far);
  s.w.Seconds(3);
  const float cruising = s.body->velocity.Length();
  ASSERT_GT(cruising, 8.0f);
  // The last hit, on the moving car, from behind.
  s.Do(Act::CarIn);
  ASSERT_FALSE(s.ai->enabled());
  const float z0 = s.thieves->position().z;
  s.Do(Act::CarOut);
  s.w.Seconds(0.3);
  EXPECT_GT(s.body->velocity.Length(), cruising * 0.4f) << "rolling on, not braked";
  s.w.Seconds(5);
  EXPECT_LT(s.body->velocity.Length(), 0.05f);
  EXPECT_GT(s.thieves->position().z - z0, 3.0f);
}

}  // namespace
}  // namespace game
