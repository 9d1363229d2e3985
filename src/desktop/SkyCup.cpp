#include "desktop/SkyCup.h"

#include <algorithm>
#include <cmath>

using platform::Vec3;

namespace desktop {

namespace {

constexpr int kSegments = 48;

void Add(std::vector<float>& out, Vec3 a, Vec3 b, Vec3 c) {
  for (Vec3 p : {a, b, c}) out.insert(out.end(), {p.x, p.y, p.z});
}

}  // namespace

std::vector<float> SkyCup(Vec3 eye, float covered, float reach, float groundY) {
  std::vector<float> out;
  reach = std::max(reach, 1.0f);
  const bool above = eye.y > groundY + 1e-3f;
  // Out of the way of the hole's edge polygon: an inscribed polygon lies inside the disc,
  // so the ring it bounds covers a little more than it must, never less.
  const float inner = above ? std::clamp(covered, 0.0f, reach * 0.99f) : 0.0f;
  const float bottom = above ? groundY : eye.y - reach;
  const float lid = eye.y + reach;
  out.reserve(static_cast<size_t>(kSegments) * 5 * 9);
  const Vec3 foot{eye.x, bottom, eye.z};
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * platform::kPi * static_cast<float>(i) / kSegments;
    const float a1 = 2 * platform::kPi * static_cast<float>(i + 1) / kSegments;
    const Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    const Vec3 out0 = foot + d0 * reach, out1 = foot + d1 * reach;
    // The ring (a fan to the point under the eye when nothing is covered).
    if (inner > 0) {
      const Vec3 in0 = foot + d0 * inner, in1 = foot + d1 * inner;
      Add(out, in0, out0, out1);
      Add(out, in0, out1, in1);
    } else {
      Add(out, foot, out0, out1);
    }
    // The wall up to the lid, and the lid.
    const Vec3 top0{out0.x, lid, out0.z}, top1{out1.x, lid, out1.z};
    Add(out, out0, top0, top1);
    Add(out, out0, top1, out1);
    Add(out, Vec3{eye.x, lid, eye.z}, top1, top0);
  }
  return out;
}

float CoveredRadius(Vec3 eye, Vec3 centre, Vec3 half, float margin) {
  const float dx = half.x - std::fabs(eye.x - centre.x);
  const float dz = half.z - std::fabs(eye.z - centre.z);
  if (dx <= 0 || dz <= 0) return 0;
  return std::max(0.0f, std::min(dx, dz) - margin);
}

}  // namespace desktop
