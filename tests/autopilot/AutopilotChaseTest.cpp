// The autopilot at the wheel of a chase in a small world: a marked step volume on a car that
// an AI driver takes away along a route. The pilot rams it, drops back till the cars have
// parted, and rams it again: each ram is a separate contact (an entry of the player's car
// into the volume, after it left). It does so on a straight, round a loop, and when the
// fleeing car starts behind it.
#include <gtest/gtest.h>

#include <vector>

#include "AutopilotTestScene.h"
#include "platform/media/Particles.h"
#include "platform/packages/Vehicle.h"
#include "platform/scene/Registration.h"

namespace chase_testing {

// Counts the separate contacts of the player's car with its volume.
class TestRamCounter final : public platform::Component {
  GAME_COMPONENT(TestRamCounter)
  int rams = 0;
  int partings = 0;

  void OnTriggerEnter(platform::Collider& other) override {
    if (other.gameObject().CompareTag("PlayerCar")) ++rams;
  }
  void OnTriggerExit(platform::Collider& other) override {
    if (other.gameObject().CompareTag("PlayerCar")) ++partings;
  }
};

GAME_REGISTER(TestRamCounter) {}

}  // namespace chase_testing

namespace {

using autopilot::Autopilot;
using autopilot::Settings;
using autopilot_testing::PilotScene;
using chase_testing::TestRamCounter;
using platform::GameObject;
using platform::Vec3;
using testing_support::CaseName;

struct ChaseCase {
  const char* name;
  Vec3 vanStart;
  float vanYaw;
  std::vector<Vec3> route;
  bool loop;
  double within;  // game seconds for five rams
};

const ChaseCase kCases[] = {
    {"DownAStraight", {0, 0.05f, 30}, 0, {{0, 0, 2000}}, false, 40},
    {"RoundALoop", {0, 0.05f, 30}, 0, {{0, 0, 80}, {80, 0, 80}, {80, 0, -40}, {0, 0, -40}}, true, 90},
    {"FromBehind", {0, 0.05f, -30}, 90, {{60, 0, -30}, {60, 0, 60}, {-60, 0, 60}, {-60, 0, -30}}, true, 90},
};

class AutopilotChaseTest : public ::testing::TestWithParam<ChaseCase> {};

TEST_P(AutopilotChaseTest, RamsPartsAndRamsAgain) {
  const ChaseCase& c = GetParam();
  PilotScene scene("MainScene");
  auto& w = scene.w;

  // She sits in the car: the car is what the pilot plays.
  GameObject& player = w.Make("Player");
  player.SetTag("Player");
  player.AddComponent<platform::CharacterController>();
  player.SetActive(false);

  GameObject& car = w.Make("PlayerCar");
  car.SetTag("PlayerCar");
  car.SetPosition({0, 0.05f, 0});
  auto* body = car.AddComponent<platform::Rigidbody>();
  body->useGravity = false;
  auto* box = car.AddComponent<platform::BoxCollider>();
  box->size = {2, 1.5f, 4.5f};
  box->center = {0, 0.8f, 0};
  auto* vehicle = car.AddComponent<platform::Vehicle>();
  vehicle->topSpeed = 22;
  vehicle->acceleration = 9;

  GameObject& levels = w.Make("Levels");
  GameObject& level = w.Make("Level08", &levels);
  GameObject& van = w.Make("Van", &level);
  van.SetPosition(c.vanStart);
  van.SetEulerAngles({0, c.vanYaw, 0});
  auto* vanBox = van.AddComponent<platform::BoxCollider>();
  vanBox->size = {2.1f, 2, 5};
  vanBox->center = {0, 1, 0};
  van.AddComponent<platform::Rigidbody>()->useGravity = false;
  auto* vanVehicle = van.AddComponent<platform::Vehicle>();
  vanVehicle->playerDriven = false;
  vanVehicle->topSpeed = 14;
  vanVehicle->acceleration = 6;
  auto* driver = van.AddComponent<platform::VehicleAI>();
  driver->cruiseSpeed = 11;
  driver->loop = c.loop;
  for (Vec3 p : c.route) {
    GameObject& point = w.Make("Point", &level);
    point.SetPosition(p);
    driver->route.emplace_back(&point);
  }
  GameObject& contact = w.Make("Contact", &van);
  auto* volume = contact.AddComponent<platform::BoxCollider>();
  volume->isTrigger = true;
  volume->size = {3.3f, 2.4f, 6.2f};
  volume->center = {0, 1, 0};
  contact.AddComponent<platform::ParticleEffect>()->kind = "beam";
  auto* counter = van.AddComponent<TestRamCounter>();

  Autopilot pilot(Settings{});
  for (int guard = 0; guard < 100000 && counter->rams < 5 && platform::Time::time() < c.within; ++guard) {
    scene.Run(pilot, testing_support::kFrame);
  }
  EXPECT_GE(counter->rams, 5) << pilot.Summary();
  EXPECT_GE(counter->partings, counter->rams - 1) << "it parts between rams";
  EXPECT_NE(pilot.Summary().find("ramming 'Contact'"), std::string::npos) << pilot.Summary();
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotChaseTest, ::testing::ValuesIn(kCases), CaseName{});

}  // namespace
