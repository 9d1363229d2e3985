// Shape geometry. Spheres and capsules are handled as a core segment grown by a radius, so
// every contact reduces to one of three cases:
//   round - round : closest points of the two core segments;
//   round - box   : the point of the core segment with the smallest signed distance to the
//                   box (that distance is convex along the segment, so a golden-section
//                   search finds it; the ends are tried too, as flat stretches are common);
//   box - box     : separating axes (the 3 + 3 face axes and the 9 edge cross products),
//                   the axis of least overlap giving the normal.
#include "platform/physics/PhysicsShapes.h"

#include <cmath>

namespace platform::physics {

namespace {

constexpr float kTiny = 1e-6f;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxAbs3(Vec3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
float Get(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
void Set(Vec3& v, int i, float value) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value; }

Vec3 ToLocal(const Shape& b, Vec3 p) {
  Vec3 d = p - b.center;
  return {Dot(d, b.axes[0]), Dot(d, b.axes[1]), Dot(d, b.axes[2])};
}
Vec3 ToWorld(const Shape& b, Vec3 l) { return b.center + b.axes[0] * l.x + b.axes[1] * l.y + b.axes[2] * l.z; }

// Signed distance from p to box b (negative inside).
float BoxSignedDistance(const Shape& b, Vec3 p) {
  // q measures how far p lies past the faces on each axis. Outside, its positive parts form the
  // distance; inside, its largest (least negative) part does. With half sizes 1, local (2, 0, 0)
  // gives 1 and the center gives -1.
  Vec3 q = Abs(ToLocal(b, p)) - b.half;
  Vec3 outside = Max(q, Vec3{});
  return outside.Length() + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

struct BoxPoint {
  float distance;  // signed
  Vec3 normal;     // outward, at the nearest surface point
  Vec3 surface;    // nearest surface point
};

BoxPoint NearestOnBox(const Shape& b, Vec3 p) {
  Vec3 l = ToLocal(b, p);
  Vec3 clamped{Clamp(l.x, -b.half.x, b.half.x), Clamp(l.y, -b.half.y, b.half.y), Clamp(l.z, -b.half.z, b.half.z)};
  Vec3 diff = l - clamped;
  float dist = diff.Length();
  if (dist > kTiny) {
    Vec3 n = diff / dist;
    return {dist, b.axes[0] * n.x + b.axes[1] * n.y + b.axes[2] * n.z, ToWorld(b, clamped)};
  }
  // Inside (or on the surface): the nearest face.
  Vec3 q = Abs(l) - b.half;
  // The greatest q marks the nearest face, ties keeping the lower axis. With half sizes 1, local
  // (0.9, 0, 0) gives distance -0.1 and normal +axes[0].
  int axis = 0;
  if (q.y > Get(q, axis)) axis = 1;
  if (q.z > Get(q, axis)) axis = 2;
  float sign = Get(l, axis) < 0 ? -1.0f : 1.0f;
  Vec3 onFace = l;
  Set(onFace, axis, sign * Get(b.half, axis));
  return {Get(q, axis), b.axes[axis] * sign, ToWorld(b, onFace)};
}

// Parameter in [0, 1] of the point of segment [a, b] nearest to box `box`.
float DeepestOnSegment(Vec3 a, Vec3 b, const Shape& box) {
  if ((b - a).LengthSquared() < kTiny * kTiny) return 0;
  auto f = [&](float t) { return BoxSignedDistance(box, Lerp(a, b, t)); };
  constexpr float kGolden = 0.6180340f;
  float lo = 0, hi = 1;
  // The golden ratio lets a probe be reused: once hi drops to 0.618, the old x1 at 0.382 is where
  // the new x2 belongs, so a round costs one evaluation. Thirty rounds shrink the interval to
  // about 5e-7.
  float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 30; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = f(x2);
    }
  }
  float best = 0.5f * (lo + hi);
  float fb = f(best);
  float f0 = f(0), fOne = f(1);
  // The slack lets an end win over an interior point on a flat stretch, so a capsule parallel to a
  // face reports an end, p0 on a tie, not wherever the search stopped.
  if (f0 <= fb + 1e-7f && f0 <= fOne) return 0;
  if (fOne <= fb + 1e-7f) return 1;
  return best;
}

Contact RoundRound(const Shape& a, const Shape& b) {
  Vec3 ca, cb;
  ClosestSegmentPoints(a.p0, a.p1, b.p0, b.p1, ca, cb);
  Vec3 d = ca - cb;
  float len = d.Length();
  Contact c;
  // Coincident cores have no direction between them, so the push goes up. Radii of 0.5 each with
  // cores 0.8 apart give depth 0.2.
  c.normal = len > kTiny ? d / len : Vec3::Up();
  c.depth = a.radius + b.radius - len;
  c.point = cb + c.normal * b.radius;
  return c;
}

// Round `a` against box `b`; `roundPoint` receives a's surface point nearest to b.
Contact RoundBox(const Shape& a, const Shape& b, Vec3* roundPoint) {
  float t = DeepestOnSegment(a.p0, a.p1, b);
  Vec3 core = Lerp(a.p0, a.p1, t);
  BoxPoint bp = NearestOnBox(b, core);
  Contact c;
  c.normal = bp.normal;
  // A core inside the box has a negative distance, which adds to the radius: 0.5 and -0.1 give
  // depth 0.6.
  c.depth = a.radius - bp.distance;
  c.point = bp.surface;
  if (roundPoint != nullptr) *roundPoint = core - bp.normal * a.radius;
  return c;
}

float ProjectedRadius(const Shape& box, Vec3 axis) {
  return box.half.x * std::fabs(Dot(box.axes[0], axis)) + box.half.y * std::fabs(Dot(box.axes[1], axis)) +
         box.half.z * std::fabs(Dot(box.axes[2], axis));
}

Contact BoxBox(const Shape& a, const Shape& b) {
  Vec3 d = a.center - b.center;
  float bestOverlap = 1e30f;
  Vec3 bestAxis = Vec3::Up();
  auto test = [&](Vec3 axis) {
    float len2 = axis.LengthSquared();
    // Parallel edges have a cross product near zero, which gives no direction to normalize.
    if (len2 < 1e-8f) return;
    axis = axis / std::sqrt(len2);
    float dist = Dot(d, axis);
    float overlap = ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - std::fabs(dist);
    // A negative overlap is a gap, so the minimum also picks the widest gap tested. The strict
    // comparison keeps the earlier axis on a tie, and the sign turns the axis from b toward a.
    if (overlap < bestOverlap) {
      bestOverlap = overlap;
      bestAxis = dist < 0 ? -axis : axis;
    }
  };
  for (int i = 0; i < 3; ++i) test(a.axes[i]);
  for (int i = 0; i < 3; ++i) test(b.axes[i]);
  // Edge axes only decide separation; when the boxes overlap the face axes give a more
  // useful push (edge-edge normals of nearly parallel boxes are noisy).
  float faceOverlap = bestOverlap;
  Vec3 faceAxis = bestAxis;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) test(Cross(a.axes[i], b.axes[j]));
  }
  Contact c;
  // While the boxes overlap, an edge axis must beat the best face axis by at least 1e-3: 0.2 on a
  // face against 0.1995 on an edge keeps the face. A separated pair keeps the axis of the widest
  // gap.
  if (bestOverlap >= 0 && faceOverlap < bestOverlap + 1e-3f) {
    bestOverlap = faceOverlap;
    bestAxis = faceAxis;
  }
  c.normal = bestAxis;
  c.depth = bestOverlap;
  c.point = b.center + bestAxis * ProjectedRadius(b, bestAxis);
  return c;
}

}  // namespace

