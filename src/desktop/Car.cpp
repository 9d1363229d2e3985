// The cars, each inside its size (x across, y up from the ground, z along, facing +Z): a
// lower body on four wheels with hubs, bumpers, a grille, head and tail lights and number
// plates, and over it the style's cabin: a band of glass under a roof, split by the door
// pillar. The family hatchback's cabin runs to its tail and carries roof rails; the parked
// saloon's sits in the middle with a boot behind; the police car is a saloon with a stripe
// along its doors, a push bar and the light bar on its roof; the thieves' van is a tall
// windowless cargo box behind a small cab with black glass, a roof rack, a bull bar and a
// rust-red stripe, so it looks like no other car in town.
#include <algorithm>
#include <cmath>

#include "desktop/Shapes.h"
#include "platform/media/Mesh.h"

using platform::CarStyle;
using platform::Color;
using platform::Quat;
using platform::Vec3;

namespace desktop {

namespace {

// The side profile of a style, in fractions of the car's height and length.
struct Profile {
  float bodyTop;                  // top of the lower body
  float cabinTop;                 // top of the roof
  float cabinBack, cabinFront;    // along z, -0.5 (tail) to 0.5 (nose)
  Color glass;
};

Profile ProfileOf(CarStyle style) {
  const Color clear{0.35f, 0.5f, 0.65f, 1}, black{0.05f, 0.06f, 0.08f, 1};
  switch (style) {
    case CarStyle::Family: return {0.55f, 0.88f, -0.44f, 0.14f, clear};
    case CarStyle::Parked: return {0.52f, 0.9f, -0.22f, 0.16f, clear};
    case CarStyle::Police: return {0.52f, 0.84f, -0.22f, 0.16f, clear};
    case CarStyle::Thieves: return {0.5f, 0.86f, 0.05f, 0.22f, black};
  }
  return {0.55f, 0.88f, -0.44f, 0.14f, clear};
}

class Builder {
 public:
  explicit Builder(std::vector<Part>& out) : out_(out) {}
  Part& Box(Vec3 at, Vec3 size, Color color, const char* name) {
    out_.push_back({Primitive::Box, Mat4::Pose(at, Quat::Identity(), size), color, name});
    return out_.back();
  }
  Part& Add(Primitive primitive, const Mat4& local, Color color, const char* name) {
    out_.push_back({primitive, local, color, name});
    return out_.back();
  }

