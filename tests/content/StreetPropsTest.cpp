// The town's street furniture as shipped (streets.toml and its placement files): no solid
// piece (a lamp, a tree, a hedge, a fence, a bench, a parked car) stands where the car or
// the player must pass: on a road or a drive, on a car's or a walker's way of the
// navigation graph, in a doorway, in a level's step volume, or on a start, car or drop
// point. And every place of the story has its street front: paving at its door and a
// street lamp near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/media/Mesh.h"
#include "platform/packages/NavGraph.h"
#include "platform/physics/Physics.h"
#include "support/ShippedScenes.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// A keep-clear shape on the ground: a rectangle (min/max in x and z) or, when `segment`
// is set, the band of `margin` metres round the segment from `a` to `b`.
struct Zone {
  std::string what;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool segment = false;
  Vec3 a, b;
  float margin = 0;
};

struct Rect {
  float minX, maxX, minZ, maxZ;
};

float PointSegment(float px, float pz, Vec3 a, Vec3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float len2 = dx * dx + dz * dz;
  float t = len2 > 0 ? ((px - a.x) * dx + (pz - a.z) * dz) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - (a.x + t * dx), pz - (a.z + t * dz));
}

float PointRect(float px, float pz, const Rect& r) {
  const float dx = std::max({r.minX - px, 0.0f, px - r.maxX});
  const float dz = std::max({r.minZ - pz, 0.0f, pz - r.maxZ});
  return std::hypot(dx, dz);
}

