// Eating on the player: each press of "Eating" hides the controls, plays the eating clip
// from its start on layer 1 and brings the controls back 3 s later; presses that come
// while it plays restart the clip and each schedule one more return of the controls.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "activities/PlayerController.h"
#include "characters/PlayerAnimationC.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/core/Input.h"
#include "platform/media/Animation.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

using platform::DebugLog;
using platform::Input;
using platform::LogLevel;
using platform::Time;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;
constexpr const char* kEatClip = "Eat";

struct EatingCase {
  const char* name;
  std::vector<double> presses;  // seconds after the first press
  // Probes: seconds after the first press, whether the controls are shown then.
  std::vector<std::pair<double, bool>> controls;
  // Seconds after the first press at which the eating clip's time is checked.
  double clipCheckAt;
  double clipTime;  // expected time into the clip then
};

void PrintTo(const EatingCase& c, std::ostream* os) { *os << c.name; }

class EatingTest : public ::testing::TestWithParam<EatingCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = 2});
    w.Frames(1, kStep);
    hub().ShowCanvas();
    auto* animation = scene.player->GetComponent<PlayerAnimationC>();
    animation->jump = kEatClip;
    // The walking clips are the movement's business; here only the eating plays.
    animation->SetEnabled(false);
    clips = animation->mainModel->GetComponent<platform::LegacyAnimation>();
    clips->clips.push_back({kEatClip, 2.5f, false});
    eating = scene.player->AddComponent<PlayerController>();
    eating->GameManage = &scene.hubObject->gameObject();
    w.Frames(1, kStep);
  }

  GameManager& hub() { return *scene.hub; }
  void PressEating() {
    Input::PressButton("Eating");
    w.Frames(1, kStep);
    Input::ReleaseButton("Eating");
  }

  TestWorld w;
  GameplayScene scene;
  platform::LegacyAnimation* clips = nullptr;
  PlayerController* eating = nullptr;
};

TEST_P(EatingTest, EachPressRestartsTheClipAndBringsTheControlsBackThreeSecondsLater) {
  const EatingCase& c = GetParam();
  double start = -1;
  size_t nextPress = 0;
  size_t nextProbe = 0;
  bool clipChecked = false;
  const double horizon = c.controls.back().first + 0.1;
  while (start < 0 || Time::time() - start < horizon) {
    const double now = start < 0 ? 0 : Time::time() - start;
    if (nextPress < c.presses.size() && now + 1e-6 >= c.presses[nextPress]) {
      PressEating();
      if (start < 0) start = Time::time();
      ++nextPress;
      const platform::AnimationState* state = clips->FindState(kEatClip);
      ASSERT_NE(state, nullptr);
      EXPECT_TRUE(state->enabled);
      EXPECT_EQ(state->layer, PlayerController::kEatingLayer);
      EXPECT_LT(state->time, kStep * 1.5) << "from its start, press " << nextPress;
      EXPECT_FALSE(hub().Joystick->activeSelf());
      continue;
    }
    if (nextProbe < c.controls.size() && now + 1e-6 >= c.controls[nextProbe].first) {
      EXPECT_EQ(hub().Joystick->activeSelf(), c.controls[nextProbe].second) << "at " << now << " s";
      EXPECT_EQ(hub().CfppButtons[0]->activeSelf(), c.controls[nextProbe].second) << "at " << now << " s";
      ++nextProbe;
    }
    if (!clipChecked && now + 1e-6 >= c.clipCheckAt) {
      EXPECT_NEAR(clips->state(kEatClip).time, c.clipTime, kStep * 1.5);
      clipChecked = true;
    }
    w.Frames(1, kStep);
  }
  EXPECT_EQ(nextProbe, c.controls.size());
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
}

const EatingCase kEating[] = {
    {"OnePress", {0.0}, {{0.5, false}, {2.9, false}, {3.05, true}}, 1.0, 1.0},
    // A second press at 1 s restarts the clip; the first press's return comes at 3 s, the
    // second's at 4 s (hidden again in between by a third press at 3.5 s).
    {"PressesPileUp", {0.0, 1.0, 3.5}, {{2.9, false}, {3.05, true}, {3.55, false}, {4.05, true}}, 1.5, 0.5},
};

INSTANTIATE_TEST_SUITE_P(Eating, EatingTest, ::testing::ValuesIn(kEating), CaseName{});

// The controls come back only to the player on foot: in the car they stay hidden.
TEST(EatingInTheCar, ControlsStayHiddenWhenThePlayerIsNotOnFoot) {
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 2});
  w.Frames(1, kStep);
  scene.hub->ShowCanvas();
  auto* animation = scene.player->GetComponent<PlayerAnimationC>();
  animation->jump = kEatClip;
  animation->SetEnabled(false);
  animation->mainModel->GetComponent<platform::LegacyAnimation>()->clips.push_back({kEatClip, 2.5f, false});
  auto* eating = scene.player->AddComponent<PlayerController>();
  eating->GameManage = &scene.hubObject->gameObject();
  w.Frames(1, kStep);
  Input::PressButton("Eating");
  w.Frames(1, kStep);
  Input::ReleaseButton("Eating");
  scene.player->SetActive(false);
  w.Seconds(3.5, kStep);
  EXPECT_FALSE(scene.hub->Joystick->activeSelf());
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
}

TEST(EatingNames, AsScenesNameThem) {
  testing_support::ExpectRegisteredNames({"PlayerController",
                                          &PlayerController::StaticType,
                                          {{"GameManage", "null"}},
                                          testing_support::NoArgumentOps({"Eating"})});
}

}  // namespace
}  // namespace game
