// The home levels of the washroom, the kitchen, the school morning, the cleaning, the
// homecomings and Christmas (1, 2, 3, 10, 11, 27, 33 and 34) as the player sees them: the autopilot plays each to its success box while
// the props, the task camera and her clothes are watched frame by frame. Each watched object
// comes on or goes as the level means it to, and what a task takes away at its end (the used
// props, the task camera, the clothes she took off) goes only while the screen is black. In
// level 3 the bags are packed and the kids who stood by them come along. In level 2 the
// "Eating" button shows once the table is laid, and a press of it hides the controls while
// she eats.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "levelcontrol/CLProgress.h"
#include "platform/media/Animation.h"
#include "support/ShippedScenes.h"

namespace {

using platform::GameObject;

constexpr double kLevelSeconds = 120;

// One object of the level: whether it shows while the opening shot plays, whether it showed
// at some time of the play, whether it shows at the success box, and whether its going off
// must fall behind the black.
struct Watch {
  const char* id;
  bool atStart;
  bool seen;
  bool atEnd;
  bool offBehindBlack;
};

struct HomeLevelCase {
  const char* name;
  int level;
  std::vector<Watch> watches;
};

void PrintTo(const HomeLevelCase& c, std::ostream* os) { *os << c.name; }

class HomeLevelsTest : public testing_support::ShippedScenes, public ::testing::WithParamInterface<HomeLevelCase> {
 protected:
  bool Shows(const std::string& id) { return Active(id); }
  // The screen is black: the faded action's cover, or the hub's fade at full cover.
  bool Black() {
    if (Active("screens.fade")) return true;
    if (!Active("screens.fadeCutScene")) return false;
    const auto* group = Object("screens.fadeCutScene").GetComponent<platform::CanvasGroup>();
    return group != nullptr && group->alpha >= 1.0f;
  }
};

TEST_P(HomeLevelsTest, PropsCamerasAndClothesChangeAsTheLevelGoes) {
  const HomeLevelCase& c = GetParam();
  store().SetInt(game::kLevelKey, c.level);
  Enter("MainScene");
  autopilot::Settings settings;
  settings.level = c.level;
  autopilot::Autopilot pilot(settings);

  std::vector<bool> was, seen;
  for (const Watch& watch : c.watches) {
    was.push_back(Shows(watch.id));
    seen.push_back(was.back());
    EXPECT_EQ(was.back(), watch.atStart) << watch.id << " at the start";
  }
  double runTime = 0;
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot.Done(); ++frame) {
    pilot.BeforeFrame(*world_, runTime);
    world_->Step(testing_support::kFrame);
    runTime += testing_support::kFrame;
    for (size_t i = 0; i < c.watches.size(); ++i) {
      const Watch& watch = c.watches[i];
      const bool now = Shows(watch.id);
      // The opening shot clears the table in its first frames, before anything is seen.
      if (was[i] && !now && watch.offBehindBlack && frame > 2) {
        EXPECT_TRUE(Black()) << watch.id << " goes in view at " << platform::Time::time() << " s";
      }
      if (now) seen[i] = true;
      was[i] = now;
    }
  }
  ASSERT_EQ(pilot.ExitCode(), 0) << pilot.Summary();
  for (size_t i = 0; i < c.watches.size(); ++i) {
    EXPECT_EQ(seen[i], c.watches[i].seen) << c.watches[i].id << " seen";
    EXPECT_EQ(was[i], c.watches[i].atEnd) << c.watches[i].id << " at the end";
  }
}

