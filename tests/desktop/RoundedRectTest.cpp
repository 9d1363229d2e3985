// The rounded outline of the UI's panels and buttons: every point on or inside the
// rectangle, the radius clamped to half the shorter side, a zero radius the plain rectangle,
// the corners cut where they should be and the straight sides kept.
#include "desktop/RoundedRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using platform::Rect;
using platform::Vec2;

namespace {

double Area(const std::vector<Vec2>& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    twice += static_cast<double>(a.x) * static_cast<double>(b.y) - static_cast<double>(b.x) * static_cast<double>(a.y);
  }
  return twice * 0.5;  // positive: anticlockwise
}

TEST(RoundedRectTest, OutlinesStayInsideAndRoundTheirCorners) {
  struct Case {
    const char* name;
    Rect r;
    float radius;
    float expectedRadius;
  };
  const Case cases[] = {
      {"a button", {100, 50, 200, 64}, 12, 12},
      {"a radius past half the height", {0, 0, 200, 40}, 50, 20},
      {"a radius past half the width", {10, 10, 30, 300}, 100, 15},
      {"a square to a disc", {0, 0, 80, 80}, 40, 40},
      {"zero radius", {5, 5, 100, 60}, 0, 0},
      {"a negative radius", {5, 5, 100, 60}, -4, 0},
  };
  const double pi = 3.14159265358979;
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(desktop::ClampedCornerRadius(c.r, c.radius), c.expectedRadius) << c.name;
    const int steps = 6;
    const std::vector<Vec2> rim = desktop::RoundedOutline(c.r, c.radius, steps);
    const float k = c.expectedRadius;
    const double kd = static_cast<double>(k);
    if (k == 0) {
      ASSERT_EQ(rim.size(), 4u) << c.name;
    } else {
      ASSERT_EQ(rim.size(), 4u * (steps + 1)) << c.name;
    }
    for (const Vec2& p : rim) {
      ASSERT_TRUE(p.x >= c.r.x - 1e-3f && p.x <= c.r.xMax() + 1e-3f && p.y >= c.r.y - 1e-3f && p.y <= c.r.yMax() + 1e-3f)
          << c.name << ": " << p.x << ", " << p.y;
      // Near a corner, a point lies within the corner's circle.
      const float cx = std::clamp(p.x, c.r.x + k, c.r.xMax() - k), cy = std::clamp(p.y, c.r.y + k, c.r.yMax() - k);
      EXPECT_LE(std::hypot(p.x - cx, p.y - cy), k + 1e-3f) << c.name;
    }
    // The area: the rectangle less four corners of (1 - pi/4) r^2, the arcs a polygon of
    // `steps` segments a little inside the circle.
    const double full = static_cast<double>(c.r.width) * static_cast<double>(c.r.height);
    const double round = full - (4 - pi) * kd * kd;
    const double polygon = full - 4.0 * kd * kd + 4.0 * steps * 0.5 * kd * kd * std::sin(pi / 2 / steps);
    EXPECT_NEAR(Area(rim), polygon, 1e-2 * full) << c.name;
    EXPECT_LE(Area(rim), round + 1e-6 * full) << c.name;
    EXPECT_GT(Area(rim), 0) << c.name << ": not anticlockwise";
  }
}

TEST(RoundedRectTest, ZeroRadiusAndAnEmptyRectangleGiveThePlainCorners) {
  const std::vector<Vec2> plain = desktop::RoundedOutline({2, 3, 10, 20}, 0, 6);
  const std::vector<Vec2> expected = {{12, 3}, {12, 23}, {2, 23}, {2, 3}};
  ASSERT_EQ(plain.size(), expected.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(plain[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(plain[i].y, expected[i].y);
  }
  EXPECT_EQ(desktop::RoundedOutline({0, 0, 0, 10}, 5, 6).size(), 4u);
}

TEST(RoundedRectTest, TheUiRadiusGrowsWithTheElementAndStaysCheap) {
  const float small = desktop::UiCornerRadius({0, 0, 200, 64});
  const float large = desktop::UiCornerRadius({0, 0, 400, 128});
  EXPECT_GT(small, 0);
  EXPECT_NEAR(large, small * 2, 1e-3f);
  EXPECT_LE(desktop::UiCornerRadius({0, 0, 10, 4}), 2.0f);
  // A corner costs at most a handful of triangles at any size.
  EXPECT_LE(desktop::CornerSteps(500), 8);
  EXPECT_GE(desktop::CornerSteps(1), 2);
}

}  // namespace
