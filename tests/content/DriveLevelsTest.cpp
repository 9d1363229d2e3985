// The family drives of levels 13, 18 and 22 as the player sees them: the autopilot plays each
// to its success box while the car and the family are watched frame by frame. Whenever the
// car moves with her at the wheel, the family rides in it exactly on the legs of the drive
// the level means (from home or the park to the drop-off, from the mall's pick-up on), and
// never stands waiting at the kerb at the same time; whoever is dropped off walks to the
// end of their way and gets there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "levelcontrol/CLProgress.h"
#include "platform/packages/WaypointPatrol.h"
#include "support/ShippedScenes.h"

namespace {

constexpr double kLevelSeconds = 240;
// A car that covers more than this in one frame is driving (3 m/s at 60 frames a second).
constexpr float kMovingPerFrame = 0.05f;

struct Walker {
  const char* id;
  const char* lastPoint;
};

struct DriveCase {
  const char* name;
  int level;
  // The seated family, a child of the car.
  const char* seated;
  // The car stop where the family gets in or out.
  const char* stop;
  // True: the family rides up to the stop and gets out there; false: it gets in there.
  bool ridesToStop;
  // The family standing by the kerb while the car is elsewhere.
  std::vector<const char*> waiting;
  // Those who get out, walking off.
  std::vector<Walker> walkers;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class DriveLevelsTest : public testing_support::ShippedScenes, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveLevelsTest, TheFamilyRidesOnItsLegsAndWalksOffAtTheStop) {
  const DriveCase& c = GetParam();
  store().SetInt(game::kLevelKey, c.level);
  Enter("MainScene");
  autopilot::Settings settings;
  settings.level = c.level;
  autopilot::Autopilot pilot(settings);

  int framesWithFamily = 0, framesWithout = 0;
  bool stopSeen = false;
  platform::Vec3 last = Object("car").position();
  double runTime = 0;
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot.Done(); ++frame) {
    pilot.BeforeFrame(*world_, runTime);
    world_->Step(testing_support::kFrame);
    runTime += testing_support::kFrame;
    platform::GameObject* stop = world_->FindById(c.stop);
    if (stop != nullptr && stop->activeInHierarchy()) stopSeen = true;
    const bool stopDone = stopSeen && stop == nullptr;
    const platform::Vec3 now = Object("car").position();
    const platform::Vec3 d = now - last;
    last = now;
    const bool driving = !Active("player") && d.x * d.x + d.z * d.z > kMovingPerFrame * kMovingPerFrame;
    if (!driving) continue;
    const bool familyAboard = c.ridesToStop != stopDone;
    ASSERT_EQ(Active(c.seated), familyAboard)
        << "driving at " << platform::Time::time() << " s, the stop " << (stopDone ? "done" : "ahead");
    for (const char* id : c.waiting) EXPECT_FALSE(familyAboard && Active(id)) << id << " both waiting and aboard";
    ++(familyAboard ? framesWithFamily : framesWithout);
  }
  ASSERT_EQ(pilot.ExitCode(), 0) << pilot.Summary();
  EXPECT_TRUE(stopSeen) << "the car never came to " << c.stop;
  // Both legs of the drive were driven: with the family and without.
  EXPECT_GT(framesWithFamily, 120);
  EXPECT_GT(framesWithout, 120);
  // The town goes on behind the success box: those dropped off finish their walk.
  world_.Seconds(20);
  for (const Walker& w : c.walkers) {
    ASSERT_TRUE(Active(w.id)) << w.id << " at the end";
    EXPECT_TRUE(Part<platform::WaypointPatrol>(w.id).finished()) << w.id << " still on the way";
    const platform::Vec3 gap = Object(w.id).position() - Object(w.lastPoint).position();
    EXPECT_LT(gap.x * gap.x + gap.z * gap.z, 0.25f) << w.id << " is not where the way ends";
  }
}

const DriveCase kDrives[] = {
    {"MallDropOffLevel13",
     13,
     "L13.familyInCar",
     "L13.mall",
     true,
     {"L13.husbandAtCar", "L13.sonAtCar", "L13.daughterAtCar"},
     {{"L13.husbandToMall", "L13.husbandPath1"},
      {"L13.sonToMall", "L13.sonPath1"},
      {"L13.daughterToMall", "L13.daughterPath1"}}},
    {"MallPickUpLevel18",
     18,
     "L18.familyInCar",
     "L18.mall",
     false,
     {"L18.husbandAtMall", "L18.sonAtMall", "L18.daughterAtMall"},
     {}},
    {"HomeDropOffLevel22",
     22,
     "L22.familyInCar",
     "L22.home",
     true,
     {"L22.husbandAtCar", "L22.sonAtCar", "L22.daughterAtCar"},
     {{"L22.husbandToHouse", "L22.husbandPath1"},
      {"L22.sonToHouse", "L22.sonPath1"},
      {"L22.daughterToHouse", "L22.daughterPath1"}}},
};

INSTANTIATE_TEST_SUITE_P(Levels, DriveLevelsTest, ::testing::ValuesIn(kDrives), testing_support::CaseName{});

}  // namespace
