// The sun's shadows on the ground: where a point of a solid falls, and on what.
#include "desktop/Shadows.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using desktop::FlattenOnto;
using desktop::ShadowPlaneFor;
using platform::Vec3;

namespace {

TEST(GroundShadowTest, APointFallsAlongTheSunOntoThePlane) {
  const Vec3 sun = desktop::SunDirection();
  EXPECT_NEAR(sun.Length(), 1.0f, 1e-5f);
  EXPECT_GT(sun.y, 0.5f) << "a sun high enough for short shadows";
  desktop::Mat4 flat = FlattenOnto(0.07f);
  // On the plane, a point stays where it is.
  Vec3 foot = flat.TransformPoint({3, 0.07f, -2});
  EXPECT_TRUE(Near(foot, {3, 0.07f, -2}, 1e-5f));
  // Above it, it moves away from the sun, down to the plane: the line back to it points at
  // the sun.
  Vec3 head{3, 1.87f, -2};
  Vec3 shade = flat.TransformPoint(head);
  EXPECT_NEAR(shade.y, 0.07f, 1e-5f);
  Vec3 back = (head - shade).Normalized();
  EXPECT_TRUE(Near(back, sun, 1e-4f));
  // Away from the sun means north-west here (-x, -z), by 0.7 of the height or so.
  EXPECT_LT(shade.x, head.x);
  EXPECT_LT(shade.z, head.z);
}

TEST(GroundShadowTest, AShadowLiesOnWhatTheSolidStandsOnOrOnTheGround) {
  const struct {
    const char* what;
    float bottom, plane;
  } kCases[] = {
      {"standing on the grass", 0.0f, 0.07f},
      {"sunk into the ground", -0.5f, 0.07f},
      {"on a road", 0.05f, 0.07f},
      {"on a pavement", 0.15f, 0.17f},
      {"on a low floor", 0.25f, 0.27f},
      {"a table top", 0.75f, 0.07f},
      {"a roof", 6.0f, 0.07f},
  };
  for (const auto& c : kCases) EXPECT_NEAR(ShadowPlaneFor(c.bottom), c.plane, 1e-5f) << c.what;
}

}  // namespace
