// The cup the sky is drawn on: what the eye can see of the sky and the open ground, less the
// disc of near ground that a solid slab is sure to cover. Pure geometry: no GL here.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace desktop {

// Triangles (x, y, z per corner, three corners each) round the point on the plane
// y = `groundY` under `eye`: a ring on that plane from `covered` metres out to `reach`, a
// wall standing on the ring's outer edge and a lid above the eye. Every ray from the eye
// meets one of them unless it meets the plane within `covered` of the point under the eye
// (a `covered` of 0 or less leaves no hole). An eye at or below the plane gets a closed
// box round it instead, with no hole.
std::vector<float> SkyCup(platform::Vec3 eye, float covered, float reach, float groundY);

// How far round the point under `eye` the box top of a slab (centre `centre`, half sizes
// `half` along x and z, its faces square to the axes) surely covers the ground: the
// distance to its nearest edge, less `margin`; 0 if the point is not over it.
float CoveredRadius(platform::Vec3 eye, platform::Vec3 centre, platform::Vec3 half, float margin);

}  // namespace desktop