Shape MakeShape(const ShapeParams& params, Vec3 origin, Quat rotation, Vec3 scale) {
  Shape s;
  s.kind = params.kind;
  s.center = origin;
  // Mirrored objects have negative scale; its magnitude keeps radii and half sizes from going
  // negative.
  Vec3 absScale = Abs(scale);
  switch (params.kind) {
    case ShapeKind::Sphere: {
      s.radius = std::fabs(params.radius) * MaxAbs3(absScale);
      s.p0 = s.p1 = origin;
      Vec3 r{s.radius, s.radius, s.radius};
      s.bounds = {origin - r, origin + r};
      break;
    }
    case ShapeKind::Capsule: {
      Vec3 up = params.upright ? Vec3::Up() : (rotation * Vec3::Up()).Normalized();
      s.radius = std::fabs(params.radius) * std::max(absScale.x, absScale.z);
      float halfHeight = 0.5f * std::fabs(params.height) * absScale.y;
      // The height includes both caps: height 2 with radius 0.5 leaves 0.5 of core on either side
      // of the center. A height under twice the radius clamps to 0, and the capsule acts as a
      // sphere.
      float halfSegment = std::max(0.0f, halfHeight - s.radius);
      s.p0 = origin - up * halfSegment;
      s.p1 = origin + up * halfSegment;
      s.axes[1] = up;
      Vec3 r{s.radius, s.radius, s.radius};
      s.bounds = {Min(s.p0, s.p1) - r, Max(s.p0, s.p1) + r};
      break;
    }
    case ShapeKind::Box: {
      s.axes[0] = rotation * Vec3::Right();
      s.axes[1] = rotation * Vec3::Up();
      s.axes[2] = rotation * Vec3::Forward();
      s.half = Abs(Scale(params.size, absScale)) * 0.5f;
      // Adds up the reach of the three half edges along the world axes. Half sizes of 1 turned 45
      // degrees about Y reach about 1.414 along X.
      Vec3 ext = Abs(s.axes[0]) * s.half.x + Abs(s.axes[1]) * s.half.y + Abs(s.axes[2]) * s.half.z;
      s.p0 = s.p1 = origin;
      s.bounds = {origin - ext, origin + ext};
      break;
    }
  }
  return s;
}

