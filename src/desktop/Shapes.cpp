/*
 * Generates the vertex and index data of the unit solids, then supplies what is needed to dress
 * and pose shapes made from them. BuildPrimitive picks a generator, and the flat-faced ones share
 * AddQuad, which derives texture coordinates from corner positions. SurfaceUv later turns those
 * coordinates into metres for a given model matrix. Separately, parts of figures and cars are
 * given surfaces by name or colour, and animation state names are sorted into motions by the words
 * they contain. Nothing here keeps state between calls.
 */
#include "desktop/Shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

using platform::Color;
using platform::kPi;
using platform::Quat;
using platform::Vec3;

namespace desktop {

namespace {

// Indices are 16 bits wide, so a mesh must stay within 65536 vertices or they wrap. The largest
// here, the sphere, has 11 * 17 = 187.
uint16_t Index(size_t i) { return static_cast<uint16_t>(i); }

Vertex MakeVertex(Vec3 p, Vec3 n, float u, float v, Vec3 t) { return {p.x, p.y, p.z, n.x, n.y, n.z, u, v, t.x, t.y, t.z}; }

// A flat quad whose u runs along `t`: u and v are the corner's position along t and n x t.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec3 t) {
  // Taken before the corners are pushed, so the indices start at this quad's own vertices. The two
  // triangles share the diagonal a-c, so the corners must be given in winding order.
  size_t base = m.vertices.size();
  Vec3 bt = platform::Cross(n, t);
  for (Vec3 p : {a, b, c, d}) m.vertices.push_back(MakeVertex(p, n, platform::Dot(p, t), platform::Dot(p, bt), t));
  for (size_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(Index(base + i));
}

// Faces share no vertices, since each corner needs a different normal and tangent per face: 24
// vertices, 36 indices.
MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // Side faces: u runs level, so that n x t points up and v climbs the wall.
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0}, {0, 0, -1});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0}, {0, 0, 1});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0}, {1, 0, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1}, {1, 0, 0});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1}, {-1, 0, 0});
  return m;
}

constexpr int kSegments = 16;

MeshData Cylinder() {
  MeshData m;
  const Vec3 across{1, 0, 0};
  for (int i = 0; i < kSegments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / kSegments;
    float a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
    Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
    Vec3 p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    size_t base = m.vertices.size();
    // The points lie at radius 0.5, so doubling them gives unit normals. Neighbouring segments get
    // matching normals at their shared edge, which shades the side as round.
    Vec3 n0 = p0 * 2.0f, n1 = p1 * 2.0f;
    // Round the side u is the arc length (radius 0.5), along the circle's tangent, which
    // turns against the angle so that n x t points up.
    Vec3 t0{std::sin(a0), 0, -std::cos(a0)}, t1{std::sin(a1), 0, -std::cos(a1)};
    // The last segment ends at angle 2 pi, not back at 0, so u runs on to about -3.14 and the
    // pattern is not squeezed backwards across the closing segment.
    float u0 = -0.5f * a0, u1 = -0.5f * a1;
    m.vertices.push_back(MakeVertex({p0.x, -0.5f, p0.z}, n0, u0, -0.5f, t0));
    m.vertices.push_back(MakeVertex({p0.x, 0.5f, p0.z}, n0, u0, 0.5f, t0));
    m.vertices.push_back(MakeVertex({p1.x, 0.5f, p1.z}, n1, u1, 0.5f, t1));
    m.vertices.push_back(MakeVertex({p1.x, -0.5f, p1.z}, n1, u1, -0.5f, t1));
    for (size_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(Index(base + k));
    // Caps: one triangle each from the centre, u and v along x and z.
    base = m.vertices.size();
    const Vec3 up{0, 1, 0}, down{0, -1, 0};
    // The rim points go p1 then p0 here, but p0 then p1 on the bottom cap, so that each triangle
    // winds about its own outward normal. The sign of v flips for the same reason: n x t is -z
    // above and +z below.
    for (Vec3 p : {Vec3{0, 0.5f, 0}, Vec3{p1.x, 0.5f, p1.z}, Vec3{p0.x, 0.5f, p0.z}}) {
      m.vertices.push_back(MakeVertex(p, up, p.x, -p.z, across));
    }
    for (Vec3 p : {Vec3{0, -0.5f, 0}, Vec3{p0.x, -0.5f, p0.z}, Vec3{p1.x, -0.5f, p1.z}}) {
      m.vertices.push_back(MakeVertex(p, down, p.x, p.z, across));
    }
    for (size_t k = 0; k < 6; ++k) m.indices.push_back(Index(base + k));
  }
  return m;
}

MeshData Sphere() {
  MeshData m;
  constexpr int kRings = 10;
  for (int r = 0; r <= kRings; ++r) {
    float phi = kPi * static_cast<float>(r) / kRings;  // 0 at the top
    // The first and last columns coincide in space but differ in u (0 and about -3.14), so the
    // seam needs 17 vertices per ring for 16 segments.
    for (int s = 0; s <= kSegments; ++s) {
      float theta = 2 * kPi * static_cast<float>(s) / kSegments;
      Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      // u round the equator and v from pole to pole, both arc lengths (radius 0.5).
      Vec3 t{std::sin(theta), 0, -std::cos(theta)};
      m.vertices.push_back(MakeVertex(n * 0.5f, n, -0.5f * theta, 0.5f * (kPi * 0.5f - phi), t));
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      size_t a = static_cast<size_t>(r * (kSegments + 1) + s);
      size_t b = a + kSegments + 1;
      // At each pole one triangle of every cell collapses to practically no area, and the other
      // closes the cap.
      for (size_t k : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(Index(k));
    }
  }
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0}, {1, 0, 0});
  return m;
}

