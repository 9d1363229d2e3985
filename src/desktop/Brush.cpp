/*
 * Breaks flat shapes into triangles and passes them, with lines of text, to a sink. A shape's
 * colours go through Ink first, and its triangles then reach the sink through Emit, which cuts
 * them to the clip rectangle. Round shapes are approximated by straight segments whose number
 * grows with the radius. Brushes are not changed by painting: a different clip or look means a new
 * brush on the same sink.
 */
#include "desktop/Brush.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace desktop {

// A radius of 50 gives 30 segments; below about 20 pixels the floor of 12 holds, and above 120 the
// cap of 72.
int CurveSteps(float radius) { return std::clamp(static_cast<int>(radius * 0.6f), 12, 72); }

Color Brush::Ink(Color c) const {
  // Greying keeps the brightness and squeezes it into 0.1 to 0.9, so black and white both turn
  // grey: pure red has l = 0.3 and becomes 0.34 in each channel, at 0.6 of its opacity. Shade and
  // alpha still apply afterwards.
  if (look_.greyed) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    c = {l * 0.8f + 0.1f, l * 0.8f + 0.1f, l * 0.8f + 0.1f, c.a * 0.6f};
  }
  return {std::min(1.0f, c.r * look_.shade), std::min(1.0f, c.g * look_.shade), std::min(1.0f, c.b * look_.shade),
          c.a * look_.alpha};
}

