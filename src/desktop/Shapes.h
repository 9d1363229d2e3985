// Vertex data of the unit solids the scene is drawn from, and the parts of the composite
// shapes (a posed figure, a car) built from them. Pure geometry: no GL here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/GlMath.h"
#include "platform/core/Assets.h"
#include "platform/core/Math.h"

namespace desktop {

// Unit solids, centred on the origin: the box spans -0.5..0.5 on each axis; the cylinder
// has diameter 1 and height 1 along Y; the sphere has diameter 1; the plane is 1 x 1 in XZ
// facing +Y; the ring is a flat band in XZ between radii 0.4 and 0.5.
enum class Primitive { Box, Cylinder, Sphere, Plane, Ring, Count };

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
};

// Every triangle winds counter-clockwise about its outward normal: the cross product of
// its first two edges points out of the solid (or up, for the flat plane and ring).
MeshData BuildPrimitive(Primitive primitive);
// The solids with no open side (box, cylinder, sphere): their inward-turned faces are
// never seen, so they need not be drawn.
bool IsClosed(Primitive primitive);

// One primitive of a composite shape, placed in the owner's local frame.
struct Part {
  Primitive primitive = Primitive::Box;
  Mat4 local;
  platform::Color color;
};

// What a figure is doing, read from its animation state's name.
enum class Motion { Idle, Walk, Run, Jump, Talk, Act, Attack, Kick, Sit, Lie };
Motion MotionOf(std::string_view stateName);
const char* MotionName(Motion motion);

struct FigureLook {
  float height = 1.8f;
  platform::Color top{0.8f, 0.8f, 0.8f, 1};
  platform::Color bottom{0.2f, 0.22f, 0.3f, 1};
  platform::Color skin{0.86f, 0.68f, 0.55f, 1};
};

// A person standing on the origin facing +Z, posed for `motion` at `time` seconds into it.
std::vector<Part> PoseFigure(const FigureLook& look, Motion motion, float time);

// A car `size` wide, high and long, standing on the origin facing +Z; `wheelTurn` in
// degrees spins the wheels.
std::vector<Part> BuildCar(platform::Vec3 size, platform::Color body, platform::Color roof, float wheelTurn);

// A capsule of `diameter` and total `height` along Y, centred on the origin, as parts.
void AddCapsule(std::vector<Part>& out, const Mat4& frame, float diameter, float height, platform::Color color);

}  // namespace desktop
