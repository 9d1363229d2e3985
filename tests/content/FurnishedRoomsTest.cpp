// The furnished rooms of the shipped town: each room of the home, the station, the mall,
// the yard, the garage and the park holds the kit pieces it is furnished with (found by the
// kit's names), every piece lies inside its room, big pieces are solid and shaped from
// parts while small ones are not solid, each room's own floor is the one on top where its
// area is, and no solid piece stands in a doorway, on a level's start point or in a level's
// step volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Mesh.h"
#include "platform/packages/NavGraph.h"
#include "platform/physics/Physics.h"
#include "support/ShippedScenes.h"

namespace {

using platform::BoxCollider;
using platform::GameObject;
using platform::MeshRenderer;
using platform::Vec3;

// A rectangle on the ground (x east, z south), in metres of the town's frame.
struct Footprint {
  float minX, maxX, minZ, maxZ;
  bool Contains(const Footprint& o, float slack = 0.01f) const {
    return o.minX >= minX - slack && o.maxX <= maxX + slack && o.minZ >= minZ - slack && o.maxZ <= maxZ + slack;
  }
  bool Contains(Vec3 p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
  // How far the two overlap along the shallower axis (<= 0: apart).
  float Overlap(const Footprint& o) const {
    return std::min(std::min(maxX, o.maxX) - std::max(minX, o.minX), std::min(maxZ, o.maxZ) - std::max(minZ, o.minZ));
  }
  void Add(const Footprint& o) {
    minX = std::min(minX, o.minX), maxX = std::max(maxX, o.maxX);
    minZ = std::min(minZ, o.minZ), maxZ = std::max(maxZ, o.maxZ);
  }
};

std::ostream& operator<<(std::ostream& os, const Footprint& f) {
  return os << "x " << f.minX << ".." << f.maxX << ", z " << f.minZ << ".." << f.maxZ;
}

// The ground rectangle covered by a box of `size` around `center` in `object`'s frame.
Footprint BoxFootprint(const GameObject& object, Vec3 center, Vec3 size) {
  Footprint f{1e9f, -1e9f, 1e9f, -1e9f};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 local{center.x + size.x * ((corner & 1) ? 0.5f : -0.5f), center.y + size.y * ((corner & 2) ? 0.5f : -0.5f),
                     center.z + size.z * ((corner & 4) ? 0.5f : -0.5f)};
    const Vec3 p = object.TransformPoint(local);
    f.Add({p.x, p.x, p.z, p.z});
  }
  return f;
}

Footprint Around(Vec3 p, float half) { return {p.x - half, p.x + half, p.z - half, p.z + half}; }

// Everything drawn of a piece, and its solid colliders.
struct PieceShape {
  std::optional<Footprint> drawn;
  std::vector<Footprint> solids;
};

PieceShape ShapeOf(const GameObject& piece) {
  PieceShape shape;
  for (const MeshRenderer* mesh : piece.GetComponentsInChildren<MeshRenderer>(true)) {
    Vec3 size = mesh->DrawnSize();
    if (mesh->ParsedShape() == platform::MeshShape::Plane) size.y = 0;
    const Footprint f = BoxFootprint(mesh->gameObject(), mesh->DrawnCenter(), size);
    if (shape.drawn) shape.drawn->Add(f);
    else shape.drawn = f;
  }
  for (const BoxCollider* box : piece.GetComponentsInChildren<BoxCollider>(true)) {
    if (!box->isTrigger) shape.solids.push_back(BoxFootprint(box->gameObject(), box->center, box->size));
  }
  return shape;
}

// A kit piece a room must hold: its kit name, how many, and whether it is solid.
struct Piece {
  const char* name;
  int count;
  bool solid;
};

struct Room {
  const char* name;
  const char* group;  // the room's furniture in rooms.toml
  const char* area;   // the room's marker in town.toml
  Footprint bounds;
  const char* floor;  // the floor on top where the area is
  std::vector<Piece> pieces;
};

const Room kRooms[] = {
    {"ParentsBedroom", "rooms.home.parents", "town.home.ParentsBedroom", {-81.75f, -67, -80.75f, -67}, "CarpetFloor",
     {{"Bed", 1, true}, {"Nightstand", 2, false}, {"Wardrobe", 1, true}, {"Rug", 1, false}}},
    {"KidsRoom", "rooms.home.kids", "town.home.KidsRoom", {-68, -52, -80.75f, -68}, "CarpetFloor",
     {{"KidsBed", 2, true}, {"Nightstand", 1, false}, {"Wardrobe", 1, true}, {"Desk", 1, true}, {"Chair", 2, false},
      {"Rug", 1, false}}},
    {"Washroom", "rooms.home.wash", "town.home.Washroom", {-52, -38.25f, -80.75f, -70}, "TileFloor",
     {{"Washbasin", 1, true}, {"Toilet", 1, false}, {"Bathtub", 1, true}}},
    {"Kitchen", "rooms.home.kitchen", "town.home.Kitchen", {-52, -38.25f, -69, -51.25f}, "TileFloor",
     {{"KitchenCounter", 1, true}, {"Fridge", 1, true}, {"DiningTable", 1, true}, {"Chair", 4, false},
      {"Plate", 4, false}, {"FruitBowl", 1, false}, {"Glass", 2, false}}},
    {"LivingRoom", "rooms.home.living", "town.home.LivingRoom", {-81.75f, -52, -62, -51.25f}, "WoodFloor",
     {{"Sofa", 1, true}, {"TV", 1, true}, {"Rug", 1, false}, {"ChristmasTree", 1, true}}},
    {"FootballArea", "rooms.yard", "town.yard.football", {-90, -60, -40, -20}, "",
     {{"FootballGoal", 2, true}, {"PitchLines", 1, false}, {"Football", 1, false}}},
    {"Garage", "rooms.garage", "town.garage.bay", {-36.75f, -23.25f, -73.75f, -58}, "ConcreteFloor",
     {{"Table", 1, true}, {"FirstAidKit", 1, false}, {"FilingCabinet", 1, true}}},
    {"StationHall", "rooms.station.hall", "town.station.StationHall", {50, 78, 56.25f, 80}, "TileFloor",
     {{"Desk", 1, true}, {"ChristmasTree", 1, true}}},
    {"ChiefOffice", "rooms.station.chief", "town.station.ChiefOffice", {72, 88.75f, 80, 91.75f}, "CarpetFloor",
     {{"Desk", 1, true}, {"Chair", 1, false}, {"FilingCabinet", 2, true}}},
    {"TrainingHall", "rooms.station.training", "town.station.TrainingHall", {39.25f, 56, 76, 91.75f}, "WoodFloor",
     {{"GymMat", 3, false}, {"PunchBag", 2, true}, {"Bench", 1, true}}},
    {"Lab", "rooms.station.lab", "town.station.Lab", {72, 88.75f, 56.25f, 72}, "TileFloor",
     {{"FingerprintStation", 1, true}, {"Desk", 1, true}, {"FilingCabinet", 1, true}, {"FirstAidKit", 1, false}}},
    {"JailCells", "rooms.station.cells", "town.station.JailCells", {39.25f, 56, 56.25f, 66}, "ConcreteFloor",
     {{"Cell", 2, true}}},
    {"LockerRoom", "rooms.station.lockers", "town.station.LockerRoom", {56, 72, 80, 91.75f}, "TileFloor",
     {{"Lockers", 2, true}, {"Bench", 1, true}}},
    {"GroceryAisles", "rooms.mall.aisles", "town.mall.aisles", {-91.75f, -70, 70, 86}, "TileFloor",
     {{"ShopShelf", 6, true}, {"Trolley", 1, false}}},
    {"Tills", "rooms.mall.tills", "town.mall.entrance", {-66, -36.25f, 56.25f, 72}, "TileFloor",
     {{"CashDesk", 1, true}, {"CashMachine", 1, true}, {"Trolley", 2, false}}},
    {"Park", "rooms.park", "town.park.track", {140, 190, -40, 30}, "",
     {{"Swing", 1, true}, {"Slide", 1, true}, {"RunningTrack", 1, false}}},
};

class FurnishedRooms : public testing_support::ShippedScenes {
 protected:
  void SetUp() override { Enter("MainScene"); }

