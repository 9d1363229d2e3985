// The player on foot: walking in the body's own frame, jumping only from the ground,
// keeping the take-off velocity in the air, and standing still while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "characters/PlayerAnimationC.h"
#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "platform/media/Animation.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::Input;
using platform::Vec3;
using testing_support::TestWorld;

using testing_support::CaseName;

// A player standing on the ground (y = 0) with a model child that has an Animator, or a
// clip player when `clipModel`.
class PlayerMoveTest : public ::testing::Test {
 protected:
  void Build(float yaw = 0, bool clipModel = false) {
    player = &w.Make("player");
    player->SetTag("Player");
    player->SetPosition({0, 1, 0});
    player->SetEulerAngles({0, yaw, 0});
    player->AddComponent<platform::CharacterController>();
    move = player->AddComponent<PlayerMove>();
    input = player->AddComponent<PlayerInputControllerC>();
    model = &w.Make("model", player);
    if (clipModel) {
      auto* clips = model->AddComponent<platform::LegacyAnimation>();
      clips->clips = {{"Idle", 1, true}, {"Run", 1, true}};
    } else {
      animator = model->AddComponent<platform::Animator>();
      animator->states = {"Idle", "Jump"};
    }
    input->mainModel = model;
    w.Frames(3);  // start-up, then the first moves put the body on the ground
  }

  void PressJump() {
    Input::PressButton("Jump");
    w.Frames(1);
    Input::ReleaseButton("Jump");
  }

  // Highest point of the body's centre over the next `frames` frames.
  float Apex(int frames) {
    float top = player->position().y;
    for (int i = 0; i < frames; ++i) {
      w.Frames(1);
      top = std::max(top, player->position().y);
    }
    return top;
  }

  TestWorld w;
  platform::GameObject* player = nullptr;
  platform::GameObject* model = nullptr;
  PlayerMove* move = nullptr;
  PlayerInputControllerC* input = nullptr;
  platform::Animator* animator = nullptr;
};

struct WalkCase {
  const char* name;
  float yaw;           // degrees about the vertical axis
  float horizontal;    // stick
  float vertical;
  Vec3 perSecond;      // expected travel in one second of stick
};

class PlayerWalkTest : public PlayerMoveTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlayerWalkTest, StickMovesTheBodyInItsOwnFrameAtSpeed) {
  const WalkCase& c = GetParam();
  Build(c.yaw);
  const Vec3 start = player->position();
  Input::SetAxis("Horizontal", c.horizontal);
  Input::SetAxis("Vertical", c.vertical);
  w.Seconds(1.0);
  const Vec3 moved = player->position() - start;
  EXPECT_NEAR(moved.x, c.perSecond.x, 0.15f);
  EXPECT_NEAR(moved.z, c.perSecond.z, 0.15f);
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f) << "stays on the ground";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerWalkTest,
                         ::testing::Values(WalkCase{"ForwardFacingNorth", 0, 0, 1, {0, 0, 6}},
                                           WalkCase{"ForwardFacingEast", 90, 0, 1, {6, 0, 0}},
                                           WalkCase{"RightFacingEast", 90, 1, 0, {0, 0, -6}},
                                           WalkCase{"BackFacingSouth", 180, 0, -1, {0, 0, 6}},
                                           WalkCase{"HalfStick", 0, 0.5f, 0, {3, 0, 0}}),
                         CaseName());

TEST_F(PlayerMoveTest, SpeedFieldScalesTheWalk) {
  Build();
  move->speed = 12;
  Input::SetAxis("Vertical", 1);
  const float startZ = player->position().z;
  w.Seconds(0.5);
  EXPECT_NEAR(player->position().z - startZ, 6.0f, 0.15f);
}

TEST_F(PlayerMoveTest, JumpRisesToTheBallisticApexAndLands) {
  Build();
  PressJump();
  EXPECT_TRUE(animator->GetBool("jump")) << "the model's Animator hears the jump";
  // v^2 / 2g = 64 / 40 above the start, less one frame of discretisation.
  EXPECT_NEAR(Apex(60) - 1.0f, 1.6f, 0.15f);
  w.Seconds(1.0);
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
  EXPECT_TRUE(player->GetComponent<platform::CharacterController>()->isGrounded());
}

TEST_F(PlayerMoveTest, JumpPressedInTheAirDoesNothing) {
  Build();
  PressJump();
  w.Frames(10);  // well up, still rising
  const float rising = move->moveDirection().y;
  ASSERT_GT(rising, 0.0f);
  ASSERT_LT(rising, move->jumpSpeed);
  PressJump();
  EXPECT_LT(move->moveDirection().y, rising) << "gravity goes on; no second jump";
}

TEST_F(PlayerMoveTest, AirborneBodyKeepsItsTakeOffVelocity) {
  Build();
  Input::SetAxis("Vertical", 1);
  w.Frames(2);
  PressJump();
  Input::SetAxis("Vertical", -1);  // pulling back in the air changes nothing
  Input::SetAxis("Horizontal", 1);
  const float z = player->position().z;
  w.Frames(30);
  EXPECT_NEAR(move->moveDirection().z, 6.0f, 1e-4f);
  EXPECT_NEAR(move->moveDirection().x, 0.0f, 1e-4f);
  EXPECT_NEAR(player->position().z - z, 3.0f, 0.05f);
}

TEST_F(PlayerMoveTest, ClipPlayerModelStillJumps) {
  // Such a model has no Animator for the jump bool; the jump must not depend on it.
  Build(0, /*clipModel=*/true);
  PressJump();
  EXPECT_GT(Apex(60) - 1.0f, 1.4f);
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error"));
}

TEST_F(PlayerMoveTest, PausedGameFreezesTheBody) {
  Build();
  Input::SetAxis("Vertical", 1);
  w.Frames(5);
  const Vec3 at = player->position();
  platform::Time::SetTimeScale(0);
  w.Frames(30);
  EXPECT_EQ(player->position().z, at.z);
  EXPECT_EQ(player->position().y, at.y);
  platform::Time::SetTimeScale(1);
  w.Frames(10);
  EXPECT_GT(player->position().z, at.z) << "walks on once the game runs again";
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
}

TEST_F(PlayerMoveTest, GravityPullsAFallingBodyDown) {
  Build();
  player->SetPosition({0, 6, 0});
  w.Frames(2);
  EXPECT_FALSE(player->GetComponent<platform::CharacterController>()->isGrounded());
  w.Seconds(1.0);
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace game