Contact ComputeContact(const Shape& a, const Shape& b) {
  if (a.round() && b.round()) return RoundRound(a, b);
  if (a.round()) return RoundBox(a, b, nullptr);
  // RoundBox takes the round shape first, so the pair is swapped. Negating the normal and taking
  // the round shape's surface point restore the Contact rule: normal toward a, point on b.
  if (b.round()) {
    Vec3 onB;
    Contact flipped = RoundBox(b, a, &onB);
    flipped.normal = -flipped.normal;
    flipped.point = onB;
    return flipped;
  }
  return BoxBox(a, b);
}

bool Overlap(const Shape& a, const Shape& b) {
  // Cheap rejection before the full contact; it relies on bounds following the shape whenever it
  // moves, as Shape::Translate ensures.
  if (!a.bounds.Overlaps(b.bounds)) return false;
  return ComputeContact(a, b).depth >= 0;
}

float LowestPoint(const Shape& s) {
  if (s.round()) return std::min(s.p0.y, s.p1.y) - s.radius;
  return s.center.y - (std::fabs(s.axes[0].y) * s.half.x + std::fabs(s.axes[1].y) * s.half.y +
                       std::fabs(s.axes[2].y) * s.half.z);
}

Contact GroundContact(const Shape& a, float height) {
  Contact c;
  c.normal = Vec3::Up();
  c.depth = height - LowestPoint(a);
  Vec3 low = a.center;
  if (a.round()) {
    low = a.p0.y <= a.p1.y ? a.p0 : a.p1;
  } else {
    // Steps from the center against the upward side of each axis, ending at the lowest corner. A
    // box lying flat yields one corner, not the middle of its face.
    for (int i = 0; i < 3; ++i) low -= a.axes[i] * (Get(a.half, i) * (a.axes[i].y < 0 ? -1.0f : 1.0f));
  }
  c.point = {low.x, height, low.z};
  return c;
}

namespace {

// Ray against a sphere the ray starts outside of; t of the entry or < 0.
float RaySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
  Vec3 oc = o - c;
  float b = Dot(oc, d);
  float cc = Dot(oc, oc) - r * r;
  float disc = b * b - cc;
  if (disc < 0) return -1;
  return -b - std::sqrt(disc);
}

}  // namespace

