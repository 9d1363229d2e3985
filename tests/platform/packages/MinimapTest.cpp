// The minimap's controller: it follows its tracked object (switched between the player and
// the car), places world points on the map, zooms within its limits, lists the markers
// that are switched on (a world marker's map marker with it), and places each marker on the
// map or, past its edge, as an arrow on the edge pointing the way.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/media/Particles.h"
#include "platform/packages/Minimap.h"
#include "platform/scene/SceneDump.h"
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

// A map marker that stands for a world marker (followEffect) shows while an effect plays on
// its object or below it, and goes when the effect stops, its object is switched off or the
// effect is disabled; one without followEffect ignores effects.
TEST_F(MinimapTest, AWorldMarkersMapMarkerComesAndGoesWithIt) {
  GameObject& step = w.Make("Step");
  auto* marker = step.AddComponent<MapMarker>();
  marker->followEffect = true;
  EXPECT_FALSE(marker->Shown()) << "no world marker at all";
  GameObject& ring = w.Make("Ring", &step);
  auto* effect = ring.AddComponent<ParticleEffect>();
  ASSERT_TRUE(effect->isPlaying()) << "plays on awake";
  EXPECT_TRUE(marker->Shown()) << "an effect below the step plays";
  effect->Stop();
  EXPECT_FALSE(marker->Shown()) << "stopped";
  effect->Play();
  EXPECT_TRUE(marker->Shown());
  ring.SetActive(false);
  EXPECT_FALSE(marker->Shown()) << "the ring switched off";
  auto* own = step.AddComponent<ParticleEffect>();
  EXPECT_TRUE(marker->Shown()) << "an effect on the step itself";
  own->SetEnabled(false);
  EXPECT_FALSE(marker->Shown()) << "disabled effects show nothing";
  marker->followEffect = false;
  EXPECT_TRUE(marker->Shown()) << "a plain marker shows without any effect";
  step.SetActive(false);
  EXPECT_FALSE(marker->Shown()) << "the step switched off";
}

