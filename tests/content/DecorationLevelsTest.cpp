// The levels where she puts things up or takes them (the Christmas decorations at home and
// at the station, the groceries at the mall) as the player sees them: the autopilot plays
// each to its success box while the pieces are watched frame by frame. A piece that goes up
// comes on while she stands by it, never goes again and is still there at the success box;
// a piece she takes goes while she stands by it and never comes back; a star turns once it
// is up.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "levelcontrol/CLProgress.h"
#include "support/ShippedScenes.h"

namespace {

using platform::Vec3;

constexpr double kLevelSeconds = 240;
// How far (across the floor) she may stand from a piece's own origin as it changes: she is
// inside the volume of the step that does it, a step's length from the piece.
constexpr float kReach = 4.5f;

// One piece: shown at the start or not (it changes once, to the other state, while she is
// by it), and whether it turns once it shows (what she carries turns with her, so only a
// turning piece is looked at).
struct Piece {
  const char* id;
  bool atStart;
  bool spins;
};

struct DecorationCase {
  const char* name;
  int level;
  std::vector<Piece> pieces;
};

void PrintTo(const DecorationCase& c, std::ostream* os) { *os << c.name; }

float FloorDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class DecorationLevelsTest : public testing_support::ShippedScenes,
                             public ::testing::WithParamInterface<DecorationCase> {};

TEST_P(DecorationLevelsTest, EachPieceChangesOnceWhereSheStandsAndStaysSo) {
  const DecorationCase& c = GetParam();
  store().SetInt(game::kLevelKey, c.level);
  Enter("MainScene");
  autopilot::Settings settings;
  settings.level = c.level;
  autopilot::Autopilot pilot(settings);

  std::vector<bool> was;
  std::vector<int> changes(c.pieces.size(), 0);
  std::vector<Vec3> facingWhenChanged(c.pieces.size());
  std::vector<double> changedAt(c.pieces.size(), -1);
  std::vector<bool> turned(c.pieces.size(), false);
  for (const Piece& piece : c.pieces) {
    was.push_back(Active(piece.id));
    EXPECT_EQ(was.back(), piece.atStart) << piece.id << " at the start";
  }
  double runTime = 0;
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot.Done(); ++frame) {
    pilot.BeforeFrame(*world_, runTime);
    world_->Step(testing_support::kFrame);
    runTime += testing_support::kFrame;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      const Piece& piece = c.pieces[i];
      const bool now = Active(piece.id);
      // The opening shot takes the kit's own pieces down in its first frames.
      if (now != was[i] && frame > 2) {
        ++changes[i];
        const float away = FloorDistance(Object(piece.id).position(), Object("player").position());
        EXPECT_LE(away, kReach) << piece.id << " changes " << away << " m from her at " << platform::Time::time()
                                << " s";
        facingWhenChanged[i] = Object(piece.id).forward();
        changedAt[i] = platform::Time::time();
      }
      if (now && changedAt[i] >= 0) {
        const Vec3 facing = Object(piece.id).forward();
        const Vec3 before = facingWhenChanged[i];
        if (std::fabs(facing.x - before.x) + std::fabs(facing.z - before.z) > 0.2f) turned[i] = true;
      }
      was[i] = now;
    }
  }
  ASSERT_EQ(pilot.ExitCode(), 0) << pilot.Summary();
  for (size_t i = 0; i < c.pieces.size(); ++i) {
    const Piece& piece = c.pieces[i];
    EXPECT_EQ(changes[i], 1) << piece.id << " changes this many times";
    EXPECT_EQ(was[i], !piece.atStart) << piece.id << " at the success box";
    if (piece.spins) {
      EXPECT_TRUE(turned[i]) << piece.id << " turns";
    }
  }
}

const DecorationCase kDecorationLevels[] = {
    {"HomeTreeLevel26",
     26,
     {{"L26.treeBaubles", false, false},
      {"L26.lightString", false, false},
      {"rooms.home.living.tree.lightRed", false, false},
      {"rooms.home.living.tree.lightWhite", false, false},
      {"L26.treeStar", false, true},
      {"L26.paperChain", false, false}}},
    {"StationTreeLevel31",
     31,
     {{"L31.treeBaubles", false, false},
      {"L31.lightString", false, false},
      {"rooms.station.hall.tree.lightBlue", false, false},
      {"rooms.station.hall.tree.lightPink", false, false},
      {"L31.treeStar", false, true},
      {"L31.doorTinsel", false, false}}},
    {"GroceriesLevel24",
     24,
     {{"L24.shelfMilk", true, false},
      {"L24.shelfBread", true, false},
      {"L24.shelfFruit", true, false},
      {"L24.basket.milk", false, false},
      {"L24.basket.bread", false, false},
      {"L24.basket.fruit", false, false}}},
};

INSTANTIATE_TEST_SUITE_P(Levels, DecorationLevelsTest, ::testing::ValuesIn(kDecorationLevels),
                         testing_support::CaseName{});

}  // namespace