MeshData Ring() {
  MeshData m;
  constexpr int kRingSegments = 32;
  for (int i = 0; i < kRingSegments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / kRingSegments;
    float a1 = 2 * kPi * static_cast<float>(i + 1) / kRingSegments;
    Vec3 i0{0.4f * std::cos(a0), 0, 0.4f * std::sin(a0)}, o0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
    Vec3 i1{0.4f * std::cos(a1), 0, 0.4f * std::sin(a1)}, o1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    // Coordinates come from position, so a pattern lies straight across the band instead of
    // bending round it.
    AddQuad(m, i0, i1, o1, o0, {0, 1, 0}, {1, 0, 0});
  }
  return m;
}

bool Has(const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; }

}  // namespace

MeshData BuildPrimitive(Primitive primitive) {
  switch (primitive) {
    case Primitive::Box: return Box();
    case Primitive::Cylinder: return Cylinder();
    case Primitive::Sphere: return Sphere();
    case Primitive::Plane: return Plane();
    case Primitive::Ring: return Ring();
    case Primitive::Count: break;
  }
  // Count or a value outside the enum yields a box, so the mesh is never empty.
  return Box();
}

bool IsClosed(Primitive primitive) {
  return primitive == Primitive::Box || primitive == Primitive::Cylinder || primitive == Primitive::Sphere;
}

platform::Vec2 SurfaceUv(const Vertex& vertex, const Mat4& model) {
  // Applies only the upper 3x3 of the model, so translation does not affect lengths or directions.
  auto stretch = [&model](Vec3 d) {
    Vec3 w{model.at(0, 0) * d.x + model.at(0, 1) * d.y + model.at(0, 2) * d.z,
           model.at(1, 0) * d.x + model.at(1, 1) * d.y + model.at(1, 2) * d.z,
           model.at(2, 0) * d.x + model.at(2, 1) * d.y + model.at(2, 2) * d.z};
    return w;
  };
  Vec3 n{vertex.nx, vertex.ny, vertex.nz}, t{vertex.tx, vertex.ty, vertex.tz};
  float su = stretch(t).Length(), sv = stretch(platform::Cross(n, t)).Length();
  platform::Vec2 uv{vertex.u * su, vertex.v * sv};
  Vec3 facing = stretch(n);
  // True when the stretched normal is within about 45 degrees of vertical. A normal flattened to
  // zero length fails the strict comparison and counts as not level.
  bool level = std::fabs(facing.y) > 0.7f * facing.Length();
  // A box scaled to 4 x 10 in x and z has a top corner with u = -0.5, v = 0.5, which becomes (-2,
  // 5) and is swapped to (5, -2). Equal sides are not swapped.
  if (level && sv > su) uv = {uv.y, uv.x};
  return uv;
}

