/*
 * Computes corner radii and the outline points of a rounded rectangle, with y pointing up. The
 * outline clamps its radius first, so neighbouring arcs can meet but not overlap, and falls back
 * to four plain corners when nothing is left to round.
 */
#include "desktop/RoundedRect.h"

#include <algorithm>
#include <cmath>

using platform::Rect;
using platform::Vec2;

namespace desktop {

float ClampedCornerRadius(Rect r, float radius) {
  // The max keeps the upper bound from falling below zero for a negative size, which std::clamp
  // does not allow.
  const float limit = std::max(0.0f, std::min(r.width, r.height) * 0.5f);
  return std::clamp(radius, 0.0f, limit);
}

float UiCornerRadius(Rect r) { return ClampedCornerRadius(r, std::min(r.width, r.height) * 0.2f); }

// Radius 10 gives ceil(2.5) = 3 segments; anything above 28 gets 8.
int CornerSteps(float radius) { return std::clamp(static_cast<int>(std::ceil(radius / 4.0f)), 2, 8); }

std::vector<Vec2> RoundedOutline(Rect r, float radius, int steps) {
  radius = ClampedCornerRadius(r, radius);
  if (radius <= 0 || steps < 1) return {{r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}, {r.x, r.y}};
  // The corners' centres anticlockwise from the bottom right; each arc turns a quarter.
  const Vec2 centres[4] = {{r.xMax() - radius, r.y + radius},
                           {r.xMax() - radius, r.yMax() - radius},
                           {r.x + radius, r.yMax() - radius},
                           {r.x + radius, r.y + radius}};
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(4 * (steps + 1)));
  for (int corner = 0; corner < 4; ++corner) {
    // Corner 0 starts at -90 degrees, and each arc includes both its ends, hence steps + 1 points.
    const float from = platform::kPi * 0.5f * static_cast<float>(corner - 1);
    for (int i = 0; i <= steps; ++i) {
      const float a = from + platform::kPi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
      out.push_back({centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
    }
  }
  return out;
}

}  // namespace desktop