std::optional<RayHitInfo> Raycast(const Shape& s, Vec3 o, Vec3 d, float maxDistance) {
  switch (s.kind) {
    case ShapeKind::Sphere: {
      if ((o - s.center).LengthSquared() <= s.radius * s.radius) return std::nullopt;
      float t = RaySphere(o, d, s.center, s.radius);
      if (t < 0 || t > maxDistance) return std::nullopt;
      return RayHitInfo{t, ((o + d * t) - s.center).Normalized()};
    }
    case ShapeKind::Capsule: {
      if ((ClosestPointOnSegment(s.p0, s.p1, o) - o).LengthSquared() <= s.radius * s.radius) return std::nullopt;
      float best = -1;
      Vec3 ba = s.p1 - s.p0;
      float baba = Dot(ba, ba);
      if (baba > kTiny * kTiny) {
        // Side of the cylinder around the core segment.
        Vec3 oa = o - s.p0;
        float bard = Dot(ba, d), baoa = Dot(ba, oa), rdoa = Dot(d, oa), oaoa = Dot(oa, oa);
        // qa falls to zero as the ray turns parallel to the core; the side is then skipped and the
        // end spheres decide.
        float qa = baba - bard * bard;
        float qb = baba * rdoa - baoa * bard;
        float qc = baba * oaoa - baoa * baoa - s.radius * s.radius * baba;
        float h = qb * qb - qa * qc;
        if (qa > kTiny && h >= 0) {
          float t = (-qb - std::sqrt(h)) / qa;
          // y is the hit's position along the core, scaled to run from 0 at p0 to baba at p1. Hits
          // outside that range lie on the endless cylinder, not on the capsule.
          float y = baoa + t * bard;
          if (t >= 0 && y > 0 && y < baba) best = t;
        }
      }
      // The check above rejected starts within the capsule, so the origin is outside both spheres,
      // as RaySphere requires. The part of a sphere buried in the capsule is reached after the
      // side, so the least t is the true entry.
      for (Vec3 end : {s.p0, s.p1}) {
        float t = RaySphere(o, d, end, s.radius);
        if (t >= 0 && (best < 0 || t < best)) best = t;
      }
      if (best < 0 || best > maxDistance) return std::nullopt;
      Vec3 hit = o + d * best;
      return RayHitInfo{best, (hit - ClosestPointOnSegment(s.p0, s.p1, hit)).Normalized()};
    }
    case ShapeKind::Box: {
      Vec3 lo = ToLocal(s, o);
      Vec3 ld{Dot(d, s.axes[0]), Dot(d, s.axes[1]), Dot(d, s.axes[2])};
      if (std::fabs(lo.x) <= s.half.x && std::fabs(lo.y) <= s.half.y && std::fabs(lo.z) <= s.half.z) {
        return std::nullopt;
      }
      // Each axis narrows [tMin, tMax], the stretch of ray inside the box. With half size 1, a ray
      // from local x = -3 along +x gets t1 = 2 and t2 = 4, so it hits at 2 with normal -axes[0].
      float tMin = 0, tMax = maxDistance;
      int enterAxis = -1;
      float enterSign = 1;
      for (int i = 0; i < 3; ++i) {
        float oi = Get(lo, i), di = Get(ld, i), hi = Get(s.half, i);
        // A ray parallel to these two faces either misses outright or is not limited by them;
        // dividing by di would blow up.
        if (std::fabs(di) < 1e-9f) {
          if (std::fabs(oi) > hi) return std::nullopt;
          continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        float sign = -1;  // entering through the -axis face
        if (t1 > t2) {
          std::swap(t1, t2);
          sign = 1;
        }
        // The latest entry gives the hit face, since the ray is inside the box only after entering
        // on all axes. An entry at exactly 0 must count too, or no axis would be set.
        if (t1 >= tMin) {
          tMin = t1;
          enterAxis = i;
          enterSign = sign;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
      }
      if (enterAxis < 0) return std::nullopt;
      return RayHitInfo{tMin, s.axes[enterAxis] * enterSign};
    }
  }
  return std::nullopt;
}

Vec3 ClosestPoint(const Shape& s, Vec3 p) {
  if (s.kind == ShapeKind::Box) {
    Vec3 l = ToLocal(s, p);
    return ToWorld(s, {Clamp(l.x, -s.half.x, s.half.x), Clamp(l.y, -s.half.y, s.half.y),
                       Clamp(l.z, -s.half.z, s.half.z)});
  }
  Vec3 core = ClosestPointOnSegment(s.p0, s.p1, p);
  Vec3 d = p - core;
  float len = d.Length();
  // Also catches len == 0 before the division below.
  if (len <= s.radius) return p;
  return core + d * (s.radius / len);
}

Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = ab.LengthSquared();
  if (len2 < kTiny * kTiny) return a;
  return a + ab * Clamp01(Dot(p - a, ab) / len2);
}

void ClosestSegmentPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0, t = 0;
  constexpr float kEps = 1e-10f;
  if (a <= kEps && e <= kEps) {
    s = t = 0;
  } else if (a <= kEps) {
    t = Clamp01(f / e);
  } else {
    float c = Dot(d1, r);
    if (e <= kEps) {
      s = Clamp01(-c / a);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // Nearest point of the two endless lines, clamped to the first segment. For parallel lines
      // denom vanishes and 0 is taken as the start.
      s = denom > kEps ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the second point, so s is solved again for that end. For (0,0,0)-(4,0,0)
      // and (3,1,0)-(4,2,0), s starts at 0.5 and t comes out -1; t becomes 0 and s moves to 0.75.
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

}  // namespace platform::physics