const HomeLevelCase kHomeLevels[] = {
    {"WashroomLevel1",
     1,
     {{"L1.tapWater", false, true, false, true},
      {"L1.soap", false, true, false, true},
      {"L1.towelFolded", true, true, false, true},
      {"L1.towelUsed", false, true, true, false}}},
    {"BreakfastLevel2",
     2,
     {{"rooms.home.kitchen.plateNorthWest", false, true, true, false},
      {"rooms.home.kitchen.fruit", false, true, true, false},
      {"L2.cookCam", false, true, false, true},
      {"L2.pan", false, true, false, true},
      {"L2.eggs", false, true, false, true},
      {"L2.toast", false, true, false, true},
      {"L2.kettle", true, true, true, false},
      {"L2.husband", true, true, true, false}}},
    {"SchoolMorningLevel3",
     3,
     {{"player.model0", true, true, false, true},
      {"player.model1", false, true, true, false},
      {"L3.openBags", true, true, false, false},
      {"L3.books", true, true, false, false},
      {"L3.packedBags", false, true, false, false},
      {"L3.son", true, true, false, false},
      {"L3.followSon", false, true, true, false},
      {"L3.followDaughter", false, true, true, false}}},
    {"LunchLevel10",
     10,
     {{"player.model1", true, true, false, true},
      {"player.model0", false, true, true, false},
      {"L10.cookCam", false, true, false, true},
      {"L10.pot", false, true, false, true},
      {"L10.soup", false, true, false, true},
      {"L10.board", true, true, true, false},
      {"L10.bowls", false, true, true, false}}},
    {"CleaningLevel11",
     11,
     {{"player.model0", true, true, false, true},
      {"player.model1", false, true, true, false},
      {"L11.kitchenMess", true, true, false, false},
      {"L11.livingMess", true, true, false, false},
      {"L11.bedroomMess", true, true, false, false}}},
    {"HomecomingLevel27",
     27,
     {{"player.model1", true, true, false, true},
      {"player.model0", false, true, true, false},
      {"L27.frontDoor.closed", true, true, false, false},
      {"L27.frontDoor.open", false, true, true, false}}},
    {"HomecomingFromTheGarageLevel33",
     33,
     {{"player.model1", true, true, false, true},
      {"player.model0", false, true, true, false},
      {"L33.frontDoor.closed", true, true, false, false},
      {"L33.frontDoor.open", false, true, true, false}}},
    {"ChristmasLunchLevel34",
     34,
     {{"L34.parcelSon", true, true, false, false},
      {"L34.toyCar", false, true, true, false},
      {"L34.parcelDaughter", true, true, false, false},
      {"L34.teddy", false, true, true, false},
      {"L34.cookCam", false, true, false, true},
      {"L34.tin", false, true, false, true},
      {"L34.roast", false, true, false, true},
      {"L34.gravy", true, true, true, false},
      {"L34.roastOnTable", false, true, true, false},
      {"rooms.home.kitchen.plateNorthWest", false, true, true, false},
      {"L34.son", true, true, false, false},
      {"L34.sonSeated", false, true, true, false}}},
};

INSTANTIATE_TEST_SUITE_P(Levels, HomeLevelsTest, ::testing::ValuesIn(kHomeLevels), testing_support::CaseName{});

// Level 2: the "Eating" button comes with the laid table; pressed, the controls go for 3 s
// while her model plays the eating clip, and the level goes on to its end.
class BreakfastEatingTest : public testing_support::ShippedScenes {};

TEST_F(BreakfastEatingTest, TheEatingButtonComesWithTheFoodAndEats) {
  store().SetInt(game::kLevelKey, 2);
  Enter("MainScene");
  autopilot::Settings settings;
  settings.level = 2;
  autopilot::Autopilot pilot(settings);
  double runTime = 0;
  auto step = [&](bool piloted) {
    if (piloted) pilot.BeforeFrame(*world_, runTime);
    world_->Step(testing_support::kFrame);
    runTime += testing_support::kFrame;
  };
  for (int frame = 0; frame < kLevelSeconds * 60 && !Active("controls.set0.eat"); ++frame) step(true);
  ASSERT_TRUE(Active("controls.set0.eat")) << "the Eating button never showed";
  EXPECT_TRUE(Active("rooms.home.kitchen.plateNorthWest")) << "the button comes with the food";
  // She stops where she is, the serving's own return of the controls is over, and she eats.
  platform::Input::SetAxis("Horizontal", 0);
  platform::Input::SetAxis("Vertical", 0);
  for (int frame = 0; frame < 60; ++frame) step(false);
  ASSERT_TRUE(Active("controls.joystick"));
  // A finger on the button is read as the "Eating" button going down.
  platform::Input::PressButton("Eating");
  platform::Input::ReleaseButton("Eating");
  step(false);
  const double pressedAt = platform::Time::time();
  const auto* clips = Object("player.model0").GetComponent<platform::LegacyAnimation>();
  ASSERT_NE(clips, nullptr);
  while (platform::Time::time() - pressedAt < 3.2) {
    const double since = platform::Time::time() - pressedAt;
    EXPECT_EQ(Active("controls.joystick"), since >= 3.0 - 1e-6) << "the controls at " << since << " s";
    EXPECT_EQ(Active("controls.set0.eat"), since >= 3.0 - 1e-6) << "the Eating button at " << since << " s";
    if (since < 2.4) {
      EXPECT_TRUE(clips->IsPlaying("eat")) << since << " s after the press";
    }
    step(false);
  }
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot.Done(); ++frame) step(true);
  EXPECT_EQ(pilot.ExitCode(), 0) << pilot.Summary();
}

}  // namespace