// Parts are recognised by colour alone, so they must still carry the look's own colours. If top
// and bottom match, all those parts count as top and become primary.
void SurfacesOfFigure(std::vector<Part>& parts, const FigureLook& look) {
  for (Part& p : parts) {
    if (p.glow) continue;
    if (p.color == look.top) {
      p.surface = Surface::Cloth;
      p.primary = true;
    } else if (p.color == look.bottom) {
      p.surface = Surface::Cloth;
    }
  }
}

void SurfacesOfCar(std::vector<Part>& parts, const CarLook& look) {
  for (Part& p : parts) {
    if (p.glow) continue;
    // The name must not be null, as a string_view is built from it. Glass and wheels are tested
    // before colour, so a wheel in the body's colour stays rubber.
    const std::string_view name = p.name;
    if (name == "glass") {
      p.surface = Surface::Glass;
    } else if (name == "wheel") {
      p.surface = Surface::Rubber;
    } else if (name == "body" || p.color == look.body) {
      p.surface = Surface::Paint;
      // A part that only shares the body's colour gets paint but is not primary.
      p.primary = name == "body";
    } else if (name == "roof") {
      p.surface = Surface::Paint;
    }
  }
}

Motion MotionOf(std::string_view stateName) {
  std::string s(stateName);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Most specific first: "deadwalk" is still lying, "runjump" is a jump.
  if (Has(s, "die") || Has(s, "dead") || Has(s, "death") || Has(s, "fall") || Has(s, "lie") || Has(s, "sleep") ||
      Has(s, "faint") || Has(s, "knock")) {
    return Motion::Lie;
  }
  if (Has(s, "jump")) return Motion::Jump;
  // Words match anywhere in the name and the first test that succeeds wins, so "kickbox" is a Kick
  // although "box" also means Attack. Check a new word against the tests below it too.
  if (Has(s, "sit") || Has(s, "swing") || Has(s, "drive") || Has(s, "seat")) return Motion::Sit;
  if (Has(s, "kick")) return Motion::Kick;
  if (Has(s, "attack") || Has(s, "punch") || Has(s, "fight") || Has(s, "hit") || Has(s, "box")) return Motion::Attack;
  if (Has(s, "run") || Has(s, "sprint") || Has(s, "flee") || Has(s, "chase")) return Motion::Run;
  if (Has(s, "walk") || Has(s, "move") || Has(s, "follow")) return Motion::Walk;
  if (Has(s, "talk") || Has(s, "speak") || Has(s, "greet") || Has(s, "wave") || Has(s, "argue")) return Motion::Talk;
  if (s.empty() || Has(s, "idle") || Has(s, "stand") || Has(s, "wait")) return Motion::Idle;
  return Motion::Act;  // washing, cooking, eating, writing, decorating...
}

// Each name returned here maps back to the same motion through MotionOf.
const char* MotionName(Motion motion) {
  switch (motion) {
    case Motion::Idle: return "idle";
    case Motion::Walk: return "walk";
    case Motion::Run: return "run";
    case Motion::Jump: return "jump";
    case Motion::Talk: return "talk";
    case Motion::Act: return "act";
    case Motion::Attack: return "attack";
    case Motion::Kick: return "kick";
    case Motion::Sit: return "sit";
    case Motion::Lie: return "lie";
  }
  return "idle";
}

void AddCapsule(std::vector<Part>& out, const Mat4& frame, float diameter, float height, Color color) {
  // With diameter 0.5 and height 1.8 the cylinder is 1.3 long and the spheres sit at +-0.65,
  // reaching +-0.9. When height is at most the diameter, the cylinder flattens to nothing and both
  // spheres coincide, so the shape is one diameter tall.
  float body = std::max(0.0f, height - diameter);
  out.push_back({Primitive::Cylinder, frame * Mat4::Scaling({diameter, body, diameter}), color, "", false, Surface::Plain, true});
  out.push_back({Primitive::Sphere, frame * Mat4::Translation({0, body * 0.5f, 0}) * Mat4::Scaling(Vec3::One() * diameter), color, "", false, Surface::Plain, true});
  out.push_back({Primitive::Sphere, frame * Mat4::Translation({0, -body * 0.5f, 0}) * Mat4::Scaling(Vec3::One() * diameter), color, "", false, Surface::Plain, true});
}

}  // namespace desktop
