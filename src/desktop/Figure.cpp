// The posed, dressed figure. The body is the same for everyone (legs of thigh, shin and
// shoe; a torso; arms of sleeve and hand; neck and head), posed by the motion; the look
// then decides what each piece is coloured and adds what marks a person out: eyes and a
// mouth for everyone, the hair style, a moustache or beard, glasses, and the outfit's own
// pieces (a cap, a skirt, a bib, a tie, stripes, a hood). Small features are boxes, so a
// face costs a few dozen triangles on a software renderer.
//
// Lengths are those of a 1.8 m person scaled by k = height / 1.8: hips at 0.85 k, the torso
// 0.6 k above them, the head's centre at 1.66 k and its top at 1.79 k. The head is a
// sphere 0.22 k wide, 0.26 k high and 0.234 k deep, facing +Z.
#include <algorithm>
#include <cmath>

#include "desktop/Shapes.h"
#include "platform/media/Mesh.h"

using platform::Color;
using platform::FacialHair;
using platform::HairStyle;
using platform::kPi;
using platform::Outfit;
using platform::Quat;
using platform::Vec3;

namespace desktop {

namespace {

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A limb hanging from `pivot`, swung forward by `swing` degrees and out to the side by
// `spread` degrees, `length` long and `width` thick.
Mat4 Limb(const Mat4& frame, Vec3 pivot, float swing, float spread, float length, float width) {
  Quat turn = Quat::AngleAxis(spread, Vec3::Forward()) * Quat::AngleAxis(-swing, Vec3::Right());
  return frame * Mat4::Translation(pivot) * Mat4::Rotation(turn) * Mat4::Translation({0, -length * 0.5f, 0}) *
         Mat4::Scaling({width, length, width});
}

// The angles of one pose.
struct Pose {
  float legL = 0, legR = 0, armL = 0, armR = 0, spreadL = 8, spreadR = -8, lean = 0, lift = 0, headNod = 0;
  float kneeL = 0, kneeR = 0;
  float hips = 0;  // hip height
  bool lying = false;
};

Pose PoseFor(Motion motion, float time, float k) {
  Pose p;
  p.hips = 0.85f * k;
  const float tau = 2 * kPi;
  switch (motion) {
    case Motion::Idle:
      p.lift = 0.01f * k * std::sin(time * tau * 0.4f);
      p.armL = p.armR = 3 * std::sin(time * tau * 0.4f);
      break;
    case Motion::Walk: {
      float s = std::sin(time * tau * 1.6f);
      p.legL = 28 * s, p.legR = -28 * s, p.armL = -24 * s, p.armR = 24 * s;
      p.lift = 0.03f * k * std::fabs(std::cos(time * tau * 1.6f));
      break;
    }
    case Motion::Run: {
      float s = std::sin(time * tau * 2.6f);
      p.legL = 50 * s, p.legR = -50 * s, p.armL = -55 * s, p.armR = 55 * s;
      p.kneeL = p.kneeR = 20;
      p.lean = 14, p.lift = 0.08f * k * std::fabs(std::cos(time * tau * 2.6f));
      break;
    }
    case Motion::Jump: {
      float up = std::fabs(std::sin(std::min(time, 0.8f) / 0.8f * kPi));
      p.legL = 35, p.legR = 10, p.armL = p.armR = 150, p.spreadL = 20, p.spreadR = -20;
      p.lift = 0.35f * k * up;
      break;
    }
    case Motion::Talk:
      p.armR = 35 + 20 * std::sin(time * tau * 1.2f), p.spreadR = -20 - 10 * std::sin(time * tau * 0.7f);
      p.armL = 10 * std::sin(time * tau * 0.9f);
      p.headNod = 8 * std::sin(time * tau * 1.5f);
      break;
    case Motion::Act: {
      float s = std::sin(time * tau * 1.8f);
      p.armL = 60 + 18 * s, p.armR = 60 - 18 * s, p.spreadL = 20, p.spreadR = -20, p.lean = 10;
      break;
    }
    case Motion::Attack: {
      float phase = std::fmod(time * 2.5f, 1.0f);
      float punch = phase < 0.4f ? phase / 0.4f : 1 - (phase - 0.4f) / 0.6f;
      p.armR = 90 * punch, p.armL = 50 - 30 * punch, p.spreadL = 15, p.legL = 15, p.legR = -15, p.lean = 8 * punch;
      break;
    }
    case Motion::Kick: {
      float phase = std::fmod(time * 1.5f, 1.0f);
      float kick = phase < 0.35f ? phase / 0.35f : 1 - (phase - 0.35f) / 0.65f;
      p.legR = 80 * kick, p.armL = -20, p.armR = 20, p.spreadL = 25, p.spreadR = -25, p.lean = -10 * kick;
      break;
    }
    case Motion::Sit:
      p.legL = p.legR = 90, p.kneeL = p.kneeR = 90, p.hips = 0.45f * k, p.armL = p.armR = 30;
      break;
    case Motion::Lie:
      p.lying = true;
      p.hips = 0;
      p.armL = p.armR = 10, p.spreadL = 30, p.spreadR = -30;
      break;
  }
  return p;
}

enum class Sleeve { Long, Short, None };

// How an outfit colours the body's pieces.
struct Dressing {
  Sleeve sleeve = Sleeve::Long;
  Color thigh, shin, shoe;
  float shoeHeight = 0.07f;
  float thighWidth = 1.1f;  // times the limb width
};

Dressing DressingOf(const FigureLook& look) {
  Dressing d;
  d.thigh = d.shin = look.bottom;
  d.shoe = Shade(look.bottom, 0.4f);
  switch (look.outfit) {
    case Outfit::Casual: d.sleeve = Sleeve::Short; break;
    case Outfit::Home: break;
    case Outfit::Uniform:
    case Outfit::Suit: d.shoe = {0.05f, 0.05f, 0.06f, 1}; break;
    case Outfit::Dress:
      d.sleeve = Sleeve::None;
      d.thigh = d.shin = look.skin;
      d.shoe = look.accent;
      break;
    case Outfit::Overalls:
      d.sleeve = Sleeve::Short;
      d.shoe = {0.3f, 0.2f, 0.1f, 1};
      d.shoeHeight = 0.12f;
      break;
    case Outfit::Prisoner:
    case Outfit::Thug:
    case Outfit::Robber: break;
    case Outfit::Shorts:
      d.sleeve = Sleeve::Short;
      d.shin = look.skin;
      d.shoe = {0.95f, 0.95f, 0.95f, 1};
      d.thighWidth = 1.3f;
      break;
  }
  return d;
}

class Builder {
 public:
  explicit Builder(std::vector<Part>& out) : out_(out) {}
  // A box of `size` centred at `at` in `frame`.
  Part& Box(const Mat4& frame, Vec3 at, Vec3 size, Color color, const char* name = "") {
    return Add(Primitive::Box, frame * Mat4::Translation(at) * Mat4::Scaling(size), color, name);
  }
  Part& Add(Primitive primitive, const Mat4& local, Color color, const char* name = "") {
    out_.push_back({primitive, local, color, name});
    return out_.back();
  }

