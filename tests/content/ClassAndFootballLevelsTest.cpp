// Levels 7 and 12 as shipped, from their mission box on: what the player sees of the
// self-defence class (her move through the task camera, then every member of the class
// through the class's view) and of football in the yard (the ball reaches each child
// before the child kicks it back, and comes back to her before it stops; the fourth return
// ends the level).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "platform/core/Math.h"
#include "platform/media/Camera.h"
#include "support/ShippedScenes.h"

namespace {

using platform::Camera;
using platform::GameObject;
using platform::Vec3;

constexpr float kAspect = 16.0f / 9.0f;

class ClassAndFootballLevels : public testing_support::ShippedScenes {
 protected:
  void StartLevel(int level) {
    store().SetInt(game::kLevelKey, level);
    Enter("MainScene");
    for (int i = 0; i < 20 * 60 && !Active("screens.info"); ++i) world_.Frames(1);
    ASSERT_TRUE(Active("screens.info"));
    Click("screens.info.ok");
    world_.Frames(1);
  }
  // Puts her on a step's spot, as walking there would.
  void StepOnto(const std::string& step) {
    Object("player").SetPosition(Object(step).position());
    world_.Frames(2);
  }
  // Whether `point` lies inside the view of the camera drawn now, on a 16:9 screen.
  bool InView(const Vec3& point) {
    Camera* camera = Camera::Active(*world_);
    if (camera == nullptr) return false;
    const GameObject& lens = camera->gameObject();
    const Vec3 to = point - lens.position();
    const float ahead = platform::Dot(to, lens.forward());
    if (ahead <= camera->nearClip) return false;
    const float halfHeight = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float up = platform::Dot(to, lens.up()) / ahead;
    const float right = platform::Dot(to, lens.right()) / ahead;
    return std::fabs(up) <= halfHeight && std::fabs(right) <= halfHeight * kAspect;
  }
  std::string ActiveCameraId() {
    Camera* camera = Camera::Active(*world_);
    return camera == nullptr ? "" : camera->gameObject().contentId();
  }
};

TEST_F(ClassAndFootballLevels, TheClassSeesHerMoveAndThenEveryMember) {
  StartLevel(7);
  Object("L7.trainingHall").SetActive(false);
  Object("L7.class").SetActive(true);
  StepOnto("L7.class");
  ASSERT_TRUE(Active("controls.action"));
  Click("controls.action");
  world_.Frames(1);
  EXPECT_EQ(ActiveCameraId(), "L7.taskCam");
  const Vec3 her = Object("player").position();
  EXPECT_TRUE(InView(her + Vec3{0.0f, 0.2f, 0.0f})) << "her feet";
  EXPECT_TRUE(InView(her + Vec3{0.0f, 1.7f, 0.0f})) << "her head";
  world_.Seconds(3.1);
  EXPECT_EQ(ActiveCameraId(), "L7.classView");
  for (int m = 1; m <= 6; ++m) {
    const Vec3 member = Object("L7.member" + std::to_string(m)).position();
    EXPECT_TRUE(InView(member + Vec3{0.0f, 0.2f, 0.0f})) << "member " << m << "'s feet";
    EXPECT_TRUE(InView(member + Vec3{0.0f, 1.7f, 0.0f})) << "member " << m << "'s head";
  }
  world_.Seconds(4.0);
  EXPECT_TRUE(Active("dialogue.panel")) << "the talk with the class opens where she stands";
}

TEST_F(ClassAndFootballLevels, TheBallReachesEachChildAndComesBack) {
  StartLevel(12);
  // Straight out to the yard, as the porch checkpoint leaves it.
  Object("L12.deskTalk").SetActive(false);
  Object("L12.yardKids").SetActive(true);
  Object("L12.deskKids").SetActive(false);
  Object("L12.football").SetActive(true);
  StepOnto("L12.football");
  world_.Seconds(1.1);
  EXPECT_EQ(ActiveCameraId(), "L12.footballView");
  const char* kids[] = {"L12.yardKids.daughter", "L12.yardKids.son"};
  GameObject& ball = Object("L12.ball");
  for (int kick = 0; kick < 4; ++kick) {
    SCOPED_TRACE(kick);
    ASSERT_TRUE(Active("controls.action"));
    Click("controls.action");
    world_.Seconds(5.9);
    GameObject& child = Object(kids[kick % 2]);
    EXPECT_LT(platform::Distance(ball.position(), child.position()), 0.6f) << "at the child before the kick back";
    EXPECT_TRUE(InView(child.position() + Vec3{0.0f, 1.2f, 0.0f})) << "the child is in the football view";
    for (int i = 0; i < 10 * 60 && !Active("controls.action") && !Active("player.successCam"); ++i) world_.Frames(1);
    EXPECT_LT(platform::Distance(ball.position(), Object("player").position()), 0.6f) << "back at her feet";
  }
  world_.Seconds(5.0);
  EXPECT_TRUE(Active("screens.success"));
}

}  // namespace
