/*
 * Turns a renderer's content fields into the values drawing needs: the shape name into an enum,
 * the siren reference into a yes or no, and the size and centre from the fields or from a
 * collider. Each answer is worked out from the current fields when asked, so a field changed at
 * run time takes effect without any notification.
 */
#include "platform/media/Mesh.h"

#include <array>
#include <utility>

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Registration.h"

namespace platform {

GAME_REGISTER(MeshRenderer) {
  type.Field("shape", &MeshRenderer::shape)
      .Field("size", &MeshRenderer::size)
      .Field("center", &MeshRenderer::center)
      .Field("color", &MeshRenderer::color)
      .Field("secondaryColor", &MeshRenderer::secondaryColor)
      .Field("skinColor", &MeshRenderer::skinColor)
      .Field("accentColor", &MeshRenderer::accentColor)
      .Field("hairColor", &MeshRenderer::hairColor)
      .Field("outfit", &MeshRenderer::outfit)
      .Field("hairStyle", &MeshRenderer::hairStyle)
      .Field("facialHair", &MeshRenderer::facialHair)
      .Field("glasses", &MeshRenderer::glasses)
      .Field("carStyle", &MeshRenderer::carStyle)
      .Field("siren", &MeshRenderer::siren)
      .Field("fitCollider", &MeshRenderer::fitCollider)
      .Field("unlit", &MeshRenderer::unlit)
      .Field("material", &MeshRenderer::material);
}

namespace {
// The stated length must match the entries: with too few, the array is padded with an empty name
// that maps to the first shape.
constexpr std::array<std::pair<std::string_view, MeshShape>, 7> kShapes{{
    {"box", MeshShape::Box},
    {"cylinder", MeshShape::Cylinder},
    {"sphere", MeshShape::Sphere},
    {"capsule", MeshShape::Capsule},
    {"plane", MeshShape::Plane},
    {"figure", MeshShape::Figure},
    {"car", MeshShape::Car},
}};
}  // namespace

// Matches the exact spelling, case included. On failure `out` is left untouched, which ParsedShape
// relies on for its default.
bool MeshRenderer::ParseShape(std::string_view name, MeshShape& out) {
  for (const auto& [n, s] : kShapes) {
    if (n == name) {
      out = s;
      return true;
    }
  }
  return false;
}

MeshShape MeshRenderer::ParsedShape() const {
  MeshShape s = MeshShape::Box;
  ParseShape(shape, s);
  return s;
}

bool MeshRenderer::SirenSounding() const {
  const AudioSource* source = siren.Get();
  return source != nullptr && source->isPlaying();
}

// Falls back to the component's own size when fitCollider is set but the object has no
// BoxCollider. DrawnCenter makes the same choice, so size and centre come from the same source;
// change the two together.
Vec3 MeshRenderer::DrawnSize() const {
  if (fitCollider) {
    if (const auto* box = GetComponent<BoxCollider>()) return box->size;
  }
  return size;
}

Vec3 MeshRenderer::DrawnCenter() const {
  if (fitCollider) {
    if (const auto* box = GetComponent<BoxCollider>()) return box->center;
  }
  return center;
}

void MeshRenderer::Awake() {
  MeshShape s;
  // Only the success of the parse matters here: `s` has no value after a failure and must not be
  // read.
  if (!ParseShape(shape, s)) {
    LogError("MeshRenderer on " + Describe(gameObject()) + ": unknown shape '" + shape + "', drawn as a box");
  }
}

}  // namespace platform