  // Every solid of the furniture, by the piece it belongs to.
  std::vector<std::pair<std::string, Footprint>> Solids() {
    std::vector<std::pair<std::string, Footprint>> out;
    for (const BoxCollider* box : Object("rooms").GetComponentsInChildren<BoxCollider>(true)) {
      if (!box->isTrigger) out.emplace_back(box->gameObject().contentId(), BoxFootprint(box->gameObject(), box->center, box->size));
    }
    return out;
  }
};

TEST_F(FurnishedRooms, EachRoomHoldsItsPiecesInsideItsBounds) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(room.name);
    EXPECT_TRUE(room.bounds.Contains(Object(room.area).position())) << "the room's area lies outside its bounds";
    std::map<std::string, std::vector<const GameObject*>> byName;
    for (const GameObject* piece : Object(room.group).children()) {
      byName[piece->name()].push_back(piece);
      const PieceShape shape = ShapeOf(*piece);
      ASSERT_TRUE(shape.drawn) << piece->contentId() << " draws nothing";
      EXPECT_TRUE(room.bounds.Contains(*shape.drawn)) << piece->contentId() << " at " << *shape.drawn
                                                      << " leaves the room (" << room.bounds << ")";
    }
    for (const Piece& wanted : room.pieces) {
      const auto found = byName.find(wanted.name);
      const int count = found == byName.end() ? 0 : static_cast<int>(found->second.size());
      EXPECT_EQ(count, wanted.count) << wanted.name;
      if (found == byName.end()) continue;
      for (const GameObject* piece : found->second) {
        // Several parts of a piece carry more than one shape; a solid piece needs one.
        EXPECT_EQ(!ShapeOf(*piece).solids.empty(), wanted.solid)
            << piece->contentId() << (wanted.solid ? " has no collider" : " blocks the way with a collider");
        // A piece of furniture is shaped from parts, not drawn as one block.
        if (wanted.solid) {
          EXPECT_GE(piece->GetComponentsInChildren<MeshRenderer>(true).size(), 3u)
              << piece->contentId() << " is a single block";
        }
      }
    }
  }
}

