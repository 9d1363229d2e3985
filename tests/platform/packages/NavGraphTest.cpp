// The navigation graph: shortest ways over walk and road links, the way in and out of the
// graph around solids, and links that name unknown points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/packages/NavGraph.h"
#include "support/TestWorld.h"

namespace {

using platform::NavGraph;
using platform::NavMode;
using platform::Vec3;
using testing_support::CaseName;
using testing_support::TestWorld;

// A small town:
//
//   a ---road--- b ---road--- c
//   |                         |
//  walk                     walk
//   |                         |
//   d ---------walk---------- e        f (no links)
//
// plus a long road a - e round the outside (120 m) and a walk shortcut a - c (20 m).
NavGraph& SmallGraph(TestWorld& w, bool withShortcut) {
  auto& o = w.Make("Nav");
  auto* g = o.AddComponent<NavGraph>();
  g->points = {{"a", {0, 0, 0}},   {"b", {10, 0, 0}},  {"c", {20, 0, 0}},
               {"d", {0, 0, 10}},  {"e", {20, 0, 10}}, {"f", {50, 0, 50}}};
  g->links = {{"a", "b", "road"}, {"b", "c", "road"}, {"a", "d", "walk"}, {"c", "e", "walk"},
              {"d", "e", "walk"}};
  if (withShortcut) g->links.push_back({"a", "c", "walk"});
  g->Rebuild();
  return *g;
}

struct PathCase {
  const char* name;
  const char* from;
  const char* to;
  NavMode mode;
  bool shortcut;
  std::vector<std::string> expected;  // empty: no way
};

class NavGraphPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NavGraphPathTest, TakesTheShortestUsableWay) {
  TestWorld w;
  const PathCase& c = GetParam();
  NavGraph& g = SmallGraph(w, c.shortcut);
  std::vector<int> path = g.ShortestPath(g.IndexOf(c.from), g.IndexOf(c.to), c.mode);
  std::vector<std::string> names;
  for (int p : path) names.push_back(g.points[static_cast<size_t>(p)].name);
  EXPECT_EQ(names, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavGraphPathTest,
    ::testing::Values(
        PathCase{"SamePoint", "b", "b", NavMode::Walk, false, {"b"}},
        PathCase{"AlongTheRoad", "a", "c", NavMode::Drive, false, {"a", "b", "c"}},
        PathCase{"WalkerTakesTheShortcut", "a", "c", NavMode::Walk, true, {"a", "c"}},
        PathCase{"CarKeepsToTheRoadDespiteTheShortcut", "a", "c", NavMode::Drive, true, {"a", "b", "c"}},
        PathCase{"WalkerLeavesTheRoadForThePath", "b", "e", NavMode::Walk, false, {"b", "c", "e"}},
        PathCase{"WalkerMixesRoadAndPath", "b", "d", NavMode::Walk, false, {"b", "a", "d"}},
        PathCase{"NoRoadToAWalkOnlyPoint", "a", "e", NavMode::Drive, false, {}},
        PathCase{"UnlinkedPoint", "a", "f", NavMode::Walk, false, {}},
        PathCase{"UnknownName", "a", "nowhere", NavMode::Walk, false, {}}),
    CaseName{});

TEST(NavGraphTest, PathLengthAddsTheLinks) {
  TestWorld w;
  NavGraph& g = SmallGraph(w, false);
  EXPECT_FLOAT_EQ(g.PathLength(g.ShortestPath(g.IndexOf("d"), g.IndexOf("c"), NavMode::Walk)), 30.0f);
  EXPECT_LT(g.PathLength({}), 0.0f);
}

TEST(NavGraphTest, BadLinksAreLoggedAndLeftOut) {
  TestWorld w;
  auto* g = w.Make("Nav").AddComponent<NavGraph>();
  g->points = {{"a", {0, 0, 0}}, {"b", {1, 0, 0}}, {"a", {5, 0, 5}}};
  g->links = {{"a", "b", "walk"}, {"a", "ghost", "walk"}, {"a", "b", "rail"}};
  platform::DebugLog::Get().Clear();
  g->Rebuild();
  const platform::DebugLog& log = platform::DebugLog::Get();
  EXPECT_TRUE(log.Contains("'a' is named twice"));
  EXPECT_TRUE(log.Contains("a - ghost names an unknown point"));
  EXPECT_TRUE(log.Contains("unknown kind 'rail'"));
  // The good link stays, walkable only.
  EXPECT_EQ(g->ShortestPath(g->IndexOf("a"), g->IndexOf("b"), NavMode::Walk).size(), 2u);
  EXPECT_TRUE(g->ShortestPath(g->IndexOf("a"), g->IndexOf("b"), NavMode::Drive).empty());
}

// A wall along x = 5 from z = -100 to z = 12 blocks every straight move across it; the
// graph goes round its end.
struct WayCase {
  const char* name;
  Vec3 from;
  Vec3 to;
  std::vector<Vec3> expected;
};

class NavGraphWayTest : public ::testing::TestWithParam<WayCase> {};

bool CrossesWall(Vec3 a, Vec3 b) {
  if ((a.x - 5) * (b.x - 5) >= 0) return false;  // same side
  const float t = (5 - a.x) / (b.x - a.x);
  return a.z + (b.z - a.z) * t < 12;
}

TEST_P(NavGraphWayTest, GoesRoundWhatBlocksTheStraightMove) {
  TestWorld w;
  auto* g = w.Make("Nav").AddComponent<NavGraph>();
  g->points = {{"west", {2, 0, 14}}, {"east", {8, 0, 14}}, {"far", {0, 0, -60}}};
  g->links = {{"west", "east", "walk"}, {"far", "west", "walk"}};
  g->Rebuild();
  auto clear = [](Vec3 a, Vec3 b) { return !CrossesWall(a, b); };
  const WayCase& c = GetParam();
  EXPECT_EQ(g->FindPath(c.from, c.to, NavMode::Walk, clear), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavGraphWayTest,
    ::testing::Values(WayCase{"StraightWhenClear", {0, 0, 0}, {0, 0, -20}, {{0, 0, -20}}},
                      WayCase{"RoundTheWallEnd", {0, 0, 0}, {10, 0, 0}, {{2, 0, 14}, {8, 0, 14}, {10, 0, 0}}},
                      WayCase{"BackTheOtherWay", {9, 0, -3}, {1, 0, -3}, {{8, 0, 14}, {2, 0, 14}, {1, 0, -3}}}),
    CaseName{});

TEST(NavGraphTest, NoWayWhenTheGraphHasNoneInThatMode) {
  TestWorld w;
  auto* g = w.Make("Nav").AddComponent<NavGraph>();
  g->points = {{"a", {0, 0, 0}}, {"b", {10, 0, 0}}};
  g->links = {{"a", "b", "walk"}};
  g->Rebuild();
  auto blocked = [](Vec3, Vec3) { return false; };
  EXPECT_TRUE(g->FindPath({0, 0, 1}, {10, 0, 1}, NavMode::Drive, blocked).empty());
  // Nothing in plain sight: the graph is still tried from the nearest points.
  std::vector<Vec3> blind = g->FindPath({0, 0, 1}, {10, 0, 1}, NavMode::Walk, blocked);
  ASSERT_GE(blind.size(), 2u);
  EXPECT_EQ(blind.back(), (Vec3{10, 0, 1}));
  // Without a clear test every straight move counts as clear.
  EXPECT_EQ(g->FindPath({0, 0, 1}, {10, 0, 1}, NavMode::Drive), (std::vector<Vec3>{Vec3{10, 0, 1}}));
}

}  // namespace
