// The dashboard's speedometer: the car's speed, forwards or backwards, as a whole number of
// km/h and as the dial's sweep; a missing car reads 0.
#include "platform/packages/Speedometer.h"

#include <gtest/gtest.h>

#include "platform/packages/Vehicle.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::TestWorld;

class SpeedometerTest : public ::testing::Test {
 protected:
  SpeedometerTest() {
    Input::Reset();
    car = &w.Make("Car");
    car->AddComponent<BoxCollider>()->size = {2, 1, 4};
    body = car->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->drag = 0;
    vehicle = car->AddComponent<Vehicle>();
    vehicle->topSpeed = 20;
    vehicle->reverseSpeed = 5;
    GameObject& dial = w.Make("Dial");
    dial.AddComponent<Canvas>();
    meter = dial.AddComponent<Speedometer>();
    meter->vehicle = vehicle;
    meter->readout = dial.AddComponent<Text>();
    Image* sweep = dial.AddComponent<Image>();
    sweep->type = "filled";
    sweep->fillMethod = "radial";
    meter->sweep = sweep;
    meter->fullScale = 100;
  }
  ~SpeedometerTest() override { Input::Reset(); }
  std::string Shown() const { return meter->readout->text; }
  float Sweep() const { return meter->sweep->fillAmount; }

  TestWorld w;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  Vehicle* vehicle = nullptr;
  Speedometer* meter = nullptr;
};

TEST_F(SpeedometerTest, ReadsTheCarsSpeedAsKilometresAnHourAndItsSweep) {
  w.Frames(1);
  EXPECT_EQ(Shown(), "0");
  EXPECT_FLOAT_EQ(Sweep(), 0.0f);
  Input::SetAxis("Vertical", 1);
  w.Seconds(5);  // flat out: 20 m/s
  EXPECT_NEAR(vehicle->ForwardSpeed(), 20.0f, 0.01f);
  EXPECT_EQ(Shown(), "72");
  EXPECT_NEAR(Sweep(), 0.72f, 0.001f);
  Input::SetAxis("Vertical", -1);
  w.Seconds(5);  // braked, then reversing at 5 m/s: still a speed, not a negative one
  EXPECT_NEAR(vehicle->ForwardSpeed(), -5.0f, 0.01f);
  EXPECT_EQ(Shown(), "18");
  EXPECT_NEAR(Sweep(), 0.18f, 0.001f);
}

TEST_F(SpeedometerTest, PastFullScaleTheSweepIsFullAndAGoneCarReadsZero) {
  meter->fullScale = 50;
  Input::SetAxis("Vertical", 1);
  w.Seconds(5);
  EXPECT_EQ(Shown(), "72");
  EXPECT_FLOAT_EQ(Sweep(), 1.0f);
  w->Destroy(*car);
  w.Frames(2);
  EXPECT_EQ(Shown(), "0");
  EXPECT_FLOAT_EQ(Sweep(), 0.0f);
}

}  // namespace
}  // namespace platform
