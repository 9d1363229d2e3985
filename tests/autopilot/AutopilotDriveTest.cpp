// The autopilot at the wheel in a small world: with the player in the car (the car is what
// it plays), it drives along the road links round a block to a marked stop, turning round
// first when the car starts facing away, and backs out when it noses into a wall; in the
// stop it brakes and waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AutopilotTestScene.h"
#include "platform/packages/NavGraph.h"
#include "platform/media/Particles.h"
#include "platform/packages/Vehicle.h"
#include "platform/scene/Registration.h"

namespace drive_testing {

// A car stop: notes the moment the player's car first drives in.
class TestCarStop final : public platform::Component {
  GAME_COMPONENT(TestCarStop)
  double reachedAt = -1;

  void OnTriggerEnter(platform::Collider& other) override {
    if (other.gameObject().CompareTag("PlayerCar") && reachedAt < 0) reachedAt = platform::Time::time();
  }
};

GAME_REGISTER(TestCarStop) {}

}  // namespace drive_testing

namespace {

using autopilot::Autopilot;
using autopilot::Settings;
using autopilot_testing::PilotScene;
using drive_testing::TestCarStop;
using platform::GameObject;
using platform::Vec3;
using testing_support::CaseName;

struct DriveCase {
  const char* name;
  Vec3 start;
  float yaw;         // the car's heading at the start
  bool wallAhead;    // a wall just in front of the car's nose
  double within;     // game seconds
};

const DriveCase kCases[] = {
    {"AlongTheRoadRoundTheBlock", {0, 0, 0}, 0, false, 30},
    {"TurnsRoundFirst", {0, 0, 0}, 180, false, 40},
    {"BacksOutOfAWall", {0, 0, 50}, 90, true, 45},
};

class AutopilotDriveTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(AutopilotDriveTest, ReachesTheStop) {
  const DriveCase& c = GetParam();
  PilotScene scene("MainScene");
  auto& w = scene.w;

  // The player on foot is out of sight: she sits in the car.
  GameObject& player = w.Make("Player");
  player.SetTag("Player");
  player.AddComponent<platform::CharacterController>();
  player.SetActive(false);

  GameObject& car = w.Make("PlayerCar");
  car.SetTag("PlayerCar");
  car.SetPosition(c.start + Vec3{0, 0.05f, 0});
  car.SetEulerAngles({0, c.yaw, 0});
  auto* body = car.AddComponent<platform::Rigidbody>();
  body->useGravity = false;
  auto* box = car.AddComponent<platform::BoxCollider>();
  box->size = {2, 1.5f, 4.5f};
  box->center = {0, 0.8f, 0};
  car.AddComponent<platform::Vehicle>();

  // A block between the start and the stop; the road goes north, then east along it.
  GameObject& block = w.Make("Block");
  block.SetPosition({35, 3, 25});
  block.AddComponent<platform::BoxCollider>()->size = {50, 6, 30};
  if (c.wallAhead) {
    GameObject& wall = w.Make("Wall");
    wall.SetPosition(c.start + Vec3{4.5f, 2, 0});
    wall.AddComponent<platform::BoxCollider>()->size = {1, 4, 12};
  }
  auto* nav = w.Make("Nav").AddComponent<platform::NavGraph>();
  nav->points = {{"south", {0, 0, 0}}, {"north", {0, 0, 60}}, {"east", {70, 0, 60}}, {"path", {-30, 0, 30}}};
  nav->links = {{"south", "north", "road"}, {"north", "east", "road"}, {"south", "path", "walk"}, {"path", "east", "walk"}};
  nav->Rebuild();

  GameObject& levels = w.Make("Levels");
  GameObject& level = w.Make("Level09", &levels);
  GameObject& stop = w.Make("Stop", &level);
  stop.SetPosition({70, 1, 60});
  auto* volume = stop.AddComponent<platform::BoxCollider>();
  volume->isTrigger = true;
  volume->size = {8, 3, 8};
  stop.AddComponent<platform::ParticleEffect>();
  auto* reached = stop.AddComponent<TestCarStop>();

  Autopilot pilot(Settings{});
  // The walkers' path west of the block is shorter, but a car keeps to the road: it never
  // goes west of the road it starts on.
  float westmost = car.position().x;
  for (int guard = 0; guard < 100000 && reached->reachedAt < 0 && platform::Time::time() < c.within; ++guard) {
    scene.Run(pilot, testing_support::kFrame);
    westmost = std::min(westmost, car.position().x);
  }
  ASSERT_GE(reached->reachedAt, 0) << pilot.Summary();
  EXPECT_GT(westmost, -15.0f);
  // Inside it brakes and waits for the stop to play out.
  scene.Run(pilot, 4);
  EXPECT_LT(platform::Distance(car.position(), stop.position()), 5.5f);
  EXPECT_LT(std::abs(platform::Dot(body->velocity, car.forward())), 0.5f);
  EXPECT_NE(pilot.Summary().find("'Stop' to play out"), std::string::npos) << pilot.Summary();
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotDriveTest, ::testing::ValuesIn(kCases), CaseName{});

}  // namespace
