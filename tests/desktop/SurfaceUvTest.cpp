// Texture coordinates of every primitive and of the composite figure and car: every vertex
// has them, with a tangent along the surface, and once placed they measure metres of
// surface, so a pattern keeps its size whatever the size of the solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/GlMath.h"
#include "desktop/Shapes.h"
#include "platform/core/Math.h"

using desktop::Mat4;
using desktop::Primitive;
using platform::Vec2;
using platform::Vec3;

namespace {

struct Span {
  float uMin = std::numeric_limits<float>::max(), uMax = -std::numeric_limits<float>::max();
  float vMin = std::numeric_limits<float>::max(), vMax = -std::numeric_limits<float>::max();
  float u() const { return uMax - uMin; }
  float v() const { return vMax - vMin; }
  void Add(Vec2 p) {
    uMin = std::min(uMin, p.x), uMax = std::max(uMax, p.x);
    vMin = std::min(vMin, p.y), vMax = std::max(vMax, p.y);
  }
};

// The metres of surface spanned by the vertices whose normal is `normal`.
Span FaceSpan(Primitive primitive, const Mat4& model, Vec3 normal) {
  Span s;
  for (const desktop::Vertex& v : desktop::BuildPrimitive(primitive).vertices) {
    if (platform::Dot({v.nx, v.ny, v.nz}, normal) > 0.999f) s.Add(desktop::SurfaceUv(v, model));
  }
  return s;
}

TEST(SurfaceUvTest, EveryVertexOfEveryPrimitiveHasCoordinatesAndATangentAlongTheSurface) {
  for (int i = 0; i < static_cast<int>(Primitive::Count); ++i) {
    SCOPED_TRACE(i);
    Span all;
    for (const desktop::Vertex& v : desktop::BuildPrimitive(static_cast<Primitive>(i)).vertices) {
      Vec3 t{v.tx, v.ty, v.tz}, n{v.nx, v.ny, v.nz};
      EXPECT_NEAR(t.Length(), 1.0f, 1e-4f);
      EXPECT_NEAR(platform::Dot(t, n), 0.0f, 1e-4f) << "the tangent leaves the surface";
      EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v));
      all.Add({v.u, v.v});
    }
    EXPECT_GT(all.u(), 0.5f) << "u does not vary";
    EXPECT_GT(all.v(), 0.5f) << "v does not vary";
  }
}

struct SizeCase {
  const char* name;
  Primitive primitive;
  Vec3 size;
  Vec3 face;    // normal of the face looked at
  float u, v;   // metres its texture coordinates span
};

const float kPi = platform::kPi;
const SizeCase kSizes[] = {
    // A long wall and a short one: u along the wall, v up it, in metres either way.
    {"LongWallFront", Primitive::Box, {20, 6, 0.5f}, {0, 0, 1}, 20, 6},
    {"ShortWallFront", Primitive::Box, {2, 6, 0.5f}, {0, 0, 1}, 2, 6},
    {"WallEnd", Primitive::Box, {20, 6, 0.5f}, {1, 0, 0}, 0.5f, 6},
    {"SideWall", Primitive::Box, {0.5f, 3, 30}, {-1, 0, 0}, 30, 3},
    // Level faces run u along their longer side: a road's lane line runs along the road.
    {"RoadAlongX", Primitive::Plane, {256, 1, 16}, {0, 1, 0}, 256, 16},
    {"RoadAlongZ", Primitive::Plane, {16, 1, 224}, {0, 1, 0}, 224, 16},
    {"FloorTop", Primitive::Box, {4, 0.1f, 9}, {0, 1, 0}, 9, 4},
    {"CylinderCap", Primitive::Cylinder, {2, 1, 2}, {0, 1, 0}, 2, 2},
    {"RingFlat", Primitive::Ring, {3, 1, 3}, {0, 1, 0}, 3, 3},
};

class SurfaceSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SurfaceSizeTest, CoordinatesMeasureMetresOfTheDrawnSurface) {
  const SizeCase& c = GetParam();
  Span s = FaceSpan(c.primitive, Mat4::Scaling(c.size), c.face);
  EXPECT_NEAR(s.u(), c.u, c.u * 0.01f + 1e-3f);
  EXPECT_NEAR(s.v(), c.v, c.v * 0.01f + 1e-3f);
  // Turned and moved, the same solid keeps its metres.
  Mat4 placed = Mat4::Pose({5, 1, -3}, platform::Quat::AngleAxis(90, Vec3::Up()), c.size);
  Vec3 turned = platform::Quat::AngleAxis(90, Vec3::Up()) * c.face;
  Span t;
  for (const desktop::Vertex& v : desktop::BuildPrimitive(c.primitive).vertices) {
    Vec3 n = platform::Quat::AngleAxis(90, Vec3::Up()) * Vec3{v.nx, v.ny, v.nz};
    if (platform::Dot(n, turned) > 0.999f) t.Add(desktop::SurfaceUv(v, placed));
  }
  EXPECT_NEAR(t.u() * t.v(), c.u * c.v, c.u * c.v * 0.02f + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurfaceSizeTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.name); });

TEST(SurfaceUvTest, RoundSolidsMeasureTheirCircumference) {
  // Round a cylinder 2 m across, u runs its circumference; up its side, v its height.
  Span side;
  Mat4 model = Mat4::Scaling({2, 5, 2});
  for (const desktop::Vertex& v : desktop::BuildPrimitive(Primitive::Cylinder).vertices) {
    if (std::fabs(v.ny) < 0.01f) side.Add(desktop::SurfaceUv(v, model));
  }
  EXPECT_NEAR(side.u(), 2 * kPi, 0.05f);
  EXPECT_NEAR(side.v(), 5.0f, 1e-3f);
  // A sphere 3 m across: u round the equator, v an arc along a meridian (the rings between
  // 54 and 126 degrees from the top, away from the poles, where faces turn level).
  Span ball;
  for (const desktop::Vertex& v : desktop::BuildPrimitive(Primitive::Sphere).vertices) {
    if (std::fabs(v.ny) < 0.7f) ball.Add(desktop::SurfaceUv(v, Mat4::Scaling(Vec3::One() * 3)));
  }
  EXPECT_NEAR(ball.u(), 3 * kPi, 0.05f);
  EXPECT_NEAR(ball.v(), 1.5f * (72.0f * kPi / 180.0f), 0.05f);
}

TEST(SurfaceUvTest, CompositePartsCarTheirSurfacesAndTheMainColourCarriesTheMaterial) {
  desktop::FigureLook person;
  person.top = {0.9f, 0.1f, 0.1f, 1};
  person.bottom = {0.1f, 0.1f, 0.6f, 1};
  auto figure = desktop::PoseFigure(person, desktop::Motion::Walk, 0.3f);
  desktop::SurfacesOfFigure(figure, person);
  desktop::CarLook family;
  family.body = {0.8f, 0.1f, 0.1f, 1};
  auto car = desktop::BuildCar(family, 0, 0);
  desktop::SurfacesOfCar(car, family);
  auto count = [](const std::vector<desktop::Part>& parts, desktop::Surface s, bool primary) {
    return std::count_if(parts.begin(), parts.end(), [&](const desktop::Part& p) { return p.surface == s && p.primary == primary; });
  };
  EXPECT_GE(count(figure, desktop::Surface::Cloth, true), 3) << "the top: torso and sleeves";
  EXPECT_GE(count(figure, desktop::Surface::Cloth, false), 2) << "the trousers";
  for (const desktop::Part& p : figure) {
    if (p.primary) {
      EXPECT_EQ(p.color, person.top) << "only the top takes the figure's material";
    }
  }
  EXPECT_EQ(count(car, desktop::Surface::Paint, true), 1) << "the body";
  EXPECT_GE(count(car, desktop::Surface::Glass, false), 1);
  EXPECT_GE(count(car, desktop::Surface::Rubber, false), 4) << "the wheels";
  std::vector<desktop::Part> capsule;
  desktop::AddCapsule(capsule, Mat4::Identity(), 0.5f, 2, {1, 1, 1, 1});
  EXPECT_EQ(count(capsule, desktop::Surface::Plain, true), 3);
}

}  // namespace
