// The cup the sky is drawn on: every way the eye looks meets it, except down onto the near
// ground a slab covers; and how far round the eye a slab's top covers the ground.
#include "desktop/SkyCup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using platform::Vec3;

namespace {

// The distance along `dir` from `from` to the triangle, if the ray meets it.
std::optional<float> Hit(Vec3 from, Vec3 dir, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 e1 = b - a, e2 = c - a;
  const Vec3 p = platform::Cross(dir, e2);
  const float det = platform::Dot(e1, p);
  if (std::fabs(det) < 1e-9f) return std::nullopt;
  const Vec3 s = from - a;
  const float u = platform::Dot(s, p) / det;
  if (u < -1e-5f || u > 1 + 1e-5f) return std::nullopt;
  const Vec3 q = platform::Cross(s, e1);
  const float v = platform::Dot(dir, q) / det;
  if (v < -1e-5f || u + v > 1 + 1e-5f) return std::nullopt;
  const float t = platform::Dot(e2, q) / det;
  if (t <= 0) return std::nullopt;
  return t;
}

bool MeetsCup(const std::vector<float>& cup, Vec3 eye, Vec3 dir) {
  for (size_t i = 0; i + 9 <= cup.size(); i += 9) {
    const Vec3 a{cup[i], cup[i + 1], cup[i + 2]}, b{cup[i + 3], cup[i + 4], cup[i + 5]}, c{cup[i + 6], cup[i + 7], cup[i + 8]};
    if (Hit(eye, dir, a, b, c)) return true;
  }
  return false;
}

struct CupCase {
  const char* name;
  Vec3 eye;
  float covered;
  float reach;
};

class SkyCupTest : public ::testing::TestWithParam<CupCase> {};

TEST_P(SkyCupTest, EveryRayMeetsTheCupOrTheCoveredGround) {
  const CupCase& c = GetParam();
  constexpr float kGround = -0.06f;
  const std::vector<float> cup = desktop::SkyCup(c.eye, c.covered, c.reach, kGround);
  int holes = 0;
  // Directions over the whole sphere, the horizon's neighbourhood sampled finely.
  for (int i = 0; i <= 90; ++i) {
    const float pitch = -1.5707f + 3.1414f * static_cast<float>(i) / 90.0f;
    for (int j = 0; j < 72; ++j) {
      const float yaw = 0.0873f * static_cast<float>(j) + 0.013f;
      const Vec3 dir{std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
      const bool meets = MeetsCup(cup, c.eye, dir);
      // Where the ray comes down onto the ground plane, how far from the point under the eye.
      std::optional<float> onGround;
      if (dir.y < 0 && c.eye.y > kGround) {
        const float t = (kGround - c.eye.y) / dir.y;
        onGround = std::hypot(dir.x * t, dir.z * t);
      }
      const bool covered = onGround && *onGround < c.covered * 0.95f;
      if (covered) {
        ++holes;
        EXPECT_FALSE(meets) << c.name << ": the covered ground is drawn on at pitch " << pitch << " yaw " << yaw;
      } else if (!(onGround && *onGround < c.covered)) {
        EXPECT_TRUE(meets) << c.name << ": a gap in the cup at pitch " << pitch << " yaw " << yaw;
      }
    }
  }
  if (c.covered > 0 && c.eye.y > kGround) {
    EXPECT_GT(holes, 0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Eyes, SkyCupTest,
                         ::testing::Values(CupCase{"NothingCovered", {0, 2, 0}, 0, 500},
                                           CupCase{"TownGround", {12, 6, -40}, 150, 2000},
                                           CupCase{"HighAndOffCentre", {-180, 60, 190}, 8, 2000},
                                           CupCase{"CoverPastTheReach", {0, 3, 0}, 900, 300},
                                           CupCase{"EyeBelowTheGround", {5, -2, 5}, 100, 400}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CoveredRadius, IsTheWayToTheNearestEdgeLessTheMargin) {
  struct Case {
    Vec3 eye;
    float expected;
  };
  const Vec3 centre{10, -0.5f, 20}, half{200, 0.5f, 100};
  for (const Case& c : {Case{{10, 5, 20}, 99}, Case{{200, 5, 20}, 9}, Case{{10, 5, -75}, 4}, Case{{10.5f, 5, 119.5f}, 0},
                        Case{{211, 5, 20}, 0}, Case{{10, 5, 121}, 0}}) {
    EXPECT_NEAR(desktop::CoveredRadius(c.eye, centre, half, 1.0f), c.expected, 1e-3f) << c.eye.x << ", " << c.eye.z;
  }
}

}  // namespace
