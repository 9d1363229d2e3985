// The player on foot turned by the look axis: once turned she walks, strafes and backs along
// her new axes, and a turn fed in the frame she walks already sets that frame's direction.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "platform/packages/TurnByAxis.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::Input;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::TestWorld;

// A player on the ground with the turning component ahead of the movement, as shipped.
class PlayerTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player = &w.Make("player");
    player->SetTag("Player");
    player->SetPosition({0, 1, 0});
    player->AddComponent<platform::CharacterController>();
    turn = player->AddComponent<platform::TurnByAxis>();
    player->AddComponent<PlayerMove>();
    player->AddComponent<PlayerInputControllerC>();
    w.Frames(3);  // start-up, then the body settles on the ground
  }

  TestWorld w;
  platform::GameObject* player = nullptr;
  platform::TurnByAxis* turn = nullptr;
};

struct WalkAfterTurnCase {
  const char* name;
  float look;        // fed for one frame (180 degrees a unit)
  float horizontal;  // then the stick, for one second
  float vertical;
  Vec3 perSecond;    // expected travel
};

const WalkAfterTurnCase kWalkCases[] = {
    {"NoTurnWalksNorth", 0, 0, 1, {0, 0, 6}},
    {"QuarterRightWalksEast", 0.5f, 0, 1, {6, 0, 0}},
    {"QuarterLeftWalksWest", -0.5f, 0, 1, {-6, 0, 0}},
    {"HalfTurnWalksBack", 1, 0, 1, {0, 0, -6}},
    {"EighthRightWalksDiagonally", 0.25f, 0, 1, {4.243f, 0, 4.243f}},
    {"QuarterRightStrafesSouth", 0.5f, 1, 0, {0, 0, -6}},
    {"QuarterRightBacksWest", 0.5f, 0, -1, {-6, 0, 0}},
};

class PlayerWalkAfterTurn : public PlayerTurnTest, public ::testing::WithParamInterface<WalkAfterTurnCase> {};

TEST_P(PlayerWalkAfterTurn, WalksAlongHerNewAxes) {
  const WalkAfterTurnCase& c = GetParam();
  Input::SetAxis("LookX", c.look);
  w.Frames(1);
  Input::SetAxis("LookX", 0);
  const Vec3 start = player->position();
  Input::SetAxis("Horizontal", c.horizontal);
  Input::SetAxis("Vertical", c.vertical);
  w.Seconds(1.0);
  const Vec3 moved = player->position() - start;
  EXPECT_NEAR(moved.x, c.perSecond.x, 0.15f);
  EXPECT_NEAR(moved.z, c.perSecond.z, 0.15f);
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f) << "stays on the ground";
}

INSTANTIATE_TEST_SUITE_P(Turns, PlayerWalkAfterTurn, ::testing::ValuesIn(kWalkCases), CaseName{});

TEST_F(PlayerTurnTest, ATurnFedInTheFrameSheWalksSetsThatFramesDirection) {
  Input::SetAxis("Vertical", 1);
  Input::SetAxis("LookX", 0.5f);
  const Vec3 start = player->position();
  w.Frames(1);
  const Vec3 moved = player->position() - start;
  EXPECT_GT(moved.x, 0.05f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
}

TEST_F(PlayerTurnTest, TurningWhileWalkingBendsThePathRoundToTheRight) {
  // A steady turn of 1.5 degrees a frame for one second: 90 degrees, an arc to the east.
  Input::SetAxis("Vertical", 1);
  Input::SetAxis("LookX", 1.5f / 180.0f);
  const Vec3 start = player->position();
  w.Frames(60);
  const Vec3 moved = player->position() - start;
  const Vec3 f = player->forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * 180.0f / 3.14159265f, 90.0f, 0.1f);
  // An arc of length 6 m through 90 degrees has a radius of 12 / pi: it ends that far east
  // and north of where it began.
  const float radius = 12.0f / 3.14159265f;
  EXPECT_NEAR(moved.x, radius, 0.25f);
  EXPECT_NEAR(moved.z, radius, 0.25f);
}

}  // namespace
}  // namespace game