// The floor seen where a room's area is: the highest floor of the furnished buildings (a
// slab or a plane named "...Floor") that covers the spot.
TEST_F(FurnishedRooms, EachRoomHasItsOwnFloor) {
  std::vector<const MeshRenderer*> floors;
  for (const MeshRenderer* mesh : Object("rooms").GetComponentsInChildren<MeshRenderer>(true)) {
    const std::string& name = mesh->gameObject().name();
    if (name.size() > 5 && name.ends_with("Floor")) floors.push_back(mesh);
  }
  ASSERT_FALSE(floors.empty());
  for (const Room& room : kRooms) {
    if (std::string(room.floor).empty()) continue;  // outdoors
    SCOPED_TRACE(room.name);
    const Vec3 spot = Object(room.area).position();
    const MeshRenderer* top = nullptr;
    float topY = -1;
    for (const MeshRenderer* floor : floors) {
      const GameObject& o = floor->gameObject();
      const Vec3 size = floor->DrawnSize();
      const float height = floor->ParsedShape() == platform::MeshShape::Plane ? 0 : size.y;
      const float y = o.TransformPoint(floor->DrawnCenter() + Vec3{0, height / 2, 0}).y;
      if (BoxFootprint(o, floor->DrawnCenter(), size).Contains(spot) && y > topY) top = floor, topY = y;
    }
    ASSERT_NE(top, nullptr) << "no floor under the room's area";
    EXPECT_EQ(top->gameObject().name(), room.floor);
    EXPECT_GT(topY, 0.0f) << "the floor is under the ground";
    EXPECT_LT(topY, 0.05f) << "the floor is a step up";
  }
}

TEST_F(FurnishedRooms, NoSolidPieceStandsInADoorwayOrOnAStartPoint) {
  const auto solids = Solids();
  ASSERT_FALSE(solids.empty());
  std::vector<std::pair<std::string, Footprint>> keepClear;
  // The doorways the navigation graph walks through, a person's width and a step either side.
  auto* graph = world_->FindObjectOfType<platform::NavGraph>();
  ASSERT_NE(graph, nullptr);
  for (const platform::NavPoint& point : graph->points) {
    const std::string& n = point.name;
    if (n.find("door") != std::string::npos || n.find("Door") != std::string::npos) {
      keepClear.emplace_back(n, Around(point.position, 1.2f));
    }
  }
  ASSERT_GE(keepClear.size(), 8u);
  for (const GameObject* spawn : Object("spawns").children()) {
    keepClear.emplace_back(spawn->contentId(), Around(spawn->position(), 0.8f));
  }
  for (const auto& [place, area] : keepClear) {
    for (const auto& [piece, solid] : solids) {
      EXPECT_LE(solid.Overlap(area), 0.0f) << piece << " stands in " << place;
    }
  }
}

// A step's volume is where the player walks in to take the step: no solid piece may
// reach into it (a dialogue stop by a bed or a table may touch the furniture's edge).
TEST_F(FurnishedRooms, NoSolidPieceReachesIntoAStepVolume) {
  const auto solids = Solids();
  int steps = 0;
  for (const GameObject* level : Object("levels").children()) {
    for (const BoxCollider* box : level->GetComponentsInChildren<BoxCollider>(true)) {
      if (!box->isTrigger) continue;
      ++steps;
      const Footprint volume = BoxFootprint(box->gameObject(), box->center, box->size);
      for (const auto& [piece, solid] : solids) {
        EXPECT_LE(solid.Overlap(volume), 0.05f) << piece << " reaches into " << box->gameObject().contentId();
      }
    }
  }
  EXPECT_GT(steps, 10);
}

}  // namespace
