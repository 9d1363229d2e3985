// Cameras: which one the world is drawn through, and which one is the main camera.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/Camera.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Builds cameras in a small world and compares two lookups: Active goes by depth among cameras
// that are switched on, Main by tag. Both are asked again after cameras are switched, so a
// remembered answer that went stale would show.
class CameraTest : public ::testing::Test {
 protected:
  Camera& MakeCamera(const std::string& name, float depth, const std::string& tag = "Untagged") {
    GameObject& o = w.Make(name);
    o.SetTag(tag);
    auto& c = *o.AddComponent<Camera>();
    // Set after the camera has joined its object, so Active must go by the depth at the time of
    // the question.
    c.depth = depth;
    return c;
  }
  TestWorld w;
};

TEST_F(CameraTest, ActivePicksHighestDepthAndFollowsSwitching) {
  EXPECT_EQ(Camera::Active(*w), nullptr);
  Camera& street = MakeCamera("street", 0);
  Camera& car = MakeCamera("car", 5);
  Camera& cutscene = MakeCamera("cutscene", 10);
  EXPECT_EQ(Camera::Active(*w), &cutscene);
  cutscene.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Active(*w), &car);
  car.SetEnabled(false);
  EXPECT_EQ(Camera::Active(*w), &street);
  car.SetEnabled(true);
  EXPECT_EQ(Camera::Active(*w), &car);
  cutscene.gameObject().SetActive(true);
  EXPECT_EQ(Camera::Active(*w), &cutscene);
  w->Destroy(cutscene.gameObject());
  w.Frames(1);
  EXPECT_EQ(Camera::Active(*w), &car);
}

TEST_F(CameraTest, EqualDepthGoesToTheMostRecentlyEnabled) {
  Camera& a = MakeCamera("a", 1);
  Camera& b = MakeCamera("b", 1);
  EXPECT_EQ(Camera::Active(*w), &b);
  // Switching off and on makes `a` the latest enabled, although `b` was made later. Switching the
  // object below counts in the same way.
  a.SetEnabled(false);
  a.SetEnabled(true);
  EXPECT_EQ(Camera::Active(*w), &a);
  b.gameObject().SetActive(false);
  b.gameObject().SetActive(true);
  EXPECT_EQ(Camera::Active(*w), &b);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera& hud = MakeCamera("hud", 50);
  Camera& first = MakeCamera("first", 0, "MainCamera");
  Camera& second = MakeCamera("second", 3, "MainCamera");
  // Depth plays no part here: `first` at 0 wins over `second` at 3, and `hud` at 50 has no tag.
  EXPECT_EQ(Camera::Main(*w), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(*w), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(*w), nullptr);
  EXPECT_EQ(Camera::Active(*w), &hud);
}

}  // namespace
