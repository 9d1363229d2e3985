// A prop's poses on its Animator's clock: held before the first key and after the last,
// eased or even between two keys, wrapped when looping, and still while the Animator is
// off, in another state or paused.
#include <gtest/gtest.h>

#include "platform/media/Animation.h"
#include "platform/media/StatePose.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;

// Keys: at 1 s x = 0 and no turn, at 3 s x = 4 and a 40-degree tilt about x.
StatePose& AddPose(GameObject& prop, bool loop, bool smooth, float loopStart = -1.0f) {
  StatePose& pose = *prop.AddComponent<StatePose>();
  pose.state = "ride";
  pose.keys = {{1.0f, {0, 0, 0}, {0, 0, 0}}, {3.0f, {4, 0, 0}, {40, 0, 0}}};
  pose.loop = loop;
  pose.loopStart = loopStart;
  pose.smooth = smooth;
  return pose;
}

struct PoseCase {
  const char* name;
  bool loop;
  float loopStart;
  bool smooth;
  float time;
  float x;
  float tilt;
};

class StatePoseAtTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(StatePoseAtTest, PoseAtATime) {
  const PoseCase& c = GetParam();
  TestWorld w;
  GameObject& prop = w.Make("Prop");
  const StatePose& pose = AddPose(prop, c.loop, c.smooth, c.loopStart);
  EXPECT_NEAR(pose.PositionAt(c.time).x, c.x, 1e-4f);
  EXPECT_NEAR(Angle(pose.RotationAt(c.time), Quat::Identity()), c.tilt, 1e-2f);
}

const PoseCase kPoses[] = {
    {"BeforeTheFirstKeyHoldsIt", false, -1, true, 0.2f, 0, 0},
    {"EvenHalfWay", false, -1, false, 2.0f, 2, 20},
    {"EvenAQuarter", false, -1, false, 1.5f, 1, 10},
    // Eased: 3t^2 - 2t^3 of a quarter is 0.15625.
    {"EasedAQuarter", false, -1, true, 1.5f, 0.625f, 6.25f},
    {"EasedHalfWay", false, -1, true, 2.0f, 2, 20},
    {"AfterTheLastHoldsIt", false, -1, true, 7.0f, 4, 40},
    // Looping over the 2 s from the first key: 4.5 s is 1.5 s into the second round.
    {"LoopWraps", true, -1, false, 4.5f, 3, 30},
    {"LoopHoldsBeforeTheFirstKey", true, -1, false, 0.5f, 0, 0},
    // Looping back to 2 s: the second round runs 2 to 3 s, so 3.5 s reads as 2.5 s.
    {"LoopBackToLoopStart", true, 2.0f, false, 3.5f, 3, 30},
    {"LoopStartBeforeTheFirstKeyIsTheFirstKey", true, 0.2f, false, 4.5f, 3, 30},
};

INSTANTIATE_TEST_SUITE_P(Poses, StatePoseAtTest, ::testing::ValuesIn(kPoses), testing_support::CaseName{});

// In the scene: the prop moves only while its Animator is on and in the state, picking up
// at the state's time.
TEST(StatePoseTest, MovesOnlyWhileItsStatePlays) {
  Time::SetTimeScale(1);
  TestWorld w;
  GameObject& prop = w.Make("Prop");
  prop.SetActive(false);  // woken with its fields set, as a scene's objects are
  prop.SetLocalPosition({9, 0, 0});
  auto* animator = prop.AddComponent<Animator>();
  animator->states = {"ride", "rest"};
  animator->SetEnabled(false);
  AddPose(prop, false, false);
  prop.SetActive(true);
  w.Seconds(2.0, kStep);
  EXPECT_FLOAT_EQ(prop.localPosition().x, 9.0f) << "the Animator is off";
  animator->SetEnabled(true);
  w.Seconds(2.0, kStep);
  EXPECT_NEAR(prop.localPosition().x, 2.0f, 0.05f) << "2 s into the state";
  Time::SetTimeScale(0);
  w.Frames(50, kStep);
  EXPECT_NEAR(prop.localPosition().x, 2.0f, 0.05f) << "paused";
  Time::SetTimeScale(1);
  animator->Play("rest");
  w.Seconds(1.0, kStep);
  EXPECT_NEAR(prop.localPosition().x, 2.0f, 0.05f) << "another state";
}

// A pose that only turns (a swing's seat on its pivot) leaves the position where the scene
// put it, and one that only moves leaves the rotation.
TEST(StatePoseTest, SetsOnlyThePartsItIsAskedTo) {
  Time::SetTimeScale(1);
  for (bool turns : {true, false}) {
    TestWorld w;
    GameObject& prop = w.Make("Prop");
    prop.SetActive(false);
    prop.SetLocalPosition({9, 1, 0});
    prop.SetLocalEulerAngles({0, 90, 0});
    auto* animator = prop.AddComponent<Animator>();
    animator->states = {"ride"};
    StatePose& pose = AddPose(prop, false, false);
    pose.setPosition = !turns;
    pose.setRotation = turns;
    prop.SetActive(true);
    w.Seconds(2.0, kStep);
    if (turns) {
      EXPECT_TRUE(Near(prop.localPosition(), {9, 1, 0}, 1e-5f));
      EXPECT_NEAR(Angle(prop.localRotation(), Quat::Identity()), 20.0f, 0.5f);
    } else {
      EXPECT_NEAR(prop.localPosition().x, 2.0f, 0.05f);
      EXPECT_NEAR(Angle(prop.localRotation(), Quat::Euler({0, 90, 0})), 0.0f, 0.1f);
    }
  }
}

}  // namespace
}  // namespace platform
