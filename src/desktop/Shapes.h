// Vertex data of the unit solids the scene is drawn from, and the parts of the composite
// shapes (a posed figure, a car) built from them. Pure geometry: no GL here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/GlMath.h"
#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/media/MeshLook.h"

namespace platform {
class MeshRenderer;
}

namespace desktop {

// Unit solids, centred on the origin: the box spans -0.5..0.5 on each axis; the cylinder
// has diameter 1 and height 1 along Y; the sphere has diameter 1; the plane is 1 x 1 in XZ
// facing +Y; the ring is a flat band in XZ between radii 0.4 and 0.5.
enum class Primitive { Box, Cylinder, Sphere, Plane, Ring, Count };

// Texture coordinates are in the unit solid's own lengths, centred on the face (the box's
// run -0.5..0.5), with `t` the direction in which u grows; v grows along n x t. Scaled by
// how far the model stretches t and n x t, they become metres on the drawn surface
// (SurfaceUv), so a pattern keeps its size on a solid of any size. On every side face u
// runs level and v up; on the top and bottom faces u and v run along x and z.
struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  float tx, ty, tz;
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

// The metres of surface at a vertex once `model` places it: its u and v scaled by how far
// the model stretches them. On a face turned up or down, u runs along the longer side (a
// road's lane line and a floor's planks run along the road and the room). The vertex
// shader does the same sums.
platform::Vec2 SurfaceUv(const Vertex& vertex, const Mat4& model);

// What a part of a composite shape is made of, for its pattern: the colour stays the
// part's own.
enum class Surface { Plain, Cloth, Glass, Paint, Rubber, Count };

// One primitive of a composite shape, placed in the owner's local frame. The parts that
// tell one look from another carry a name ("cap", "skirt", "lightBar.red"); a glowing part
// is drawn without light and shade (lamps that are on). `primary` parts carry the owner's
// main colour (a figure's top, a car's body): the owner's material, if it names one,
// covers them (SurfacesOfFigure, SurfacesOfCar).
struct Part {
  Primitive primitive = Primitive::Box;
  Mat4 local;
  platform::Color color;
  const char* name = "";
  bool glow = false;
  Surface surface = Surface::Plain;
  bool primary = false;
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
  platform::Color accent{0.95f, 0.78f, 0.2f, 1};
  platform::Color hair{0.2f, 0.13f, 0.08f, 1};
  platform::Outfit outfit = platform::Outfit::Casual;
  platform::HairStyle hairStyle = platform::HairStyle::Short;
  platform::FacialHair facialHair = platform::FacialHair::None;
  bool glasses = false;
};
// The look a figure's mesh gives it, `height` tall.
FigureLook FigureLookOf(const platform::MeshRenderer& mesh, float height);

// A person standing on the origin facing +Z, posed for `motion` at `time` seconds into it,
// dressed as `look` says. It stays inside a column `height` tall and half as wide (a
// little more while a limb swings out).
std::vector<Part> PoseFigure(const FigureLook& look, Motion motion, float time);

struct CarLook {
  platform::Vec3 size{2, 1.5f, 4.5f};
  platform::Color body{0.8f, 0.8f, 0.8f, 1};
  platform::Color roof{0.2f, 0.22f, 0.3f, 1};
  platform::Color accent{0.95f, 0.78f, 0.2f, 1};
  platform::CarStyle style = platform::CarStyle::Family;
  bool sirenOn = false;
};
// The look a car's mesh gives it, `size` wide, high and long, its siren read from the mesh.
CarLook CarLookOf(const platform::MeshRenderer& mesh, platform::Vec3 size);

// A car standing on the origin facing +Z inside its size: body, windows, wheels, head and
// tail lights, and what its style adds (the police car's light bar). `wheelTurn` in degrees
// spins the wheels; `time` in seconds drives the light bar's flashing.
std::vector<Part> BuildCar(const CarLook& look, float wheelTurn, float time);

// What a posed figure's parts are made of: its top's and its trousers' colours are cloth,
// the top the primary parts.
void SurfacesOfFigure(std::vector<Part>& parts, const FigureLook& look);
// What a car's parts are made of: the body paint (primary), the roof paint, the glass
// glass, the wheels rubber.
void SurfacesOfCar(std::vector<Part>& parts, const CarLook& look);

// The police light bar's two lamps at `time`: while the siren is on they take turns, the
// red one lit for the first half of each beat and the blue one for the second; with the
// siren off both are dark.
struct LightBarLamps {
  platform::Color red, blue;
  bool redLit = false, blueLit = false;
};
LightBarLamps LightBarAt(bool sirenOn, float time);
// Seconds of one beat of the light bar (red then blue).
constexpr float kLightBarBeat = 0.5f;

// A capsule of `diameter` and total `height` along Y, centred on the origin, as parts.
void AddCapsule(std::vector<Part>& out, const Mat4& frame, float diameter, float height, platform::Color color);

}  // namespace desktop
