// 4x4 matrices for drawing (column-major, as GL reads them). The world is left-handed
// (+X right, +Y up, +Z forward); the projection keeps that: view space looks along +Z.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace desktop {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(platform::Vec3 t);
  static Mat4 Scaling(platform::Vec3 s);
  static Mat4 Rotation(platform::Quat q);
  // Translation x rotation x scale.
  static Mat4 Pose(platform::Vec3 position, platform::Quat rotation, platform::Vec3 scale);
  // Perspective for a view space that looks along +Z: depth -1 at `nearClip`, 1 at `farClip`.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  // World to view space of a camera at `position` turned by `rotation`.
  static Mat4 View(platform::Vec3 position, platform::Quat rotation);
  // General inverse; the identity for a singular matrix.
  Mat4 Inverse() const;

  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  // Transforms a point (w = 1) and divides by w.
  platform::Vec3 TransformPoint(platform::Vec3 p) const;
  // The clip-space w of a point (its view depth under a perspective).
  float ClipW(platform::Vec3 p) const;
};

}  // namespace desktop