bool SegmentCrossesRect(Vec3 a, Vec3 b, const Rect& r) {
  // Slab clipping of the segment against the rectangle.
  float t0 = 0, t1 = 1;
  const float d[2] = {b.x - a.x, b.z - a.z};
  const float o[2] = {a.x, a.z};
  const float lo[2] = {r.minX, r.minZ};
  const float hi[2] = {r.maxX, r.maxZ};
  for (int i = 0; i < 2; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float ta = (lo[i] - o[i]) / d[i], tb = (hi[i] - o[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// How far the flat footprint `r` is from the zone (0 when they touch or overlap).
float Distance(const Zone& z, const Rect& r) {
  if (!z.segment) {
    const float dx = std::max({z.minX - r.maxX, 0.0f, r.minX - z.maxX});
    const float dz = std::max({z.minZ - r.maxZ, 0.0f, r.minZ - z.maxZ});
    return std::hypot(dx, dz);
  }
  if (SegmentCrossesRect(z.a, z.b, r)) return 0;
  float best = std::min(PointRect(z.a.x, z.a.z, r), PointRect(z.b.x, z.b.z, r));
  for (float x : {r.minX, r.maxX}) {
    for (float zz : {r.minZ, r.maxZ}) best = std::min(best, PointSegment(x, zz, z.a, z.b));
  }
  return best;
}

Rect Footprint(const platform::Bounds& b) { return {b.min.x, b.max.x, b.min.z, b.max.z}; }

// The flat rectangle a ground piece (a road, a drive, a pavement) covers.
Rect GroundRect(const GameObject& o) {
  const auto* mesh = o.GetComponent<platform::MeshRenderer>();
  const Vec3 at = o.position() + mesh->DrawnCenter();
  const Vec3 half = mesh->DrawnSize() * 0.5f;
  return {at.x - half.x, at.x + half.x, at.z - half.z, at.z + half.z};
}

class StreetPropsTest : public testing_support::ShippedScenes {
 public:
  void SetUp() override {
    Enter("MainScene");
    graph = world_->FindObjectOfType<platform::NavGraph>();
    ASSERT_NE(graph, nullptr);
  }
  // Every solid collider of the street furniture.
  std::vector<platform::Collider*> SolidProps() {
    std::vector<platform::Collider*> out;
    for (const char* root : {"streets", "greenery"}) {
      for (platform::Collider* c : Object(root).GetComponentsInChildren<platform::Collider>(true)) {
        if (!c->isTrigger) out.push_back(c);
      }
    }
    return out;
  }
  std::vector<GameObject*> GroundPieces(const char* root) {
    std::vector<GameObject*> out;
    for (GameObject* o : Object(root).children()) {
      if (o->GetComponent<platform::MeshRenderer>() != nullptr) out.push_back(o);
    }
    return out;
  }
  Vec3 PointAt(const std::string& name) {
    const int i = graph->IndexOf(name);
    if (i < 0) throw std::runtime_error("no navigation point " + name);
    return graph->points[static_cast<size_t>(i)].position;
  }
  platform::World& World() { return *world_; }
  using ShippedScenes::Object;
  platform::NavGraph* graph = nullptr;
};

// The keep-clear zones of one kind, built from the scene as loaded.
struct ClearCase {
  std::string name;
  std::vector<Zone> (*zones)(StreetPropsTest& t);
  friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<Zone> Links(StreetPropsTest& t, const char* kind, float margin) {
  std::vector<Zone> out;
  for (const platform::NavLink& link : t.graph->links) {
    if (link.kind != kind) continue;
    Zone z;
    z.what = link.kind + " link " + link.from + " - " + link.to;
    z.segment = true;
    z.a = t.PointAt(link.from);
    z.b = t.PointAt(link.to);
    z.margin = margin;
    out.push_back(z);
  }
  return out;
}

Zone Box(const std::string& what, float minX, float maxX, float minZ, float maxZ) {
  Zone z;
  z.what = what;
  z.minX = minX, z.maxX = maxX, z.minZ = minZ, z.maxZ = maxZ;
  return z;
}

Zone Around(const std::string& what, Vec3 at, float radius) {
  Zone z;
  z.what = what;
  z.segment = true;
  z.a = z.b = at;
  z.margin = radius;
  return z;
}

const ClearCase kClearCases[] = {
    // The roads of the town and the drives beside them (driveways, lots' lanes, the bank
    // and back streets), with half a metre to spare.
    {"Carriageways",
     [](StreetPropsTest& t) {
       std::vector<Zone> out;
       for (const char* root : {"town.roads", "streets.drives"}) {
         for (GameObject* o : t.GroundPieces(root)) {
           const Rect r = GroundRect(*o);
           out.push_back(Box(o->name(), r.minX - 0.5f, r.maxX + 0.5f, r.minZ - 0.5f, r.maxZ + 0.5f));
         }
       }
       return out;
     }},
    // A car on a road link has its width and room to swing.
    {"CarWays", [](StreetPropsTest& t) { return Links(t, "road", 4.0f); }},
    // A walker on a walk link has a metre either side.
    {"FootPaths", [](StreetPropsTest& t) { return Links(t, "walk", 1.0f); }},
    // Three metres round every door, entrance and gate, as a marker or a graph point.
    {"Doorways",
     [](StreetPropsTest& t) {
       std::vector<Zone> out;
       for (const platform::NavPoint& p : t.graph->points) {
         if (p.name.find("door") != std::string::npos || p.name.find("Door") != std::string::npos ||
             p.name.find("gate") != std::string::npos || p.name.find("front") != std::string::npos) {
           out.push_back(Around("point " + p.name, p.position, 3.0f));
         }
       }
       for (GameObject* o : t.World().objects()) {
         const std::string& n = o->name();
         const bool marker = o->GetComponent<platform::Collider>() == nullptr && o->GetComponent<platform::MeshRenderer>() == nullptr;
         if (marker && (n.find("Door") != std::string::npos || n.find("doorway") != std::string::npos ||
                        n.find("Entrance") != std::string::npos || n.find("Gate") != std::string::npos)) {
           out.push_back(Around(o->contentId(), o->position(), 3.0f));
         }
       }
       return out;
     }},
    // Every trigger volume of every level (the steps, the doors, the finish volumes), with
    // half a metre round it.
    {"StepVolumes",
     [](StreetPropsTest& t) {
       std::vector<Zone> out;
       for (platform::Collider* c : t.Object("levels").GetComponentsInChildren<platform::Collider>(true)) {
         if (!c->isTrigger) continue;
         const platform::Bounds b = c->bounds();
         out.push_back(Box(c->gameObject().contentId(), b.min.x - 0.5f, b.max.x + 0.5f, b.min.z - 0.5f, b.max.z + 0.5f));
       }
       return out;
     }},
    // Where the player starts a level or gets out of the car, and where the car starts.
    {"StartAndDropPoints",
     [](StreetPropsTest& t) {
       std::vector<Zone> out;
       for (GameObject* o : t.World().objects()) {
         const std::string& id = o->contentId();
         if (id.rfind("spawn", 0) == 0 || id.rfind("drop", 0) == 0) out.push_back(Around(id, o->position(), 2.0f));
         if (id.rfind("carSlot", 0) == 0 && id != "carSlots") out.push_back(Around(id, o->position(), 4.0f));
       }
       return out;
     }},
};

class StreetPropsClear : public StreetPropsTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(StreetPropsClear, NoSolidPropStandsInTheWay) {
  const std::vector<Zone> zones = GetParam().zones(*this);
  ASSERT_FALSE(zones.empty());
  const std::vector<platform::Collider*> props = SolidProps();
  ASSERT_GT(props.size(), 50u);
  std::vector<std::string> inTheWay;
  for (platform::Collider* c : props) {
    const Rect r = Footprint(c->bounds());
    for (const Zone& z : zones) {
      const float apart = Distance(z, r);
      if (z.segment ? apart < z.margin : apart == 0.0f) {
        inTheWay.push_back(c->gameObject().contentId() + " in " + z.what);
      }
    }
  }
  EXPECT_EQ(inTheWay, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Town, StreetPropsClear, ::testing::ValuesIn(kClearCases), testing_support::CaseName{});

// Every place of the story, by the point at its front: paving reaches it and a street lamp
// stands near.
struct FrontCase {
  std::string name;
  const char* point;
  friend void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }
};

const FrontCase kFronts[] = {
    {"Home", "home.porch"},
    {"Garage", "drive.garage2"},
    {"School", "school.gate"},
    {"PoliceStation", "station.front"},
    {"ShoppingMall", "mall.front"},
    {"Park", "park.middle"},
    {"CrimeSceneHouse", "crime.front"},
    {"Bank", "bank.door"},
    {"HideoutHouse", "backStreets.houseE"},
};

class StreetFronts : public StreetPropsTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(StreetFronts, PavedAndLitAtTheFront) {
  const Vec3 front = PointAt(GetParam().point);
  float paved = 1e9f;
  for (const char* root : {"streets.pavements", "streets.drives", "greenery.park"}) {
    for (GameObject* o : GroundPieces(root)) {
      const std::string& n = o->name();
      if (std::string(root) == "greenery.park" && n != "ParkPath" && n != "Playground") continue;
      paved = std::min(paved, PointRect(front.x, front.z, GroundRect(*o)));
    }
  }
  EXPECT_LE(paved, 2.0f) << "nearest paving";
  float lamp = 1e9f;
  for (GameObject* o : Object("streets.lamps").children()) {
    if (o->name() != "StreetLamp") continue;
    lamp = std::min(lamp, std::hypot(o->position().x - front.x, o->position().z - front.z));
  }
  EXPECT_LE(lamp, 18.0f) << "nearest street lamp";
}

INSTANTIATE_TEST_SUITE_P(Places, StreetFronts, ::testing::ValuesIn(kFronts), testing_support::CaseName{});

}  // namespace
