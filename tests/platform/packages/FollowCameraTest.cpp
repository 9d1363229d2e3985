// The follow camera settles behind and above its target and looks at the focus point.
#include <gtest/gtest.h>

#include "platform/packages/FollowCamera.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct FollowCase {
  float yaw;           // target's heading, degrees
  float targetHeight;
  float distance;
  // Straight back from the heading by distance, at targetHeight: yaw 90 faces +x, so a distance of
  // 6 gives x = -6 and z = 0.
  Vec3 expected;       // camera position once settled (target at the origin)
};

class FollowCameraTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowCameraTest, SettlesBehindAndAboveTheTarget) {
  const FollowCase& c = GetParam();
  TestWorld w;
  GameObject& player = w.Make("player");
  player.SetRotation(Quat::Euler({0, c.yaw, 0}));
  auto* cam = w.Make("camera").AddComponent<FollowCamera>();
  cam->target = Ref<GameObject>(&player);
  cam->targetHeight = c.targetHeight;
  cam->distance = c.distance;
  // With no extra height, the expected y is targetHeight alone.
  cam->height = 0;
  // The position is compared only after 3 s, since the camera may still be closing in before then.
  w.Seconds(3);
  EXPECT_TRUE(Near(cam->gameObject().position(), c.expected, 1e-2f)) << cam->gameObject().position().x << ","
                                                                      << cam->gameObject().position().z;
  // Measured from where the camera really is, not from c.expected, so the 1e-2 allowed in position
  // does not eat into the tighter 1e-3 on the view direction.
  Vec3 toFocus = (cam->FocusPoint() - cam->gameObject().position()).Normalized();
  EXPECT_TRUE(Near(cam->gameObject().forward(), toFocus, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Poses, FollowCameraTest,
                         ::testing::Values(FollowCase{0, 1.7f, 5, {0, 1.7f, -5}},
                                           FollowCase{90, 2.2f, 6, {-6, 2.2f, 0}},
                                           FollowCase{180, 2.2f, 6, {0, 2.2f, 6}}));

TEST(FollowCameraTest, NoTargetNoMotion) {
  TestWorld w;
  auto* cam = w.Make("camera").AddComponent<FollowCamera>();
  // Away from the origin, so a camera that took a missing target for a point at zero would be seen
  // to move.
  cam->gameObject().SetPosition({1, 2, 3});
  w.Frames(10);
  EXPECT_TRUE(Near(cam->gameObject().position(), {1, 2, 3}));
}

}  // namespace
