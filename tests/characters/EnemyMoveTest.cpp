// The joystick body of EnemyMove: the walk of the player's body in its own frame, a held
// "Jump" that jumps again on every landing (where the player's jumps once per press), and
// no animation bools touched.
#include <gtest/gtest.h>

#include "characters/EnemyMove.h"
#include "platform/media/Animation.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::Input;
using platform::Vec3;
using testing_support::TestWorld;

class EnemyMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body = &w.Make("body");
    body->SetPosition({0, 1, 0});
    body->SetEulerAngles({0, 90, 0});
    body->AddComponent<platform::CharacterController>();
    move = body->AddComponent<EnemyMove>();
    animator = body->AddComponent<platform::Animator>();
    animator->states = {"idle", "jump"};
    w.Frames(3);
  }
  // Take-offs (frames where the vertical velocity is set to jumpSpeed) over `frames` frames.
  int TakeOffs(int frames) {
    int count = 0;
    float last = move->moveDirection().y;
    for (int i = 0; i < frames; ++i) {
      w.Frames(1);
      const float now = move->moveDirection().y;
      if (now > last + 1.0f) ++count;
      last = now;
    }
    return count;
  }

  TestWorld w;
  platform::GameObject* body = nullptr;
  EnemyMove* move = nullptr;
  platform::Animator* animator = nullptr;
};

TEST_F(EnemyMoveTest, WalksInItsOwnFrameAtSpeed) {
  const Vec3 start = body->position();
  Input::SetAxis("Vertical", 1);
  w.Seconds(1.0);
  EXPECT_NEAR(body->position().x - start.x, 6.0f, 0.15f) << "facing +x";
  EXPECT_NEAR(body->position().z, start.z, 0.05f);
  EXPECT_NEAR(body->position().y, 1.0f, 0.05f);
}

TEST_F(EnemyMoveTest, HeldJumpHopsOnEveryLanding) {
  Input::PressButton("Jump");
  // One hop is about 0.8 s in the air (2 x 8 / 20); three seconds hold three or more.
  EXPECT_GE(TakeOffs(180), 3);
  Input::ReleaseButton("Jump");
  w.Seconds(1.0);
  EXPECT_EQ(TakeOffs(60), 0) << "released: no more hops";
  EXPECT_NEAR(body->position().y, 1.0f, 0.05f);
  EXPECT_FALSE(animator->GetBool("jump")) << "no animation bool is set";
}

TEST_F(EnemyMoveTest, PausedBodyStays) {
  Input::SetAxis("Vertical", 1);
  platform::Time::SetTimeScale(0);
  const Vec3 at = body->position();
  w.Frames(20);
  EXPECT_EQ(body->position().x, at.x);
  platform::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace game
