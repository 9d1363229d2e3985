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

uint16_t Index(size_t i) { return static_cast<uint16_t>(i); }

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  size_t base = m.vertices.size();
  for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  for (size_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(Index(base + i));
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

constexpr int kSegments = 16;

MeshData Cylinder() {
  MeshData m;
  for (int i = 0; i < kSegments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / kSegments;
    float a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
    Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
    Vec3 p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    size_t base = m.vertices.size();
    Vec3 n0 = p0 * 2.0f, n1 = p1 * 2.0f;
    m.vertices.push_back({p0.x, -0.5f, p0.z, n0.x, 0, n0.z});
    m.vertices.push_back({p0.x, 0.5f, p0.z, n0.x, 0, n0.z});
    m.vertices.push_back({p1.x, 0.5f, p1.z, n1.x, 0, n1.z});
    m.vertices.push_back({p1.x, -0.5f, p1.z, n1.x, 0, n1.z});
    for (size_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(Index(base + k));
    // Caps: one triangle each from the centre.
    base = m.vertices.size();
    m.vertices.push_back({0, 0.5f, 0, 0, 1, 0});
    m.vertices.push_back({p1.x, 0.5f, p1.z, 0, 1, 0});
    m.vertices.push_back({p0.x, 0.5f, p0.z, 0, 1, 0});
    m.vertices.push_back({0, -0.5f, 0, 0, -1, 0});
    m.vertices.push_back({p0.x, -0.5f, p0.z, 0, -1, 0});
    m.vertices.push_back({p1.x, -0.5f, p1.z, 0, -1, 0});
    for (size_t k = 0; k < 6; ++k) m.indices.push_back(Index(base + k));
  }
  return m;
}

MeshData Sphere() {
  MeshData m;
  constexpr int kRings = 10;
  for (int r = 0; r <= kRings; ++r) {
    float phi = kPi * static_cast<float>(r) / kRings;  // 0 at the top
    for (int s = 0; s <= kSegments; ++s) {
      float theta = 2 * kPi * static_cast<float>(s) / kSegments;
      Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      size_t a = static_cast<size_t>(r * (kSegments + 1) + s);
      size_t b = a + kSegments + 1;
      for (size_t k : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(Index(k));
    }
  }
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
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
    AddQuad(m, i0, i1, o1, o0, {0, 1, 0});
  }
  return m;
}

// A limb hanging from `pivot`, swung forward by `swing` degrees and out to the side by
// `spread` degrees, `length` long and `width` thick.
Mat4 Limb(const Mat4& frame, Vec3 pivot, float swing, float spread, float length, float width) {
  Quat turn = Quat::AngleAxis(spread, Vec3::Forward()) * Quat::AngleAxis(-swing, Vec3::Right());
  return frame * Mat4::Translation(pivot) * Mat4::Rotation(turn) * Mat4::Translation({0, -length * 0.5f, 0}) *
         Mat4::Scaling({width, length, width});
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
  return Box();
}

bool IsClosed(Primitive primitive) {
  return primitive == Primitive::Box || primitive == Primitive::Cylinder || primitive == Primitive::Sphere;
}

Motion MotionOf(std::string_view stateName) {
  std::string s(stateName);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Most specific first: "deadwalk" is still lying, "runjump" is a jump.
  if (Has(s, "die") || Has(s, "dead") || Has(s, "death") || Has(s, "fall") || Has(s, "lie") || Has(s, "sleep") ||
      Has(s, "faint") || Has(s, "knock")) {
    return Motion::Lie;
  }
  if (Has(s, "jump")) return Motion::Jump;
  if (Has(s, "sit") || Has(s, "swing") || Has(s, "drive") || Has(s, "seat")) return Motion::Sit;
  if (Has(s, "kick")) return Motion::Kick;
  if (Has(s, "attack") || Has(s, "punch") || Has(s, "fight") || Has(s, "hit") || Has(s, "box")) return Motion::Attack;
  if (Has(s, "run") || Has(s, "sprint") || Has(s, "flee") || Has(s, "chase")) return Motion::Run;
  if (Has(s, "walk") || Has(s, "move") || Has(s, "follow")) return Motion::Walk;
  if (Has(s, "talk") || Has(s, "speak") || Has(s, "greet") || Has(s, "wave") || Has(s, "argue")) return Motion::Talk;
  if (s.empty() || Has(s, "idle") || Has(s, "stand") || Has(s, "wait")) return Motion::Idle;
  return Motion::Act;  // washing, cooking, eating, writing, decorating...
}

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
  float body = std::max(0.0f, height - diameter);
  out.push_back({Primitive::Cylinder, frame * Mat4::Scaling({diameter, body, diameter}), color});
  out.push_back({Primitive::Sphere, frame * Mat4::Translation({0, body * 0.5f, 0}) * Mat4::Scaling(Vec3::One() * diameter), color});
  out.push_back({Primitive::Sphere, frame * Mat4::Translation({0, -body * 0.5f, 0}) * Mat4::Scaling(Vec3::One() * diameter), color});
}

std::vector<Part> PoseFigure(const FigureLook& look, Motion motion, float time) {
  const float h = look.height > 0.2f ? look.height : 1.8f;
  const float k = h / 1.8f;  // proportions of a 1.8 m person
  const float legLen = 0.85f * k, torsoLen = 0.6f * k, armLen = 0.62f * k, head = 0.26f * k;
  const float hipW = 0.11f * k, shoulderW = 0.24f * k, limbW = 0.12f * k;

  float legL = 0, legR = 0, armL = 0, armR = 0, spreadL = 8, spreadR = -8, lean = 0, lift = 0, headNod = 0;
  float kneeL = 0, kneeR = 0;
  float body = legLen;  // hip height
  Quat whole = Quat::Identity();
  const float tau = 2 * kPi;
  switch (motion) {
    case Motion::Idle:
      lift = 0.01f * k * std::sin(time * tau * 0.4f);
      armL = armR = 3 * std::sin(time * tau * 0.4f);
      break;
    case Motion::Walk: {
      float s = std::sin(time * tau * 1.6f);
      legL = 28 * s, legR = -28 * s, armL = -24 * s, armR = 24 * s;
      lift = 0.03f * k * std::fabs(std::cos(time * tau * 1.6f));
      break;
    }
    case Motion::Run: {
      float s = std::sin(time * tau * 2.6f);
      legL = 50 * s, legR = -50 * s, armL = -55 * s, armR = 55 * s;
      kneeL = kneeR = 20;
      lean = 14, lift = 0.08f * k * std::fabs(std::cos(time * tau * 2.6f));
      break;
    }
    case Motion::Jump: {
      float up = std::fabs(std::sin(std::min(time, 0.8f) / 0.8f * kPi));
      legL = 35, legR = 10, armL = armR = 150, spreadL = 20, spreadR = -20;
      lift = 0.35f * k * up;
      break;
    }
    case Motion::Talk:
      armR = 35 + 20 * std::sin(time * tau * 1.2f), spreadR = -20 - 10 * std::sin(time * tau * 0.7f);
      armL = 10 * std::sin(time * tau * 0.9f);
      headNod = 8 * std::sin(time * tau * 1.5f);
      break;
    case Motion::Act: {
      float s = std::sin(time * tau * 1.8f);
      armL = 60 + 18 * s, armR = 60 - 18 * s, spreadL = 20, spreadR = -20, lean = 10;
      break;
    }
    case Motion::Attack: {
      float phase = std::fmod(time * 2.5f, 1.0f);
      float punch = phase < 0.4f ? phase / 0.4f : 1 - (phase - 0.4f) / 0.6f;
      armR = 90 * punch, armL = 50 - 30 * punch, spreadL = 15, legL = 15, legR = -15, lean = 8 * punch;
      break;
    }
    case Motion::Kick: {
      float phase = std::fmod(time * 1.5f, 1.0f);
      float kick = phase < 0.35f ? phase / 0.35f : 1 - (phase - 0.35f) / 0.65f;
      legR = 80 * kick, armL = -20, armR = 20, spreadL = 25, spreadR = -25, lean = -10 * kick;
      break;
    }
    case Motion::Sit:
      legL = legR = 90, kneeL = kneeR = 90, body = 0.45f * k, armL = armR = 30;
      break;
    case Motion::Lie:
      whole = Quat::AngleAxis(-90, Vec3::Right());
      body = 0.0f;
      armL = armR = 10, spreadL = 30, spreadR = -30;
      break;
  }

  std::vector<Part> out;
  // The frame of the hips: lying down turns the body onto its back at ground level.
  Mat4 root = motion == Motion::Lie ? Mat4::Translation({0, 0.12f * k, -legLen}) * Mat4::Rotation(whole)
                                    : Mat4::Translation({0, body + lift, 0});
  Mat4 torso = root * Mat4::Rotation(Quat::AngleAxis(lean, Vec3::Right()));

  // Legs: thigh and shin (the knee bends backwards), with a shoe.
  auto leg = [&](float x, float swing, float knee) {
    Vec3 hip{x, 0, 0};
    float thigh = legLen * 0.5f, shin = legLen * 0.5f;
    Quat turn = Quat::AngleAxis(-swing, Vec3::Right());
    Mat4 upper = root * Mat4::Translation(hip) * Mat4::Rotation(turn);
    out.push_back({Primitive::Box, upper * Mat4::Translation({0, -thigh * 0.5f, 0}) * Mat4::Scaling({limbW * 1.1f, thigh, limbW * 1.1f}), look.bottom});
    Mat4 lower = upper * Mat4::Translation({0, -thigh, 0}) * Mat4::Rotation(Quat::AngleAxis(knee, Vec3::Right()));
    out.push_back({Primitive::Box, lower * Mat4::Translation({0, -shin * 0.5f, 0}) * Mat4::Scaling({limbW, shin, limbW}), look.bottom});
    Color shoe{look.bottom.r * 0.4f, look.bottom.g * 0.4f, look.bottom.b * 0.4f, 1};
    out.push_back({Primitive::Box, lower * Mat4::Translation({0, -shin, 0.05f * k}) * Mat4::Scaling({limbW * 1.1f, 0.07f * k, 0.24f * k}), shoe});
  };
  leg(-hipW, legL, kneeL);
  leg(hipW, legR, kneeR);

  // Torso and head.
  out.push_back({Primitive::Box, torso * Mat4::Translation({0, torsoLen * 0.5f, 0}) * Mat4::Scaling({shoulderW * 2.0f, torsoLen, 0.24f * k}), look.top});
  Mat4 neck = torso * Mat4::Translation({0, torsoLen, 0});
  out.push_back({Primitive::Cylinder, neck * Mat4::Translation({0, 0.04f * k, 0}) * Mat4::Scaling({0.1f * k, 0.08f * k, 0.1f * k}), look.skin});
  Mat4 headFrame = neck * Mat4::Translation({0, 0.08f * k + head * 0.5f, 0}) * Mat4::Rotation(Quat::AngleAxis(headNod, Vec3::Right()));
  out.push_back({Primitive::Sphere, headFrame * Mat4::Scaling({head * 0.85f, head, head * 0.9f}), look.skin});
  // Hair, and a nose so the facing reads.
  Color hair{0.2f, 0.13f, 0.08f, 1};
  out.push_back({Primitive::Sphere, headFrame * Mat4::Translation({0, 0.05f * k, -0.02f * k}) * Mat4::Scaling({head * 0.9f, head * 0.75f, head * 0.9f}), hair});
  out.push_back({Primitive::Box, headFrame * Mat4::Translation({0, -0.01f * k, head * 0.45f}) * Mat4::Scaling({0.04f * k, 0.05f * k, 0.05f * k}), look.skin});

  // Arms: sleeve and hand.
  auto arm = [&](float x, float swing, float spread) {
    Mat4 sleeve = Limb(torso, {x, torsoLen * 0.95f, 0}, swing, spread, armLen * 0.8f, limbW * 0.9f);
    out.push_back({Primitive::Box, sleeve, look.top});
    Quat turn = Quat::AngleAxis(spread, Vec3::Forward()) * Quat::AngleAxis(-swing, Vec3::Right());
    Mat4 handFrame = torso * Mat4::Translation({x, torsoLen * 0.95f, 0}) * Mat4::Rotation(turn) * Mat4::Translation({0, -armLen * 0.9f, 0});
    out.push_back({Primitive::Sphere, handFrame * Mat4::Scaling(Vec3::One() * (limbW * 0.95f)), look.skin});
  };
  arm(-shoulderW - limbW * 0.5f, armL, -spreadL);
  arm(shoulderW + limbW * 0.5f, armR, -spreadR);
  return out;
}

std::vector<Part> BuildCar(Vec3 size, Color bodyColor, Color roof, float wheelTurn) {
  std::vector<Part> out;
  const float w = size.x, h = size.y, l = size.z;
  const float wheelD = std::min(0.7f, h * 0.45f), wheelW = 0.28f;
  Color dark{0.08f, 0.08f, 0.09f, 1};
  Color glass{0.35f, 0.5f, 0.65f, 1};
  // Body, cabin, windows.
  out.push_back({Primitive::Box, Mat4::Pose({0, wheelD * 0.5f + h * 0.22f, 0}, Quat::Identity(), {w, h * 0.44f, l}), bodyColor});
  out.push_back({Primitive::Box, Mat4::Pose({0, wheelD * 0.5f + h * 0.62f, -l * 0.05f}, Quat::Identity(), {w * 0.9f, h * 0.38f, l * 0.5f}), roof});
  out.push_back({Primitive::Box, Mat4::Pose({0, wheelD * 0.5f + h * 0.62f, -l * 0.05f}, Quat::Identity(), {w * 0.92f, h * 0.26f, l * 0.46f}), glass});
  // Lights.
  Color lamp{1.0f, 0.95f, 0.7f, 1}, tail{0.9f, 0.1f, 0.1f, 1};
  for (float x : {-w * 0.35f, w * 0.35f}) {
    out.push_back({Primitive::Box, Mat4::Pose({x, wheelD * 0.5f + h * 0.28f, l * 0.5f}, Quat::Identity(), {w * 0.18f, h * 0.08f, 0.05f}), lamp});
    out.push_back({Primitive::Box, Mat4::Pose({x, wheelD * 0.5f + h * 0.28f, -l * 0.5f}, Quat::Identity(), {w * 0.18f, h * 0.08f, 0.05f}), tail});
  }
  // Wheels: cylinders turned onto their sides.
  Quat side = Quat::AngleAxis(90, Vec3::Forward()) * Quat::AngleAxis(wheelTurn, Vec3::Up());
  for (float x : {-w * 0.5f, w * 0.5f}) {
    for (float z : {-l * 0.32f, l * 0.32f}) {
      out.push_back({Primitive::Cylinder, Mat4::Pose({x, wheelD * 0.5f, z}, side, {wheelD, wheelW, wheelD}), dark});
    }
  }
  return out;
}

}  // namespace desktop
