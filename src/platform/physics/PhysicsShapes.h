// Geometry of the physics: world-space shapes (sphere, capsule, oriented box), their
// bounds, contacts between any two of them, ray casts and closest points. Pure functions
// on plain values; the components and the world in Physics.h build on them.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace platform::physics {

// Axis-aligned box in world space.
struct Aabb {
  Vec3 min, max;

  // Touching counts. (Evaluated without branches: it runs in tight loops on data that
  // does not predict well.)
  bool Overlaps(const Aabb& o) const {
    return (min.x <= o.max.x) & (o.min.x <= max.x) & (min.y <= o.max.y) & (o.min.y <= max.y) &
           (min.z <= o.max.z) & (o.min.z <= max.z);
  }
  Aabb Expanded(float margin) const {
    Vec3 m{margin, margin, margin};
    return {min - m, max + m};
  }
  Aabb Translated(Vec3 d) const { return {min + d, max + d}; }
  Aabb Union(const Aabb& o) const { return {Min(min, o.min), Max(max, o.max)}; }
};

enum class ShapeKind : unsigned char { Sphere, Capsule, Box };

// A collider's shape in its object's local frame, as the component fields give it.
struct ShapeParams {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;
  Vec3 size = Vec3::One();  // box
  float radius = 0.5f;      // sphere, capsule
  float height = 2.0f;      // capsule, along local Y
  bool upright = false;     // capsule stays along world Y whatever the rotation
  friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

// A shape placed in the world. Spheres and capsules are a core segment [p0, p1] (one
// point for a sphere) grown by `radius`; a box is a center, three unit axes and half sizes.
struct Shape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center;
  Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  Vec3 half;
  Vec3 p0, p1;
  float radius = 0;
  Aabb bounds;

  bool round() const { return kind != ShapeKind::Box; }
  void Translate(Vec3 d) {
    center += d;
    p0 += d;
    p1 += d;
    bounds = bounds.Translated(d);
  }
};

// Places `params` in the world: `origin` is the world point of the shape's center (the
// object's transform applied to params.center), `rotation` and `scale` the object's world
// rotation and lossy scale. Spheres take the largest scale axis, capsules the larger of X
// and Z for the radius and Y for the height.
Shape MakeShape(const ShapeParams& params, Vec3 origin, Quat rotation, Vec3 scale);

// How two shapes meet. `normal` points from b toward a (the way to move a out of b);
// `depth` > 0 is the penetration, depth <= 0 the gap (its negative is the distance, a lower
// bound for two boxes); `point` lies on b's surface near the contact.
struct Contact {
  Vec3 normal = Vec3::Up();
  float depth = 0;
  Vec3 point;
};
Contact ComputeContact(const Shape& a, const Shape& b);
// True when the shapes overlap or touch.
bool Overlap(const Shape& a, const Shape& b);
// Contact of a shape with the horizontal plane y = height (solid below it).
Contact GroundContact(const Shape& a, float height);
// Lowest world y of the shape.
float LowestPoint(const Shape& s);

struct RayHitInfo {
  float distance = 0;
  Vec3 normal;
};
// First hit of the ray origin + t * dir (dir of unit length), 0 <= t <= maxDistance. A ray
// that starts inside the shape does not hit it.
std::optional<RayHitInfo> Raycast(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance);
// The point of the shape nearest to p (p itself when it is inside).
Vec3 ClosestPoint(const Shape& s, Vec3 p);

// Closest points of segments [p1, q1] and [p2, q2]: fills c1 and c2.
void ClosestSegmentPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);
Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace platform::physics