 private:
  std::vector<Part>& out_;
};

// The face, hair and headwear, in the frame of the head's centre.
void Head(Builder& b, const FigureLook& look, const Mat4& head, float k, Motion motion, float time) {
  const float size = 0.26f * k;
  b.Add(Primitive::Sphere, head * Mat4::Scaling({size * 0.85f, size, size * 0.9f}), look.skin, "head");
  b.Box(head, {0, -0.01f * k, size * 0.45f}, {0.04f * k, 0.05f * k, 0.05f * k}, look.skin, "nose");

  const Color white{0.97f, 0.97f, 0.95f, 1}, pupil{0.08f, 0.06f, 0.05f, 1}, lips{0.62f, 0.22f, 0.22f, 1};
  const bool sunglasses = look.outfit == Outfit::Thug;
  const bool mask = look.outfit == Outfit::Robber;
  // Eyes: the white, and the pupil in front of it; in front of the mask's band if there is one.
  const float eyeZ = mask ? 0.122f * k : 0.103f * k;
  if (sunglasses) {
    b.Box(head, {0, 0.018f * k, 0.11f * k}, {0.17f * k, 0.045f * k, 0.03f * k}, {0.04f, 0.04f, 0.05f, 1}, "sunglasses");
  } else {
    for (float x : {-0.042f * k, 0.042f * k}) {
      b.Box(head, {x, 0.018f * k, eyeZ}, {0.05f * k, 0.035f * k, 0.02f * k}, white, "eye");
      b.Box(head, {x, 0.016f * k, eyeZ + 0.005f * k}, {0.026f * k, 0.03f * k, 0.02f * k}, pupil, "pupil");
    }
  }
  if (look.glasses && !sunglasses) {
    b.Box(head, {0, 0.04f * k, 0.117f * k}, {0.18f * k, 0.012f * k, 0.02f * k}, {0.1f, 0.1f, 0.12f, 1}, "glasses");
    for (float x : {-0.042f * k, 0.042f * k}) {
      b.Box(head, {x, 0.012f * k, 0.116f * k}, {0.062f * k, 0.012f * k, 0.02f * k}, {0.1f, 0.1f, 0.12f, 1}, "glasses.rim");
    }
  }
  // The mouth opens and closes while the figure talks.
  float open = motion == Motion::Talk ? 0.5f + 0.5f * std::sin(time * 2 * kPi * 3.0f) : 0.0f;
  const bool beard = look.facialHair == FacialHair::Beard;
  b.Box(head, {0, -0.052f * k, beard ? 0.112f * k : 0.1f * k}, {0.06f * k, (0.014f + 0.02f * open) * k, 0.03f * k}, lips,
        "mouth");
  if (look.facialHair != FacialHair::None) {
    b.Box(head, {0, -0.034f * k, 0.112f * k}, {0.08f * k, 0.022f * k, 0.026f * k}, look.hair, "moustache");
  }
  if (beard) b.Box(head, {0, -0.08f * k, 0.082f * k}, {0.16f * k, 0.075f * k, 0.08f * k}, look.hair, "beard");

  // Hair: a cap of hair over the crown and the back of the head (none when bald), and what
  // the style adds.
  if (look.hairStyle == HairStyle::Bald) {
    b.Box(head, {0, -0.01f * k, -0.085f * k}, {0.2f * k, 0.06f * k, 0.07f * k}, look.hair, "hair.fringe");
  } else {
    b.Add(Primitive::Sphere,
          head * Mat4::Translation({0, 0.05f * k, -0.02f * k}) * Mat4::Scaling({size * 0.9f, size * 0.75f, size * 0.9f}),
          look.hair, "hair");
  }
  switch (look.hairStyle) {
    case HairStyle::Short:
    case HairStyle::Bald: break;
    case HairStyle::Long:
      b.Box(head, {0, -0.09f * k, -0.075f * k}, {0.22f * k, 0.24f * k, 0.08f * k}, look.hair, "hair.long");
      break;
    case HairStyle::Ponytail:
      b.Box(head * Mat4::Rotation(Quat::AngleAxis(-25, Vec3::Right())), {0, -0.08f * k, -0.13f * k},
            {0.065f * k, 0.2f * k, 0.065f * k}, look.hair, "hair.ponytail");
      break;
    case HairStyle::Bun:
      b.Add(Primitive::Sphere, head * Mat4::Translation({0, 0.1f * k, -0.09f * k}) * Mat4::Scaling(Vec3::One() * (0.11f * k)),
            look.hair, "hair.bun");
      break;
    case HairStyle::Pigtails:
      for (float x : {-0.12f * k, 0.12f * k}) {
        b.Add(Primitive::Sphere,
              head * Mat4::Translation({x, -0.02f * k, -0.04f * k}) * Mat4::Scaling({0.07f * k, 0.14f * k, 0.07f * k}),
              look.hair, "hair.pigtail");
      }
      break;
  }

  // Headwear.
  switch (look.outfit) {
    case Outfit::Uniform: {
      // A peaked police cap: a flat crown over a dark band, the peak over the eyes, a badge.
      b.Add(Primitive::Cylinder,
            head * Mat4::Translation({0, 0.13f * k, -0.005f * k}) * Mat4::Scaling({0.29f * k, 0.05f * k, 0.3f * k}), look.bottom,
            "cap");
      b.Add(Primitive::Cylinder,
            head * Mat4::Translation({0, 0.09f * k, -0.005f * k}) * Mat4::Scaling({0.245f * k, 0.05f * k, 0.26f * k}),
            {0.05f, 0.05f, 0.07f, 1}, "cap.band");
      b.Box(head * Mat4::Translation({0, 0.07f * k, 0.13f * k}) * Mat4::Rotation(Quat::AngleAxis(18, Vec3::Right())), {},
            {0.2f * k, 0.015f * k, 0.08f * k}, {0.03f, 0.03f, 0.04f, 1}, "cap.peak");
      b.Box(head, {0, 0.1f * k, 0.13f * k}, {0.05f * k, 0.05f * k, 0.02f * k}, look.accent, "cap.badge");
      break;
    }
    case Outfit::Thug:
      // The hood up, pushed back so the face shows in its opening.
      b.Add(Primitive::Sphere,
            head * Mat4::Translation({0, 0.02f * k, -0.045f * k}) * Mat4::Scaling({size * 1.02f, size * 1.1f, size * 0.98f}),
            look.top, "hood");
      break;
    case Outfit::Robber:
      b.Add(Primitive::Sphere,
            head * Mat4::Translation({0, 0.06f * k, -0.01f * k}) * Mat4::Scaling({size * 0.95f, size * 0.72f, size * 0.97f}),
            look.top, "beanie");
      b.Box(head, {0, 0.018f * k, 0.0f}, {0.235f * k, 0.055f * k, 0.245f * k}, look.accent, "mask");
      break;
    default: break;
  }
}

// What the outfit puts on the torso (`torso`: the waist, turned with the lean) and round
// the hips (`hips`: the root, not leaning; `lap`: the hips turned with the thighs' mean
// swing, so that a skirt lies over the lap of a seated figure).
void Clothes(Builder& b, const FigureLook& look, const Mat4& torso, const Mat4& hips, const Mat4& lap, float k) {
  const float front = 0.125f * k;  // the torso's front face is at 0.12 k
  const float torsoLen = 0.6f * k;
  switch (look.outfit) {
    case Outfit::Casual: break;
    case Outfit::Home:
      // The bib on the chest, the skirt of it over the thighs (on the lap when seated).
      b.Box(torso, {0, 0.17f * k, front}, {0.36f * k, 0.34f * k, 0.02f * k}, look.accent, "apron");
      b.Box(lap, {0, -0.15f * k, 0.085f * k}, {0.36f * k, 0.32f * k, 0.02f * k}, look.accent, "apron");
      b.Box(torso, {0, 0.06f * k, -0.005f * k}, {0.5f * k, 0.035f * k, 0.25f * k}, look.accent, "apron.strings");
      b.Box(torso, {0, 0.08f * k, front + 0.012f * k}, {0.16f * k, 0.1f * k, 0.01f * k}, Shade(look.accent, 0.8f),
            "apron.pocket");
      break;
    case Outfit::Uniform:
      b.Box(torso, {-0.12f * k, 0.45f * k, front}, {0.06f * k, 0.07f * k, 0.02f * k}, look.accent, "badge");
      b.Box(torso, {0, 0.03f * k, 0}, {0.5f * k, 0.06f * k, 0.26f * k}, {0.05f, 0.05f, 0.06f, 1}, "belt");
      for (float x : {-0.19f * k, 0.19f * k}) {
        b.Box(torso, {x, torsoLen, 0}, {0.1f * k, 0.02f * k, 0.2f * k}, look.bottom, "epaulette");
      }
      break;
    case Outfit::Dress:
      // A skirt flaring in three tiers from the waist to above the knee.
      for (int tier = 0; tier < 3; ++tier) {
        float t = static_cast<float>(tier);
        b.Add(Primitive::Cylinder,
              lap * Mat4::Translation({0, (-0.03f - 0.12f * t) * k, 0}) *
                  Mat4::Scaling({(0.46f + 0.07f * t) * k, 0.13f * k, (0.3f + 0.06f * t) * k}),
              Shade(look.bottom, 1.0f - 0.06f * t), "skirt");
      }
      b.Box(torso, {0, 0.04f * k, 0}, {0.5f * k, 0.05f * k, 0.26f * k}, look.accent, "sash");
      b.Box(torso, {0, 0.55f * k, front - 0.002f * k}, {0.16f * k, 0.1f * k, 0.02f * k}, look.skin, "neckline");
      break;
    case Outfit::Overalls:
      b.Box(torso, {0, 0.28f * k, front}, {0.3f * k, 0.36f * k, 0.02f * k}, look.bottom, "bib");
      b.Box(torso, {0, 0.3f * k, front + 0.012f * k}, {0.12f * k, 0.1f * k, 0.01f * k}, look.accent, "bib.pocket");
      b.Box(torso, {0, 0.06f * k, 0}, {0.49f * k, 0.13f * k, 0.25f * k}, look.bottom, "overalls");
      for (float x : {-0.11f * k, 0.11f * k}) {
        b.Box(torso, {x, 0.53f * k, front}, {0.05f * k, 0.14f * k, 0.02f * k}, look.bottom, "strap");
        b.Box(torso, {x, torsoLen, 0}, {0.05f * k, 0.02f * k, 0.26f * k}, look.bottom, "strap");
      }
      break;
    case Outfit::Suit:
      b.Box(torso, {0, 0.5f * k, front - 0.002f * k}, {0.15f * k, 0.2f * k, 0.02f * k}, {0.96f, 0.96f, 0.96f, 1}, "collar");
      b.Box(torso, {0, 0.36f * k, front + 0.006f * k}, {0.045f * k, 0.36f * k, 0.02f * k}, look.accent, "tie");
      b.Box(hips, {0, -0.06f * k, 0}, {0.5f * k, 0.14f * k, 0.26f * k}, look.top, "jacket");
      break;
    case Outfit::Prisoner:
      for (float y : {0.12f, 0.3f, 0.48f}) {
        b.Box(torso, {0, y * k, 0}, {0.5f * k, 0.05f * k, 0.26f * k}, look.accent, "stripe");
      }
      b.Box(torso, {0.1f * k, 0.39f * k, front}, {0.12f * k, 0.08f * k, 0.02f * k}, {0.97f, 0.97f, 0.95f, 1}, "number");
      break;
    case Outfit::Thug:
      b.Box(torso, {0, 0.14f * k, front}, {0.28f * k, 0.14f * k, 0.02f * k}, Shade(look.top, 0.7f), "pocket");
      break;
    case Outfit::Robber:
      b.Box(torso, {0, torsoLen - 0.02f * k, 0}, {0.2f * k, 0.08f * k, 0.2f * k}, look.top, "collar");
      break;
    case Outfit::Shorts:
      b.Box(torso, {0, 0.3f * k, front}, {0.14f * k, 0.14f * k, 0.02f * k}, look.accent, "print");
      break;
  }
}

}  // namespace

FigureLook FigureLookOf(const platform::MeshRenderer& mesh, float height) {
  FigureLook look;
  look.height = height;
  look.top = mesh.color;
  look.bottom = mesh.secondaryColor;
  look.skin = mesh.skinColor;
  look.accent = mesh.accentColor;
  look.hair = mesh.hairColor;
  look.outfit = mesh.outfit;
  look.hairStyle = mesh.hairStyle;
  look.facialHair = mesh.facialHair;
  look.glasses = mesh.glasses;
  return look;
}

std::vector<Part> PoseFigure(const FigureLook& look, Motion motion, float time) {
  const float h = look.height > 0.2f ? look.height : 1.8f;
  const float k = h / 1.8f;  // proportions of a 1.8 m person
  const float legLen = 0.85f * k, torsoLen = 0.6f * k, armLen = 0.62f * k;
  const float hipW = 0.11f * k, shoulderW = 0.24f * k, limbW = 0.12f * k;
  const Pose pose = PoseFor(motion, time, k);
  const Dressing dress = DressingOf(look);

  std::vector<Part> out;
  out.reserve(40);
  Builder b(out);
  // The frame of the hips: lying down turns the body onto its back at ground level.
  Mat4 root = pose.lying ? Mat4::Translation({0, 0.12f * k, -legLen}) * Mat4::Rotation(Quat::AngleAxis(-90, Vec3::Right()))
                         : Mat4::Translation({0, pose.hips + pose.lift, 0});
  Mat4 torso = root * Mat4::Rotation(Quat::AngleAxis(pose.lean, Vec3::Right()));

  // Legs: thigh and shin (the knee bends backwards), with a shoe.
  auto leg = [&](float x, float swing, float knee) {
    float thigh = legLen * 0.5f, shin = legLen * 0.5f;
    Mat4 upper = root * Mat4::Translation({x, 0, 0}) * Mat4::Rotation(Quat::AngleAxis(-swing, Vec3::Right()));
    b.Box(upper, {0, -thigh * 0.5f, 0}, {limbW * dress.thighWidth, thigh, limbW * dress.thighWidth}, dress.thigh,
          look.outfit == Outfit::Shorts ? "shorts" : "thigh");
    Mat4 lower = upper * Mat4::Translation({0, -thigh, 0}) * Mat4::Rotation(Quat::AngleAxis(knee, Vec3::Right()));
    b.Box(lower, {0, -shin * 0.5f, 0}, {limbW, shin, limbW}, dress.shin, "shin");
    float shoeH = dress.shoeHeight * k;
    b.Box(lower, {0, -shin + (shoeH - 0.07f * k) * 0.5f, 0.05f * k}, {limbW * 1.1f, shoeH, 0.24f * k}, dress.shoe, "shoe");
    if (look.outfit == Outfit::Prisoner) {
      b.Box(upper, {0, -thigh * 0.5f, 0}, {limbW * 1.2f, 0.05f * k, limbW * 1.2f}, look.accent, "stripe");
      b.Box(lower, {0, -shin * 0.5f, 0}, {limbW * 1.1f, 0.05f * k, limbW * 1.1f}, look.accent, "stripe");
    }
  };
  leg(-hipW, pose.legL, pose.kneeL);
  leg(hipW, pose.legR, pose.kneeR);

  // Torso, neck and head.
  b.Box(torso, {0, torsoLen * 0.5f, 0}, {shoulderW * 2.0f, torsoLen, 0.24f * k}, look.top, "torso");
  Mat4 neck = torso * Mat4::Translation({0, torsoLen, 0});
  b.Add(Primitive::Cylinder, neck * Mat4::Translation({0, 0.04f * k, 0}) * Mat4::Scaling({0.1f * k, 0.08f * k, 0.1f * k}),
        look.outfit == Outfit::Thug ? look.top : look.skin, "neck");
  Mat4 head = neck * Mat4::Translation({0, 0.08f * k + 0.13f * k, 0}) * Mat4::Rotation(Quat::AngleAxis(pose.headNod, Vec3::Right()));
  Head(b, look, head, k, motion, time);
  Mat4 lap = root * Mat4::Rotation(Quat::AngleAxis(-0.5f * (pose.legL + pose.legR), Vec3::Right()));
  Clothes(b, look, torso, root, lap, k);

  // Arms: the sleeve (with the bare forearm below a short one) and the hand.
  auto arm = [&](float x, float swing, float spread) {
    const Vec3 shoulder{x, torsoLen * 0.95f, 0};
    const float reach = armLen * 0.8f, width = limbW * 0.9f;
    switch (dress.sleeve) {
      case Sleeve::Long: b.Add(Primitive::Box, Limb(torso, shoulder, swing, spread, reach, width), look.top, "sleeve"); break;
      case Sleeve::Short: {
        b.Add(Primitive::Box, Limb(torso, shoulder, swing, spread, reach * 0.4f, width * 1.08f), look.top, "sleeve");
        b.Add(Primitive::Box, Limb(torso, shoulder, swing, spread, reach, width * 0.9f), look.skin, "arm");
        break;
      }
      case Sleeve::None: b.Add(Primitive::Box, Limb(torso, shoulder, swing, spread, reach, width * 0.9f), look.skin, "arm"); break;
    }
    if (look.outfit == Outfit::Prisoner) {
      Mat4 band = Limb(torso, shoulder, swing, spread, reach * 1.1f, width * 1.1f);
      b.Add(Primitive::Box, band * Mat4::Scaling({1, 0.06f, 1}), look.accent, "stripe");
    }
    Quat turn = Quat::AngleAxis(spread, Vec3::Forward()) * Quat::AngleAxis(-swing, Vec3::Right());
    Mat4 hand = torso * Mat4::Translation(shoulder) * Mat4::Rotation(turn) * Mat4::Translation({0, -armLen * 0.9f, 0});
    b.Add(Primitive::Sphere, hand * Mat4::Scaling(Vec3::One() * (limbW * 0.95f)), look.skin, "hand");
  };
  arm(-shoulderW - limbW * 0.5f, pose.armL, -pose.spreadL);
  arm(shoulderW + limbW * 0.5f, pose.armR, -pose.spreadR);
  return out;
}

}  // namespace desktop