Brush Brush::ClippedTo(Rect clip) const {
  const float x0 = std::max(clip.x, clip_.x), y0 = std::max(clip.y, clip_.y);
  const float x1 = std::min(clip.xMax(), clip_.xMax()), y1 = std::min(clip.yMax(), clip_.yMax());
  // Rectangles that do not meet would give a negative size, so it is held at zero: spans 0 to 10
  // and 20 to 30 leave x 20, width 0. The new brush refers to the same sink, which must outlive
  // both.
  return Brush(sink_, look_, {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
}

namespace {

PaintVertex Between(const PaintVertex& p, const PaintVertex& q, float t) {
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return {{mix(p.at.x, q.at.x), mix(p.at.y, q.at.y)},
          {mix(p.color.r, q.color.r), mix(p.color.g, q.color.g), mix(p.color.b, q.color.b), mix(p.color.a, q.color.a)}};
}

// Keeps the part of `poly` where `inside` (a signed distance, >= 0 inside) holds.
std::vector<PaintVertex> CutBy(const std::vector<PaintVertex>& poly, const std::function<float(Vec2)>& inside) {
  std::vector<PaintVertex> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const PaintVertex& p = poly[i];
    const PaintVertex& q = poly[(i + 1) % poly.size()];
    const float dp = inside(p.at), dq = inside(q.at);
    if (dp >= 0) out.push_back(p);
    // The edge crosses the border only when its ends lie on different sides, so dp - dq is never
    // zero here. With dp = 3 and dq = -1 the new corner sits at t = 0.75, three quarters of the
    // way to q.
    if ((dp >= 0) != (dq >= 0)) out.push_back(Between(p, q, dp / (dp - dq)));
  }
  return out;
}

}  // namespace

void Brush::Emit(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c) const {
  const Rect& k = clip_;
  auto in = [&k](Vec2 p) { return p.x >= k.x && p.x <= k.xMax() && p.y >= k.y && p.y <= k.yMax(); };
  // Triangles wholly inside skip the cutting and its vectors.
  if (in(a.at) && in(b.at) && in(c.at)) return sink_.triangle(a, b, c);
  std::vector<PaintVertex> poly{a, b, c};
  poly = CutBy(poly, [&k](Vec2 p) { return p.x - k.x; });
  poly = CutBy(poly, [&k](Vec2 p) { return k.xMax() - p.x; });
  poly = CutBy(poly, [&k](Vec2 p) { return p.y - k.y; });
  poly = CutBy(poly, [&k](Vec2 p) { return k.yMax() - p.y; });
  // Each of the four cuts adds at most one corner, so a triangle ends with up to seven and is
  // painted as up to five. Cutting keeps the polygon convex, which lets a fan from its first
  // corner cover it exactly. With nothing left the loop does not run.
  for (size_t i = 1; i + 1 < poly.size(); ++i) sink_.triangle(poly[0], poly[i], poly[i + 1]);
}

void Brush::Triangle(Vec2 a, Vec2 b, Vec2 c, Color k) const {
  const Color ink = Ink(k);
  if (ink.a <= 0.001f) return;
  Emit({a, ink}, {b, ink}, {c, ink});
}

void Brush::Box(Rect r, Color k) const {
  if (r.width <= 0 || r.height <= 0) return;
  Triangle({r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, k);
  Triangle({r.x, r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}, k);
}

void Brush::Gradient(Rect r, Color bottom, Color top) const {
  if (r.width <= 0 || r.height <= 0) return;
  // Goes to Emit directly because Triangle takes a single colour; Ink therefore has to be applied
  // here, once for each edge.
  const PaintVertex a{{r.x, r.y}, Ink(bottom)}, b{{r.xMax(), r.y}, Ink(bottom)};
  const PaintVertex c{{r.xMax(), r.yMax()}, Ink(top)}, d{{r.x, r.yMax()}, Ink(top)};
  Emit(a, b, c);
  Emit(a, c, d);
}

void Brush::RoundBox(Rect r, float radius, Color k) const {
  if (r.width <= 0 || r.height <= 0) return;
  // A 100 by 40 box asked for radius 30 gets 20; its side strips then have no height and Box drops
  // them. The size check above keeps the upper limit of the clamp positive.
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  // A full-height middle, two side strips and four quarter discs meet without overlapping, so a
  // translucent colour is not laid down twice.
  Box({r.x + radius, r.y, r.width - 2 * radius, r.height}, k);
  Box({r.x, r.y + radius, radius, r.height - 2 * radius}, k);
  Box({r.xMax() - radius, r.y + radius, radius, r.height - 2 * radius}, k);
  const float quarter = platform::kPi * 0.5f;
  Arc({r.x + radius, r.y + radius}, 0, radius, 2 * quarter, 3 * quarter, k);
  Arc({r.xMax() - radius, r.y + radius}, 0, radius, 3 * quarter, 4 * quarter, k);
  Arc({r.xMax() - radius, r.yMax() - radius}, 0, radius, 0, quarter, k);
  Arc({r.x + radius, r.yMax() - radius}, 0, radius, quarter, 2 * quarter, k);
}

void Brush::Ellipse(Vec2 centre, float rx, float ry, Color k) const {
  if (rx <= 0 || ry <= 0) return;
  // The larger radius sets the count, so the long side of a flat ellipse stays smooth.
  const int steps = CurveSteps(std::max(rx, ry));
  for (int i = 0; i < steps; ++i) {
    const float a0 = 2 * platform::kPi * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = 2 * platform::kPi * static_cast<float>(i + 1) / static_cast<float>(steps);
    Triangle(centre, {centre.x + std::cos(a0) * rx, centre.y + std::sin(a0) * ry},
             {centre.x + std::cos(a1) * rx, centre.y + std::sin(a1) * ry}, k);
  }
}

void Brush::Arc(Vec2 centre, float inner, float outer, float from, float to, Color k) const {
  if (outer <= 0 || to <= from) return;
  // The arc gets its share of a full circle's segments, rounded down plus one: a quarter turn at
  // radius 50 takes 7.5 of 30, giving 8. Angles do not wrap, so an arc across zero needs `to`
  // beyond a full turn.
  const int steps = std::max(2, static_cast<int>(static_cast<float>(CurveSteps(outer)) * (to - from) / (2 * platform::kPi)) + 1);
  for (int i = 0; i < steps; ++i) {
    const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(steps);
    const Vec2 o0{centre.x + std::cos(a0) * outer, centre.y + std::sin(a0) * outer};
    const Vec2 o1{centre.x + std::cos(a1) * outer, centre.y + std::sin(a1) * outer};
    // Without a hole the band is a pie slice, and one triangle per step is enough.
    if (inner <= 0) {
      Triangle(centre, o0, o1, k);
      continue;
    }
    const Vec2 i0{centre.x + std::cos(a0) * inner, centre.y + std::sin(a0) * inner};
    const Vec2 i1{centre.x + std::cos(a1) * inner, centre.y + std::sin(a1) * inner};
    Triangle(i0, o0, o1, k);
    Triangle(i0, o1, i1, k);
  }
}

void Brush::Ring(Vec2 centre, float inner, float outer, Color k) const { Arc(centre, inner, outer, 0, 2 * platform::kPi, k); }

void Brush::Convex(std::initializer_list<Vec2> corners, Color k) const {
  if (corners.size() < 3) return;
  const Vec2* p = corners.begin();
  // Five corners give three triangles. The fan relies on the polygon being convex; a dent would be
  // painted over.
  for (size_t i = 1; i + 1 < corners.size(); ++i) Triangle(p[0], p[i], p[i + 1], k);
}

void Brush::Star(Vec2 centre, float outer, float inner, int points, float turn, Color k) const {
  if (points < 2 || outer <= 0) return;
  std::vector<Vec2> rim;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate at equal angles, tips at even i: five points make ten rim corners
    // 36 degrees apart, starting from straight up.
    const float a = turn + platform::kPi * 0.5f + platform::kPi * static_cast<float>(i) / static_cast<float>(points);
    const float radius = i % 2 == 0 ? outer : inner;
    rim.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
  }
  // The star is not convex, so the fan starts at the centre, from which every rim edge can be
  // reached.
  for (size_t i = 0; i < rim.size(); ++i) Triangle(centre, rim[i], rim[(i + 1) % rim.size()], k);
}

void Brush::Label(std::string_view text, Vec2 centre, float pixelSize, Color k) const {
  const Color ink = Ink(k);
  if (text.empty() || pixelSize < 1 || ink.a <= 0.001f) return;
  // Wide enough that the line never wraps.
  const float width = sink_.measure(text, pixelSize) + pixelSize * 2;
  sink_.text(text, {centre.x - width * 0.5f, centre.y - pixelSize, width, pixelSize * 2}, pixelSize, ink);
}

void Brush::OutlinedLabel(std::string_view text, Vec2 centre, float pixelSize, Color k, Color outline,
                          float width) const {
  // Four copies on the diagonals: on a software renderer each copy of a big title costs
  // nearly a screen's worth of texture reads, and eight look no better.
  for (const Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{-1, -1}, Vec2{1, -1}}) {
    Label(text, {centre.x + d.x * width, centre.y + d.y * width}, pixelSize, outline);
  }
  // Painted last, so the letters cover the middle of the outline copies.
  Label(text, centre, pixelSize, k);
}

float Brush::FitSize(std::string_view text, float width, float maxSize) const {
  const float atMax = sink_.measure(text, maxSize);
  // Takes text width to grow in proportion to size, so one measurement is enough: 400 pixels wide
  // at size 40 with 300 to fill gives size 30. Text that measures zero keeps `maxSize` and avoids
  // the division.
  return atMax <= width || atMax <= 0 ? maxSize : maxSize * width / atMax;
}

}  // namespace desktop
