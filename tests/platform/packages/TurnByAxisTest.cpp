// Turning an object by a named input axis: the axis value times degreesPerUnit each frame,
// to the right for positive values, about the world's vertical axis, never while the game
// is paused or while the object is inactive or the component disabled.
#include "platform/packages/TurnByAxis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::CaseName;
using testing_support::TestWorld;

// The heading of a forward vector in degrees: 0 along +z, 90 along +x (to the right).
float Heading(Vec3 forward) {
  return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
}

class TurnByAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body = &w.Make("body");
    turn = body->AddComponent<TurnByAxis>();
    w.Frames(1);
  }
  void TearDown() override { Time::SetTimeScale(1); }

  TestWorld w;
  GameObject* body = nullptr;
  TurnByAxis* turn = nullptr;
};

struct TurnCase {
  const char* name;
  float startYaw;
  float degreesPerUnit;
  float value;     // the axis this frame
  int frames;      // frames it is held
  float heading;   // the forward's heading afterwards, in -180..180
};

const TurnCase kTurnCases[] = {
    {"NothingFed", 0, 180, 0, 5, 0},
    {"HalfAUnitRight", 0, 180, 0.5f, 1, 90},
    {"AQuarterLeft", 0, 180, -0.25f, 1, -45},
    {"HeldOverFramesAddsUp", 0, 180, 0.05f, 4, 36},
    {"OwnScale", 0, 90, 1, 1, 90},
    {"FromAnotherHeading", 90, 180, 0.5f, 1, 180},
    {"ATinyDrag", 30, 180, 0.001f, 1, 30.18f},
};

class TurnByAxisCases : public TurnByAxisTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnByAxisCases, TurnsByTheAxisTimesDegreesPerUnitEachFrame) {
  const TurnCase& c = GetParam();
  body->SetEulerAngles({0, c.startYaw, 0});
  turn->degreesPerUnit = c.degreesPerUnit;
  Input::SetAxis("LookX", c.value);
  w.Frames(c.frames);
  float heading = Heading(body->forward());
  if (c.heading == 180 && heading < 0) heading += 360;
  EXPECT_NEAR(heading, c.heading, 0.01f);
  EXPECT_NEAR(body->up().y, 1.0f, 1e-5f) << "stays upright";
}

INSTANTIATE_TEST_SUITE_P(Values, TurnByAxisCases, ::testing::ValuesIn(kTurnCases), CaseName{});

TEST_F(TurnByAxisTest, ReadsTheAxisItIsGiven) {
  turn->axis = "Horizontal";
  Input::SetAxis("LookX", 0.5f);
  w.Frames(1);
  EXPECT_NEAR(Heading(body->forward()), 0.0f, 1e-3f);
  Input::SetAxis("Horizontal", 0.25f);
  w.Frames(1);
  EXPECT_NEAR(Heading(body->forward()), 45.0f, 1e-3f);
}

TEST_F(TurnByAxisTest, TurnsAboutTheWorldVerticalWhateverItsTilt) {
  body->SetEulerAngles({20, 0, 0});  // pitched down
  Input::SetAxis("LookX", 0.5f);
  w.Frames(1);
  const Vec3 e = body->eulerAngles();
  EXPECT_NEAR(e.x, 20.0f, 1e-2f);
  EXPECT_NEAR(e.y, 90.0f, 1e-2f);
  EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
}

TEST_F(TurnByAxisTest, DoesNotTurnWhilePausedNorWhileSwitchedOff) {
  const struct {
    const char* name;
    float timeScale;
    bool active;
    bool enabled;
    float heading;  // after one frame at 0.25 units
  } cases[] = {
      {"running", 1, true, true, 45},
      {"slow motion", 0.5f, true, true, 45},  // a drag is not a rate: not scaled
      {"paused", 0, true, true, 0},
      {"object inactive", 1, false, true, 0},
      {"component disabled", 1, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    body->SetEulerAngles({0, 0, 0});
    Time::SetTimeScale(c.timeScale);
    body->SetActive(c.active);
    turn->SetEnabled(c.enabled);
    Input::SetAxis("LookX", 0.25f);
    w.Frames(1);
    EXPECT_NEAR(Heading(body->forward()), c.heading, 1e-3f);
    EXPECT_FLOAT_EQ(turn->DegreesThisFrame(), c.timeScale > 0 ? 45.0f : 0.0f);
    Input::SetAxis("LookX", 0);
    Time::SetTimeScale(1);
    body->SetActive(true);
    turn->SetEnabled(true);
    w.Frames(1);
  }
}

}  // namespace
}  // namespace platform