 private:
  std::vector<Part>& out_;
};

}  // namespace

LightBarLamps LightBarAt(bool sirenOn, float time) {
  LightBarLamps lamps;
  lamps.red = {0.32f, 0.06f, 0.06f, 1};
  lamps.blue = {0.06f, 0.08f, 0.3f, 1};
  if (!sirenOn) return lamps;
  float beat = std::fmod(std::max(0.0f, time), kLightBarBeat) / kLightBarBeat;
  if (beat < 0.5f) {
    lamps.red = {1.0f, 0.12f, 0.1f, 1};
    lamps.redLit = true;
  } else {
    lamps.blue = {0.15f, 0.35f, 1.0f, 1};
    lamps.blueLit = true;
  }
  return lamps;
}

CarLook CarLookOf(const platform::MeshRenderer& mesh, Vec3 size) {
  CarLook look;
  look.size = size;
  look.body = mesh.color;
  look.roof = mesh.secondaryColor;
  look.accent = mesh.accentColor;
  look.style = mesh.carStyle;
  look.sirenOn = mesh.SirenSounding();
  return look;
}

std::vector<Part> BuildCar(const CarLook& look, float wheelTurn, float time) {
  std::vector<Part> out;
  out.reserve(40);
  Builder b(out);
  const float w = look.size.x, h = look.size.y, l = look.size.z;
  const Profile p = ProfileOf(look.style);
  const Color dark{0.08f, 0.08f, 0.09f, 1}, trim{0.18f, 0.18f, 0.2f, 1}, plate{0.95f, 0.95f, 0.9f, 1};
  const Color hub{0.72f, 0.73f, 0.75f, 1};

  // Wheels: tyres turned onto their sides with a hub on the outside, inside the width.
  const float wheelD = std::min(0.7f, h * 0.45f), wheelW = std::min(0.28f, w * 0.14f);
  Quat side = Quat::AngleAxis(90, Vec3::Forward()) * Quat::AngleAxis(wheelTurn, Vec3::Up());
  for (float sx : {-1.0f, 1.0f}) {
    float x = sx * (w * 0.5f - wheelW * 0.55f);
    for (float z : {-l * 0.32f, l * 0.32f}) {
      b.Add(Primitive::Cylinder, Mat4::Pose({x, wheelD * 0.5f, z}, side, {wheelD, wheelW, wheelD}), dark, "wheel");
      b.Add(Primitive::Cylinder, Mat4::Pose({x, wheelD * 0.5f, z}, side, {wheelD * 0.5f, wheelW * 1.08f, wheelD * 0.5f}), hub,
            "hub");
    }
  }

  // The lower body, bumpers, grille, lights and plates.
  const float bodyW = w * 0.88f, bottom = wheelD * 0.35f, top = p.bodyTop * h;
  const float bodyL = l * 0.94f;
  b.Box({0, (bottom + top) * 0.5f, 0}, {bodyW, top - bottom, bodyL}, look.body, "body");
  const float bumperY = bottom + 0.08f * h;
  for (float sz : {-1.0f, 1.0f}) {
    b.Box({0, bumperY, sz * l * 0.485f}, {bodyW * 1.02f, 0.12f * h, l * 0.03f}, trim, "bumper");
    b.Box({0, bumperY + 0.01f * h, sz * l * 0.495f}, {w * 0.22f, 0.07f * h, l * 0.01f}, plate, "plate");
  }
  const float lampY = top - 0.1f * h;
  b.Box({0, lampY, l * 0.475f}, {w * 0.36f, 0.09f * h, l * 0.02f}, dark, "grille");
  for (float x : {-w * 0.32f, w * 0.32f}) {
    b.Box({x, lampY, l * 0.475f}, {w * 0.17f, 0.08f * h, l * 0.025f}, {1.0f, 0.96f, 0.78f, 1}, "headlight").glow = true;
    b.Box({x, lampY, -l * 0.475f}, {w * 0.15f, 0.08f * h, l * 0.025f}, {0.85f, 0.08f, 0.08f, 1}, "taillight").glow = true;
  }

  // The cabin: glass under the roof, split by the door pillars.
  const float cabinBottom = top, roofTop = p.cabinTop * h;
  const float roofT = 0.05f * h;
  const float zBack = p.cabinBack * l, zFront = p.cabinFront * l;
  const float cabinL = zFront - zBack, cabinZ = (zFront + zBack) * 0.5f;
  const float glassTop = roofTop - roofT;
  b.Box({0, (cabinBottom + glassTop) * 0.5f, cabinZ}, {w * 0.82f, glassTop - cabinBottom, cabinL * 0.97f}, p.glass, "glass");
  Color roof = look.style == CarStyle::Police ? look.body : look.roof;
  b.Box({0, glassTop + roofT * 0.5f, cabinZ}, {w * 0.84f, roofT, cabinL}, roof, "roof");
  b.Box({0, (cabinBottom + glassTop) * 0.5f, cabinZ + cabinL * 0.08f}, {w * 0.83f, glassTop - cabinBottom, l * 0.035f},
        look.body, "pillar");
  if (look.style != CarStyle::Thieves) {
    b.Box({0, (cabinBottom + glassTop) * 0.5f, zBack + l * 0.015f}, {w * 0.83f, glassTop - cabinBottom, l * 0.03f}, look.body,
          "pillar");
  }

  switch (look.style) {
    case CarStyle::Family:
      for (float x : {-w * 0.3f, w * 0.3f}) {
        b.Box({x, roofTop + 0.02f * h, cabinZ}, {w * 0.05f, 0.04f * h, cabinL * 0.9f}, trim, "roofRail");
      }
      break;
    case CarStyle::Parked:
      b.Box({0, top + 0.005f * h, -l * 0.35f}, {bodyW * 0.98f, 0.01f * h, l * 0.2f}, look.roof, "boot");
      break;
    case CarStyle::Police: {
      b.Box({0, 0.38f * h, 0}, {w * 0.885f, 0.1f * h, l * 0.7f}, look.roof, "stripe");
      b.Box({0, bumperY + 0.06f * h, l * 0.495f}, {w * 0.5f, 0.2f * h, l * 0.01f}, dark, "pushBar");
      // The light bar across the roof: a dark base and a red and a blue lamp.
      const float barY = roofTop + 0.02f * h;
      b.Box({0, barY, cabinZ}, {w * 0.6f, 0.04f * h, l * 0.08f}, trim, "lightBar");
      LightBarLamps lamps = LightBarAt(look.sirenOn, time);
      const float lampH = h - barY - 0.02f * h;
      b.Box({-w * 0.15f, barY + 0.02f * h + lampH * 0.5f, cabinZ}, {w * 0.28f, lampH, l * 0.07f}, lamps.red, "lightBar.red").glow =
          lamps.redLit;
      b.Box({w * 0.15f, barY + 0.02f * h + lampH * 0.5f, cabinZ}, {w * 0.28f, lampH, l * 0.07f}, lamps.blue, "lightBar.blue").glow =
          lamps.blueLit;
      break;
    }
    case CarStyle::Thieves: {
      // The cargo box behind the cab, no windows, with a stripe and a roof rack.
      const float boxTop = 0.94f * h, boxBack = -l * 0.47f;
      b.Box({0, (top + boxTop) * 0.5f, (boxBack + zBack) * 0.5f}, {bodyW, boxTop - top, zBack - boxBack}, look.body, "cargo");
      b.Box({0, top + 0.12f * h, (boxBack + zBack) * 0.5f}, {bodyW * 1.01f, 0.07f * h, (zBack - boxBack) * 0.9f}, look.accent,
            "stripe");
      for (float z : {-0.35f, -0.2f, -0.05f}) {
        b.Box({0, boxTop + 0.03f * h, z * l}, {bodyW * 0.9f, 0.05f * h, l * 0.02f}, dark, "roofRack");
      }
      b.Box({0, bumperY + 0.1f * h, l * 0.495f}, {w * 0.7f, 0.24f * h, l * 0.01f}, dark, "bullBar");
      break;
    }
  }
  return out;
}

}  // namespace desktop
