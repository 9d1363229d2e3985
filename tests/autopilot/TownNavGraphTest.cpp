// The town's navigation graph as shipped: every link is a straight move clear of the
// solids for whoever may take it (a person on a walk link, a car on a road link), also
// with each level's own pieces in place (its doors open), and every place is reachable
// from the middle of the town, by road where it is on a road.
#include <gtest/gtest.h>

#include <string>

#include "autopilot/Travel.h"
#include "missions/DirectionCheckpoint.h"
#include "missions/OnOffEnv.h"
#include "platform/packages/NavGraph.h"
#include "support/ShippedScenes.h"

namespace {

using platform::NavGraph;
using platform::NavMode;

// The town with every level, loaded once for the suite (the load is most of its time):
// each case leaves it as it found it.
class Town : public testing_support::ShippedWorld {
 public:
  Town() {
    Enter("MainScene");
    // Only the town's own solids count: the player and her car move, and a level's own
    // pieces (partition walls, doors) come and go with the level.
    for (const char* tag : {"Player", "PlayerCar"}) {
      while (platform::GameObject* o = world_->FindWithTag(tag)) o->SetActive(false);
    }
    for (platform::GameObject* level : Levels()) level->SetActive(false);
    graph = world_->FindObjectOfType<NavGraph>();
  }
  std::vector<platform::GameObject*> Levels() { return Object("levels").children(); }
  // The links that a person (walk) or a car (road) could not take in a straight line.
  std::vector<std::string> BlockedLinks() {
    std::vector<std::string> blocked;
    for (const platform::NavLink& link : graph->links) {
      const float halfWidth = link.kind == "road" ? 1.2f : 0.45f;
      if (!autopilot::ClearLine(*world_, Point(link.from).position, Point(link.to).position, halfWidth, nullptr)) {
        blocked.push_back(link.from + " - " + link.to + " (" + link.kind + ")");
      }
    }
    return blocked;
  }
  const platform::NavPoint& Point(const std::string& name) {
    return graph->points[static_cast<size_t>(graph->IndexOf(name))];
  }
  // Runs `n` frames.
  void Frames(int n) { world_.Frames(n); }

  NavGraph* graph = nullptr;
};

class TownNavGraphTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { town = new Town(); }
  static void TearDownTestSuite() {
    delete town;
    town = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(town, nullptr);
    graph = town->graph;
    ASSERT_NE(graph, nullptr);
  }

  static inline Town* town = nullptr;
  NavGraph* graph = nullptr;
};

TEST_F(TownNavGraphTest, EveryLinkIsClearForWhoTakesIt) {
  ASSERT_FALSE(graph->links.empty());
  for (const platform::NavLink& link : graph->links) {
    ASSERT_GE(graph->IndexOf(link.from), 0) << link.from;
    ASSERT_GE(graph->IndexOf(link.to), 0) << link.to;
  }
  EXPECT_EQ(town->BlockedLinks(), std::vector<std::string>{});
}

// A level's partitions and props leave the graph's links clear; its doors are taken open
// (what its door volumes and its steps switch off).
TEST_F(TownNavGraphTest, EachLevelsOwnPiecesLeaveTheLinksClear) {
  for (platform::GameObject* level : town->Levels()) {
    if (level->childCount() == 0) continue;
    level->SetActive(true);
    std::vector<platform::GameObject*> doors;
    auto take = [&doors](const std::vector<platform::Ref<platform::GameObject>>& off) {
      for (const auto& o : off) {
        if (o && o->activeSelf()) doors.push_back(o.Get());
      }
    };
    for (game::OnOffEnv* env : level->GetComponentsInChildren<game::OnOffEnv>(true)) take(env->OffObject);
    for (game::DirectionCheckpoint* step : level->GetComponentsInChildren<game::DirectionCheckpoint>(true)) {
      take(step->OffItems);
    }
    for (platform::GameObject* door : doors) door->SetActive(false);
    town->Frames(1);  // the physics takes the switched pieces in
    EXPECT_EQ(town->BlockedLinks(), std::vector<std::string>{}) << level->name();
    for (platform::GameObject* door : doors) door->SetActive(true);
    level->SetActive(false);
  }
}

TEST_F(TownNavGraphTest, EveryPlaceIsReachable) {
  const int centre = graph->IndexOf("road.centre");
  ASSERT_GE(centre, 0);
  for (int i = 0; i < static_cast<int>(graph->points.size()); ++i) {
    const std::string& name = graph->points[static_cast<size_t>(i)].name;
    EXPECT_FALSE(graph->ShortestPath(centre, i, NavMode::Walk).empty()) << name << " on foot";
    if (graph->Usable(i, NavMode::Drive)) {
      EXPECT_FALSE(graph->ShortestPath(centre, i, NavMode::Drive).empty()) << name << " by car";
    }
  }
}

}  // namespace