struct EdgeCase {
  const char* name;
  MapPoint point;
  float inset;
  float u, v;
  bool onEdge;
  float angle;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class MinimapEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MinimapEdgeTest, PlacesMarkersOnTheMapOrArrowsOnItsEdge) {
  const EdgeCase c = GetParam();
  const MarkerPlace place = PlaceOnMap(c.point, c.inset);
  EXPECT_NEAR(place.u, c.u, 1e-4f);
  EXPECT_NEAR(place.v, c.v, 1e-4f);
  EXPECT_EQ(place.onEdge, c.onEdge);
  EXPECT_NEAR(place.angle, c.angle, 1e-3f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The inner square of inset 0.1 runs from 0.1 to 0.9.
INSTANTIATE_TEST_SUITE_P(
    Points, MinimapEdgeTest,
    ::testing::Values(
        EdgeCase{"AtTheCentre", {0.5f, 0.5f, true}, 0.1f, 0.5f, 0.5f, false, 0},
        EdgeCase{"Inside", {0.7f, 0.3f, true}, 0.1f, 0.7f, 0.3f, false, -45},
        EdgeCase{"OnTheInnerBorder", {0.9f, 0.5f, true}, 0.1f, 0.9f, 0.5f, false, 0},
        EdgeCase{"OnTheMapButInTheMargin", {0.95f, 0.5f, true}, 0.1f, 0.9f, 0.5f, true, 0},
        EdgeCase{"PastTheRight", {3.0f, 0.5f, false}, 0.1f, 0.9f, 0.5f, true, 0},
        EdgeCase{"PastTheTop", {0.5f, 2.0f, false}, 0.1f, 0.5f, 0.9f, true, 90},
        EdgeCase{"PastTheLeft", {-1.0f, 0.5f, false}, 0.1f, 0.1f, 0.5f, true, 180},
        EdgeCase{"PastTheBottom", {0.5f, -4.0f, false}, 0.1f, 0.5f, 0.1f, true, -90},
        // Along the line from the centre: 2.5 right and 1 up meets the right border at 0.4 right,
        // 0.16 up (not at the level of a per-axis clamp, which would bend the arrow).
        EdgeCase{"PastTheRightAndUp", {3.0f, 1.5f, false}, 0.1f, 0.9f, 0.66f, true, 21.8014f},
        EdgeCase{"OffTheTopRightCorner", {2.0f, 2.0f, false}, 0.1f, 0.9f, 0.9f, true, 45},
        EdgeCase{"OffTheTopLeftCorner", {-1.0f, 2.0f, false}, 0.1f, 0.1f, 0.9f, true, 135},
        EdgeCase{"OffTheBottomLeftCorner", {-1.0f, -1.0f, false}, 0.1f, 0.1f, 0.1f, true, -135},
        EdgeCase{"OffTheBottomRightCorner", {2.0f, -1.0f, false}, 0.1f, 0.9f, 0.1f, true, -45},
        // No margin: the map's own edge; a margin past half the map leaves only the centre.
        EdgeCase{"NoInset", {1.5f, 0.5f, false}, 0, 1.0f, 0.5f, true, 0},
        EdgeCase{"InsetHeldToHalf", {0.6f, 0.5f, true}, 0.8f, 0.5f, 0.5f, true, 0},
        EdgeCase{"NotANumber", {kNaN, 0.5f, false}, 0.1f, 0.5f, 0.5f, false, 0}),
    CaseName{});

// Through the controller: a marker follows its object (a person riding with the car), and
// the map's turn with the car's heading; a far marker ahead sits on the top edge while the
// map turns with the car, and on the edge of the true way when it does not.
TEST_F(MinimapTest, MarkersFollowTheirObjectAndTheMapsTurn) {
  map->SetTarget(*car);  // facing east, 100 m across
  map->edgeInset = 0.1f;
  GameObject& person = w.Make("Person", car);
  person.SetLocalPosition({0, 0, 10});  // 10 m ahead of the car
  auto* rider = person.AddComponent<MapMarker>();
  MarkerPlace p = map->Place(*rider);
  EXPECT_FALSE(p.onEdge);
  EXPECT_NEAR(p.u, 0.6f, 1e-4f) << "north up: ahead of the car is east, to the right";
  EXPECT_NEAR(p.angle, 0, 1e-3f);
  map->rotateWithTarget = true;
  p = map->Place(*rider);
  EXPECT_NEAR(p.u, 0.5f, 1e-4f);
  EXPECT_NEAR(p.v, 0.6f, 1e-4f) << "turned with the car: ahead is up";
  EXPECT_NEAR(p.angle, 90, 1e-3f);
  car->SetPosition(car->position() + Vec3{0, 0, 50});
  p = map->Place(*rider);
  EXPECT_NEAR(p.u, 0.5f, 1e-4f);
  EXPECT_NEAR(p.v, 0.6f, 1e-4f) << "the person rides along";

  GameObject& goal = w.Make("Goal");
  goal.SetPosition(car->position() + Vec3{200, 0, 0});
  auto* far = goal.AddComponent<MapMarker>();
  p = map->Place(*far);
  EXPECT_TRUE(p.onEdge);
  EXPECT_NEAR(p.u, 0.5f, 1e-4f);
  EXPECT_NEAR(p.v, 0.9f, 1e-4f) << "far ahead: an arrow on the top edge";
  EXPECT_NEAR(p.angle, 90, 1e-3f);
  car->SetEulerAngles({0, 0, 0});  // the car turns north: the goal is on its right
  p = map->Place(*far);
  EXPECT_TRUE(p.onEdge);
  EXPECT_NEAR(p.u, 0.9f, 1e-4f);
  EXPECT_NEAR(p.v, 0.5f, 1e-4f);
  EXPECT_NEAR(p.angle, 0, 1e-3f);
  map->rotateWithTarget = false;
  car->SetPosition(car->position() + Vec3{0, 0, 30});  // 30 m further north
  p = map->Place(*far);
  EXPECT_TRUE(p.onEdge);
  EXPECT_NEAR(p.u, 0.9f, 1e-4f);
  EXPECT_NEAR(p.v, 0.5f - 0.3f * 0.4f / 2.0f, 1e-4f) << "the way to it turns south of east";
  EXPECT_NEAR(p.angle, std::atan2(-30.0f, 200.0f) / kDegToRad, 1e-3f);
}

// The scene dump tells a reader (the runner's --dump-at, a test) what the minimap shows: the
// tracked object, and each shown marker with where it is drawn; a switched-off marker is
// listed as not shown and left off the map's list.
TEST_F(MinimapTest, TheSceneDumpListsTheMarkersWhereTheyAreDrawn) {
  map->gameObject().SetContentId("hud.minimap");
  car->SetContentId("car");
  map->SetTarget(*car);
  GameObject& goal = w.Make("Goal");
  goal.SetContentId("L1.goal");
  goal.SetPosition(car->position() + Vec3{0, 0, 300});  // far north
  goal.AddComponent<MapMarker>();
  GameObject& off = w.Make("Off");
  off.AddComponent<MapMarker>()->Hide();

  const nlohmann::json dump = nlohmann::json::parse(DumpSceneJson(*w));
  auto stateOf = [&](const std::string& name, const std::string& kind) {
    for (const auto& o : dump["objects"]) {
      if (o["name"] != name) continue;
      for (const auto& c : o["components"]) {
        if (c["kind"] == kind) return c["state"];
      }
    }
    return nlohmann::json();
  };
  const nlohmann::json state = stateOf("MiniMap", "MapController");
  ASSERT_TRUE(state.is_object()) << dump.dump();
  EXPECT_EQ(state["target"], "car");
  EXPECT_EQ(state["span"], 100);
  ASSERT_EQ(state["markers"].size(), 1u) << state.dump();
  const nlohmann::json& m = state["markers"][0];
  EXPECT_EQ(m["id"], "L1.goal");
  EXPECT_EQ(m["onEdge"], true);
  EXPECT_EQ(m["u"], 0.5);
  EXPECT_NEAR(m["v"].get<double>(), 1 - map->edgeInset, 1e-5);
  EXPECT_EQ(m["angle"], 90);
  EXPECT_EQ(stateOf("Goal", "MapMarker")["shown"], true);
  EXPECT_EQ(stateOf("Off", "MapMarker")["shown"], false);
}

}  // namespace
}  // namespace platform
