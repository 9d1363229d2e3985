// Door volumes: the player on foot walking in sets the door's "Open" or "Close", switches
// the scenery lists, and 4 s after each entry both parameters are cleared again.
#include <gtest/gtest.h>

#include <string>

#include "missions/OnOffEnv.h"
#include "platform/media/Animation.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Time;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::kFrame;
using testing_support::TestWorld;

constexpr Vec3 kInside{0, 1, 0};
constexpr Vec3 kOutside{0, 1, 30};

class DoorScene {
 protected:
  void Build(bool openDoor, const char* walkerTag = "Player") {
    GameObject& door = w.Make("Door");
    animator = door.AddComponent<platform::Animator>();
    animator->states = {"Closed", "Opening"};
    GameObject& volume = w.Make("DoorVolume", &door);
    auto* box = volume.AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    env = volume.AddComponent<OnOffEnv>();
    env->OpenDoor = openDoor;
    for (int i = 0; i < 2; ++i) {
      GameObject& on = w.Make("Lamp" + std::to_string(i));
      on.SetActive(false);
      env->OnObject.emplace_back(&on);
      env->OffObject.emplace_back(&w.Make("Crate" + std::to_string(i)));
    }
    // Something that walks: a small solid box carried by a kinematic body.
    walker = &w.Make("Walker");
    walker->SetTag(walkerTag);
    walker->SetPosition(kOutside);
    walker->AddComponent<platform::BoxCollider>()->size = {0.6f, 1.8f, 0.6f};
    walker->AddComponent<platform::Rigidbody>()->isKinematic = true;
    w.Frames(2);
  }
  // Walks the walker in (or out) and lets the physics see it.
  void WalkIn() {
    walker->SetPosition(kInside);
    w.Frames(3);
  }
  void WalkOut() {
    walker->SetPosition(kOutside);
    w.Frames(3);
  }
  void RunTo(double t) {
    while (Time::time() < t - 1e-9) w.Frames(1);
  }
  bool Open() { return animator->GetBool("Open"); }
  bool Close() { return animator->GetBool("Close"); }
  bool AllOn() { return env->OnObject[0]->activeSelf() && env->OnObject[1]->activeSelf(); }
  bool AllOff() { return !env->OffObject[0]->activeSelf() && !env->OffObject[1]->activeSelf(); }

  TestWorld w;
  platform::Animator* animator = nullptr;
  OnOffEnv* env = nullptr;
  GameObject* walker = nullptr;
};

struct DoorCase {
  const char* name;
  bool openDoor;
  const char* tag;
  bool reacts;
};

void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }

class OnOffEnvTest : public DoorScene, public ::testing::TestWithParam<DoorCase> {
 protected:
  void SetUp() override { Build(GetParam().openDoor, GetParam().tag); }
};

TEST_P(OnOffEnvTest, EntrySetsTheDoorAndSwitchesSceneryThenClearsAfterFourSeconds) {
  const DoorCase c = GetParam();
  const double entered = Time::time();
  WalkIn();
  EXPECT_EQ(Open(), c.reacts && c.openDoor);
  EXPECT_EQ(Close(), c.reacts && !c.openDoor);
  EXPECT_EQ(AllOn(), c.reacts);
  EXPECT_EQ(AllOff(), c.reacts);
  RunTo(entered + 4 - 2 * kFrame);
  EXPECT_EQ(Open() || Close(), c.reacts) << "held until 4 s after the entry";
  RunTo(entered + 4 + 3 * kFrame);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(Close());
  EXPECT_EQ(AllOn(), c.reacts) << "the scenery stays switched";
}

INSTANTIATE_TEST_SUITE_P(Doors, OnOffEnvTest,
                         ::testing::Values(DoorCase{"Opens", true, "Player", true},
                                           DoorCase{"Closes", false, "Player", true},
                                           DoorCase{"SomeoneElse", true, "Enemy", false}),
                         CaseName{});

class OnOffEnvTwiceTest : public DoorScene, public ::testing::Test {
 protected:
  void SetUp() override { Build(true); }
};

// A second entry within 4 s sets the parameter again, but the first entry's clearing still
// comes 4 s after the first entry; the second one clears again 4 s after itself.
TEST_F(OnOffEnvTwiceTest, TheFirstClearingComesFourSecondsAfterTheFirstEntry) {
  const double first = Time::time();
  WalkIn();
  ASSERT_TRUE(Open());
  WalkOut();
  RunTo(first + 2);
  const double second = Time::time();
  WalkIn();
  EXPECT_TRUE(Open());
  RunTo(first + 4 + 3 * kFrame);
  EXPECT_FALSE(Open()) << "cleared by the first entry's timed call";
  // Set again by hand: the second entry's call clears it 4 s after the second entry.
  animator->SetBool("Open", true);
  RunTo(second + 4 - 2 * kFrame);
  EXPECT_TRUE(Open());
  RunTo(second + 4 + 3 * kFrame);
  EXPECT_FALSE(Open());
  // The volume stays live.
  WalkOut();
  WalkIn();
  EXPECT_TRUE(Open());
}

// The door's animation controller is a content contract: without one the entry is one
// logged error, and the scenery is left alone.
TEST(OnOffEnvContract, ADoorWithoutAnimatorIsALoggedError) {
  TestWorld w;
  GameObject& door = w.Make("BareDoor");
  GameObject& volume = w.Make("DoorVolume", &door);
  auto* box = volume.AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 4, 4};
  auto* env = volume.AddComponent<OnOffEnv>();
  GameObject& lamp = w.Make("Lamp");
  lamp.SetActive(false);
  env->OnObject.emplace_back(&lamp);
  GameObject& walker = w.Make("Walker");
  walker.SetTag("Player");
  walker.AddComponent<platform::BoxCollider>();
  walker.AddComponent<platform::Rigidbody>()->isKinematic = true;
  walker.SetPosition(kOutside);
  w.Frames(2);
  walker.SetPosition(kInside);
  w.Frames(3);
  EXPECT_FALSE(lamp.activeSelf());
  EXPECT_EQ(platform::DebugLog::Get().Count("the door 'BareDoor' has no Animator"), 1);
}

}  // namespace
}  // namespace game
