// The town's buildings as a player meets them: every building the story visits has a roof
// over the whole of it (seen through from inside), a framed doorway that is as wide as the
// gap between its front walls (the jambs stand on the wall ends, the lintel well over a
// head) and, for the four a player looks for by name, its sign over the door, turned to the
// street and seen past, with the roof, while the player is inside. The windows, frames, roofs and signs are drawn only: none of them is solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/media/Mesh.h"
#include "platform/media/Roof.h"
#include "platform/media/Sign.h"
#include "platform/physics/Physics.h"
#include "support/ShippedScenes.h"

namespace {

using platform::BoxCollider;
using platform::GameObject;
using platform::MeshRenderer;
using platform::Vec3;

struct Building {
  const char* id;
  const char* frontWest;  // the front walls either side of the doorway ("" for none)
  const char* frontEast;
  float doorway;          // the gap between them, metres
  const char* sign;       // the words over the door, "" for none
};

const Building kBuildings[] = {
    {"town.home", "town.home.frontL", "town.home.frontR", 4, ""},
    {"town.garage", "", "", 0, ""},
    {"town.school", "town.school.frontL", "town.school.frontR", 6, "SCHOOL"},
    {"town.station", "town.station.frontL", "town.station.frontR", 6, "POLICE"},
    {"town.mall", "town.mall.frontL", "town.mall.frontR", 8, "MALL"},
    {"town.crimeHouse", "town.crimeHouse.frontLeft", "town.crimeHouse.frontRight", 4, ""},
    {"town.bank", "town.bank.frontLeft", "town.bank.frontRight", 4, "BANK"},
};

// The corners of a box of `size` around `center` in `object`'s frame, in the world.
std::vector<Vec3> Corners(const GameObject& object, Vec3 center, Vec3 size) {
  std::vector<Vec3> out;
  for (int c = 0; c < 8; ++c) {
    out.push_back(object.TransformPoint({center.x + size.x * ((c & 1) ? 0.5f : -0.5f),
                                         center.y + size.y * ((c & 2) ? 0.5f : -0.5f),
                                         center.z + size.z * ((c & 4) ? 0.5f : -0.5f)}));
  }
  return out;
}

std::vector<Vec3> DrawnCorners(const MeshRenderer& mesh) {
  return Corners(mesh.gameObject(), mesh.DrawnCenter(), mesh.DrawnSize());
}

// The nearest any corner of `points` comes to the line x = 0 of `frame`, across it.
float NearestAcross(const GameObject& frame, const std::vector<Vec3>& points) {
  float best = 1e9f;
  for (Vec3 p : points) best = std::min(best, std::fabs(frame.InverseTransformPoint(p).x));
  return best;
}

class BuildingsTest : public testing_support::ShippedScenes {
 protected:
  void SetUp() override { Enter("MainScene"); }
};

TEST_F(BuildingsTest, EachHasARoofOverAllOfIt) {
  for (const Building& b : kBuildings) {
    SCOPED_TRACE(b.id);
    const auto* roof = Object(std::string(b.id) + ".roof").GetComponent<platform::Roof>();
    ASSERT_NE(roof, nullptr);
    // Every wall of the building stands in the roof's inside, at a head's height.
    for (const BoxCollider* wall : Object(b.id).GetComponentsInChildren<BoxCollider>(true)) {
      Vec3 middle = wall->gameObject().TransformPoint(wall->center);
      EXPECT_TRUE(roof->Contains({middle.x, 1.7f, middle.z})) << wall->gameObject().contentId();
    }
    // Its pieces cover the top: drawn, and reaching over the walls (6 m).
    std::vector<MeshRenderer*> pieces = roof->gameObject().GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_GE(pieces.size(), 1u);
    float top = 0;
    for (const MeshRenderer* piece : pieces) {
      for (Vec3 c : DrawnCorners(*piece)) top = std::max(top, c.y);
    }
    EXPECT_GT(top, 6.0f);
  }
}

TEST_F(BuildingsTest, DoorwaysAreFramedAndKeepTheirWidth) {
  for (const Building& b : kBuildings) {
    if (b.doorway == 0) continue;
    SCOPED_TRACE(b.id);
    const GameObject& frame = Object(std::string(b.id) + ".doorFrame");
    const BoxCollider& west = Part<BoxCollider>(b.frontWest);
    const BoxCollider& east = Part<BoxCollider>(b.frontEast);
    const float westEnd = NearestAcross(frame, Corners(west.gameObject(), west.center, west.size));
    const float eastEnd = NearestAcross(frame, Corners(east.gameObject(), east.center, east.size));
    // The frame sits in the middle of the gap, which is as wide as it always was.
    EXPECT_NEAR(westEnd + eastEnd, b.doorway, 0.01f);
    EXPECT_NEAR(westEnd, eastEnd, 0.01f);
    for (const char* jamb : {"jambLeft", "jambRight"}) {
      const auto& mesh = Part<MeshRenderer>(frame.contentId() + "." + jamb);
      EXPECT_GE(NearestAcross(frame, DrawnCorners(mesh)), westEnd - 0.01f) << jamb << " stands in the doorway";
    }
    const auto& lintel = Part<MeshRenderer>(frame.contentId() + ".lintel");
    float bottom = 1e9f;
    for (Vec3 c : DrawnCorners(lintel)) bottom = std::min(bottom, c.y);
    EXPECT_GE(bottom, 3.0f) << "the lintel is lower than a door";
  }
}

TEST_F(BuildingsTest, NamedBuildingsShowTheirSignOverTheDoorToTheStreet) {
  for (const Building& b : kBuildings) {
    std::vector<platform::Sign*> signs = Object(b.id).GetComponentsInChildren<platform::Sign>(true);
    SCOPED_TRACE(b.id);
    if (*b.sign == '\0') {
      EXPECT_TRUE(signs.empty());
      continue;
    }
    ASSERT_EQ(signs.size(), 1u);
    const platform::Sign& sign = *signs[0];
    EXPECT_EQ(sign.text.text, b.sign);
    const GameObject& frame = Object(std::string(b.id) + ".doorFrame");
    const Vec3 at = frame.InverseTransformPoint(sign.gameObject().position());
    EXPECT_NEAR(at.x, 0, 0.5f) << "over the door";
    EXPECT_GT(at.y, 3.5f) << "above the lintel";
    EXPECT_GT(at.z, 0.25f) << "in front of the wall";
    EXPECT_LT(at.z, 1.0f) << "on the wall";
    // Read from the street: it faces away from the building's middle.
    const Vec3 out = sign.gameObject().position() - Object(b.id).position();
    EXPECT_GT(platform::Dot(sign.gameObject().forward(), {out.x, 0, out.z}), 0);
    EXPECT_GE(sign.size.width, 4.0f) << "big enough to read from the road";
    // It goes with the roof: a camera at the door with the player inside sees past it.
    EXPECT_TRUE(platform::UnderAny(sign.gameObject(), {&Object(std::string(b.id) + ".roof")}));
  }
}

TEST_F(BuildingsTest, WindowsFramesRoofsAndSignsAreNotSolid) {
  for (const Building& b : kBuildings) {
    SCOPED_TRACE(b.id);
    for (const BoxCollider* box : Object(b.id).GetComponentsInChildren<BoxCollider>(true)) {
      for (const GameObject* o = &box->gameObject(); o != nullptr; o = o->parent()) {
        EXPECT_NE(o->name(), "Roof") << box->gameObject().contentId();
        EXPECT_NE(o->name(), "DoorFrame") << box->gameObject().contentId();
        EXPECT_NE(o->name(), "Window") << box->gameObject().contentId();
      }
    }
  }
}

}  // namespace
