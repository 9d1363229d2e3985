// Level 8's thieves' van on its own in the shipped town: once the chase starts it drives its
// route round the station's block again and again, crossing by crossing in order, on the
// roads all the way (never more than a lane off the line between two crossings), and never
// stands: nothing in the town blocks its way. Its bar is full and on screen while the chase
// is on, and nothing is logged as a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "levelcontrol/CLProgress.h"
#include "missions/PoliceCarChase.h"
#include "platform/core/Log.h"
#include "platform/packages/Vehicle.h"
#include "support/ShippedScenes.h"

namespace {

using platform::Vec3;

constexpr int kChaseLevel = 8;
constexpr int kLaps = 2;
// Half a road is 8 m; the van keeps its middle within this of the line it follows.
constexpr float kOffTheLine = 6.0f;
constexpr double kStandingAllowed = 1.0;  // seconds below walking pace after the start

// Distance on the ground from `p` to the segment a-b.
float ToSegment(Vec3 p, Vec3 a, Vec3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float length2 = dx * dx + dz * dz;
  float t = length2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
  return std::sqrt(ex * ex + ez * ez);
}

class ChaseRoute : public testing_support::ShippedScenes {};

TEST_F(ChaseRoute, TheVanGoesRoundTheBlockOnTheRoadsAndNeverStands) {
  store().SetInt(game::kLevelKey, kChaseLevel);
  Enter("MainScene");
  platform::GameObject& van = Object("L8.van");
  auto& driver = Part<platform::VehicleAI>("L8.van");
  ASSERT_TRUE(driver.loop);
  ASSERT_FALSE(driver.route.empty());
  std::vector<Vec3> points;
  for (const auto& point : driver.route) points.push_back(point->position());

  // The line it follows: from its start to the first crossing, then crossing to crossing.
  const Vec3 start = van.position();
  auto offTheLine = [&](Vec3 p) {
    float best = ToSegment(p, start, points[0]);
    for (size_t i = 0; i < points.size(); ++i) best = std::min(best, ToSegment(p, points[i], points[(i + 1) % points.size()]));
    return best;
  };

  Object("L8.chase").SetActive(true);
  world_.Frames(1);
  EXPECT_TRUE(Active("L8.bar"));
  EXPECT_FLOAT_EQ(Part<platform::Image>("L8.bar.fill").fillAmount, 1.0f);

  size_t passed = 0;  // route points reached, counted round the laps
  size_t was = driver.currentPoint();
  float worst = 0;
  double standing = 0, longestStand = 0;
  const double began = platform::Time::time();
  auto& body = Part<platform::Rigidbody>("L8.van");
  while (passed < kLaps * points.size() && platform::Time::time() - began < 240) {
    world_.Frames(1);
    if (driver.currentPoint() != was) {
      EXPECT_EQ(driver.currentPoint(), (was + 1) % points.size()) << "crossings in order";
      was = driver.currentPoint();
      ++passed;
    }
    worst = std::max(worst, offTheLine(van.position()));
    if (platform::Time::time() - began > 3 && body.velocity.Length() < 1.5f) {
      standing += testing_support::kFrame;
      longestStand = std::max(longestStand, standing);
    } else {
      standing = 0;
    }
  }
  EXPECT_EQ(passed, kLaps * points.size());
  EXPECT_GT(platform::Time::time() - began, 60.0) << "two laps of about 480 m at 11 m/s";
  EXPECT_LE(worst, kOffTheLine);
  EXPECT_LE(longestStand, kStandingAllowed);
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

}  // namespace
