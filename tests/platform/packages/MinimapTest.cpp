// The minimap's controller: it follows its tracked object (switched between the player and
// the car), places world points on the map, zooms within its limits, and lists the markers
// that are switched on.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/packages/Minimap.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::CaseName;
using testing_support::TestWorld;

class MinimapScene {
 protected:
  MinimapScene() {
    map = w.Make("MiniMap").AddComponent<MapController>();
    map->viewSize = 100;
    player = &w.Make("Player");
    player->SetPosition({10, 1, 20});
    car = &w.Make("Car");
    car->SetPosition({-40, 0.5f, 5});
    car->SetEulerAngles({0, 90, 0});  // facing +x
  }
  TestWorld w;
  MapController* map = nullptr;
  GameObject* player = nullptr;
  GameObject* car = nullptr;
};

class MinimapTest : public MinimapScene, public ::testing::Test {};

// Switching the tracked object moves the map's centre with it, and the map keeps following
// the tracked object as it moves.
TEST_F(MinimapTest, TheTrackedObjectSwitchesBetweenPlayerAndCar) {
  EXPECT_TRUE(Near(map->ViewCenter(), map->center)) << "no target: the fixed centre";
  map->SetTarget(*player);
  EXPECT_TRUE(Near(map->ViewCenter(), player->position()));
  map->SetTarget(*car);
  EXPECT_EQ(map->target.Get(), car);
  EXPECT_TRUE(Near(map->ViewCenter(), car->position()));
  car->SetPosition({-20, 0.5f, 5});
  const MapPoint here = map->ToMap(car->position());
  EXPECT_NEAR(here.u, 0.5f, 1e-5f);
  EXPECT_NEAR(here.v, 0.5f, 1e-5f);
  // The player, 30 m east and 15 m north of the car, 100 m across the map.
  const MapPoint p = map->ToMap(player->position());
  EXPECT_NEAR(p.u, 0.5f + 30.0f / 100.0f, 1e-5f);
  EXPECT_NEAR(p.v, 0.5f + 15.0f / 100.0f, 1e-5f);
  EXPECT_TRUE(p.inside);
  map->SetTarget(*player);
  w->DestroyImmediate(*player);
  EXPECT_TRUE(Near(map->ViewCenter(), map->center)) << "a removed target leaves the map on its centre";
}

struct PlaceCase {
  const char* name;
  bool rotate;
  float zoom;
  Vec3 offset;  // from the car (which faces +x)
  float u, v;
  bool inside;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class MinimapPlaceTest : public MinimapScene, public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MinimapPlaceTest, PlacesWorldPointsAroundTheTarget) {
  const PlaceCase c = GetParam();
  map->SetTarget(*car);
  map->rotateWithTarget = c.rotate;
  map->SetZoom(c.zoom);
  const MapPoint p = map->ToMap(car->position() + c.offset);
  EXPECT_NEAR(p.u, c.u, 1e-4f);
  EXPECT_NEAR(p.v, c.v, 1e-4f);
  EXPECT_EQ(p.inside, c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Points, MinimapPlaceTest,
    ::testing::Values(
        // North up: east is right, north is up.
        PlaceCase{"NorthUpEast", false, 1, {20, 0, 0}, 0.7f, 0.5f, true},
        PlaceCase{"NorthUpNorth", false, 1, {0, 0, 20}, 0.5f, 0.7f, true},
        PlaceCase{"HeightIgnored", false, 1, {0, 30, 0}, 0.5f, 0.5f, true},
        // Turned with the car (facing east): ahead is up, the car's right (south) is right.
        PlaceCase{"HeadingUpAhead", true, 1, {20, 0, 0}, 0.5f, 0.7f, true},
        PlaceCase{"HeadingUpRight", true, 1, {0, 0, -20}, 0.7f, 0.5f, true},
        // Zoom 2 shows 50 m across: 20 m is 0.4 of the map; 30 m lies off it.
        PlaceCase{"ZoomedIn", false, 2, {20, 0, 0}, 0.9f, 0.5f, true},
        PlaceCase{"ZoomedInOffTheMap", false, 2, {30, 0, 0}, 1.1f, 0.5f, false},
        // Zoom beyond the limit is held at maxZoom (4: 25 m across).
        PlaceCase{"ZoomClamped", false, 100, {5, 0, 0}, 0.7f, 0.5f, true},
        // A zoom of 0 would show endless ground: minZoom (0.25: 400 m across).
        PlaceCase{"ZeroZoom", false, 0, {100, 0, 0}, 0.75f, 0.5f, true}),
    CaseName{});

TEST_F(MinimapTest, ZoomStepsStayWithinTheLimits) {
  map->SetZoom(1);
  for (int i = 0; i < 10; ++i) map->ZoomIn();
  EXPECT_FLOAT_EQ(map->zoom, map->maxZoom);
  for (int i = 0; i < 10; ++i) map->ZoomOut();
  EXPECT_FLOAT_EQ(map->zoom, map->minZoom);
}

// Only markers switched on, enabled and on active objects are drawn.
TEST_F(MinimapTest, SwitchedOffMarkersAreNotShown) {
  std::vector<MapMarker*> markers;
  for (int i = 0; i < 4; ++i) markers.push_back(w.Make("Marked").AddComponent<MapMarker>());
  markers[1]->Hide();
  markers[2]->SetEnabled(false);
  markers[3]->gameObject().SetActive(false);
  EXPECT_EQ(map->ShownMarkers(), (std::vector<MapMarker*>{markers[0]}));
  markers[1]->Show();
  markers[3]->gameObject().SetActive(true);
  EXPECT_EQ(map->ShownMarkers(), (std::vector<MapMarker*>{markers[0], markers[1], markers[3]}));
}

}  // namespace
}  // namespace platform
