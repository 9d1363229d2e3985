// The minimap's drawing: the ground plan seen from above, the markers, and the tracked object
// as an arrow at the centre. Where a marker goes is the minimap package's answer
// (MapController::Place): on the map, or, past its edge, on the edge as an arrow pointing the
// way; this file only draws it. A marker's icon is sized from the map's side with a floor in
// pixels, so it stays plain on a small window (the map is about 140 pixels across at 800 x 600).
#include <algorithm>
#include <cmath>

#include "desktop/UiRenderer.h"
#include "platform/media/Mesh.h"
#include "platform/packages/Minimap.h"

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace desktop {

namespace {

constexpr Color kOutline{0.06f, 0.06f, 0.08f, 1};
constexpr float kGoalRadius = 0.055f;  // of the map's side
constexpr float kGoalMinPixels = 8;

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

Vec2 Direction(float degrees) {
  const float a = degrees * platform::kDegToRad;
  return {std::cos(a), std::sin(a)};
}

}  // namespace

void UiRenderer::Round(Vec2 at, float radius, Color c) {
  constexpr int kSteps = 18;
  for (int i = 0; i < kSteps; ++i) {
    const float a0 = 2 * platform::kPi * static_cast<float>(i) / kSteps;
    const float a1 = 2 * platform::kPi * static_cast<float>(i + 1) / kSteps;
    Triangle(at, {at.x + std::cos(a0) * radius, at.y + std::sin(a0) * radius},
             {at.x + std::cos(a1) * radius, at.y + std::sin(a1) * radius}, c);
  }
}

void UiRenderer::DrawMinimap(platform::World& world, platform::GameObject& o, Rect r, float alpha) {
  auto* map = o.GetComponent<platform::MapController>();
  if (map == nullptr || !map->enabled()) return;
  Flush();
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
  auto toScreen = [&](platform::Vec3 p) {
    platform::MapPoint m = map->ToMap(p);
    return Vec2{r.x + m.u * r.width, r.y + m.v * r.height};
  };
  // The ground plan: every solid and road seen from above, the big ones first. What lies
  // wholly off the map is left out before it is turned into triangles: a map some 80 m
  // across shows a small part of a town's thousands of solids.
  const platform::Vec3 view = map->ViewCenter();
  const float viewReach = map->ViewSpan() * 0.7072f;  // the map's corners from its centre
  for (platform::GameObject* g : world.objects()) {
    if (!g->activeInHierarchy()) continue;
    auto* mesh = g->GetComponent<platform::MeshRenderer>();
    if (mesh == nullptr || !mesh->enabled()) continue;
    platform::MeshShape shape = mesh->ParsedShape();
    if (shape == platform::MeshShape::Figure) continue;
    platform::Vec3 size = mesh->DrawnSize(), c = mesh->DrawnCenter();
    if (size.x * size.z > 100000) continue;  // the ground itself
    const platform::Vec3 mid = g->TransformPoint(c), scale = g->lossyScale();
    // Loose on purpose (a parent's skew is not in lossyScale): it only has to keep all that shows.
    const float reach = 0.75f * (std::fabs(size.x * scale.x) + std::fabs(size.z * scale.z)) + 1.0f;
    const float dx = mid.x - view.x, dz = mid.z - view.z;
    if (dx * dx + dz * dz > (viewReach + reach) * (viewReach + reach)) continue;
    platform::Vec3 corners[4] = {{c.x - size.x / 2, c.y, c.z - size.z / 2}, {c.x + size.x / 2, c.y, c.z - size.z / 2},
                                 {c.x + size.x / 2, c.y, c.z + size.z / 2}, {c.x - size.x / 2, c.y, c.z + size.z / 2}};
    Vec2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = toScreen(g->TransformPoint(corners[i]));
    Color k = shape == platform::MeshShape::Plane ? Color{0.2f, 0.2f, 0.22f, alpha}
                                                  : Color{mesh->color.r * 0.9f, mesh->color.g * 0.9f, mesh->color.b * 0.9f, alpha};
    Triangle(q[0], q[1], q[2], k);
    Triangle(q[0], q[2], q[3], k);
  }
  // The markers, then the tracked object as an arrow at the centre, then the arrows on the
  // edge (nothing else is drawn there).
  const float dot = std::max(4.0f, r.width * 0.035f);
  const float goal = std::max(kGoalMinPixels, r.width * kGoalRadius);
  const Color outline = Faded(kOutline, alpha);
  struct EdgeArrow {
    Vec2 at, way;
    Color color;
  };
  std::vector<EdgeArrow> edgeArrows;
  for (platform::MapMarker* marker : map->ShownMarkers()) {
    const platform::MarkerPlace place = map->Place(*marker);
    Vec2 p{r.x + place.u * r.width, r.y + place.v * r.height};
    Color k = Faded(marker->color, alpha);
    if (place.onEdge) {
      if (marker->edgeArrow) edgeArrows.push_back({p, Direction(place.angle), k});
      if (marker->edgeArrow || !map->ToMap(marker->gameObject().position()).inside) continue;
      // A plain marker in the margin is drawn where it is, cut by the map's edge.
      p = toScreen(marker->gameObject().position());
    }
    if (marker->icon == "goal") {
      // A ringed pin: a pale halo, a dark rim, the marker's colour, a dark centre.
      Round(p, goal * 1.4f, {1, 1, 1, 0.35f * alpha});
      Round(p, goal, outline);
      Round(p, goal * 0.78f, k);
      Round(p, goal * 0.3f, outline);
      continue;
    }
    if (marker->icon == "flag") {
      Quad({p.x - 1, p.y, 2, dot * 2.2f}, {0.1f, 0.1f, 0.1f, alpha});
      Triangle({p.x + 1, p.y + dot * 2.2f}, {p.x + 1, p.y + dot * 1.2f}, {p.x + dot * 1.6f, p.y + dot * 1.7f}, k);
      continue;
    }
    Round(p, dot, {0.1f, 0.1f, 0.1f, alpha});
    Round(p, dot * 0.7f, k);
  }
  if (const platform::GameObject* target = map->target.Get(); target != nullptr && target->activeInHierarchy()) {
    platform::Vec3 at = target->position(), f = target->forward();
    Vec2 p = toScreen(at), ahead = toScreen(at + platform::Vec3{f.x, 0, f.z}.Normalized());
    Vec2 d = ahead - p;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    d = len > 1e-4f ? d * (1 / len) : Vec2{0, 1};
    // A notched dart, white rimmed, so its heading reads at a glance.
    const Vec2 side{-d.y, d.x};
    const float k = dot * 1.9f;
    auto dart = [&](float size, Color c) {
      const Vec2 tip = p + d * size, notch = p - d * (size * 0.3f);
      const Vec2 left = p - d * (size * 0.75f) + side * (size * 0.8f), right = p - d * (size * 0.75f) - side * (size * 0.8f);
      Triangle(tip, left, notch, c);
      Triangle(tip, notch, right, c);
    };
    dart(k, {1, 1, 1, alpha});
    dart(k * 0.72f, {0.9f, 0.2f, 0.2f, alpha});
  }
  for (const EdgeArrow& e : edgeArrows) {
    // A broad arrowhead in the marker's colour with a dark rim, its tip toward the marker.
    const Vec2 side{-e.way.y, e.way.x};
    const float s = goal * 1.15f;
    const float rim = std::max(1.5f, goal * 0.22f);
    Triangle(e.at + e.way * (s + rim * 1.6f), e.at - e.way * (s * 0.7f + rim) + side * (s * 0.95f + rim),
             e.at - e.way * (s * 0.7f + rim) - side * (s * 0.95f + rim), outline);
    Triangle(e.at + e.way * s, e.at - e.way * (s * 0.7f) + side * (s * 0.95f), e.at - e.way * (s * 0.7f) - side * (s * 0.95f),
             e.color);
  }
  Flush();
  glDisable(GL_SCISSOR_TEST);
  // A frame round the map.
  Color frame{1, 1, 1, 0.6f * alpha};
  Quad({r.x, r.y, r.width, 2}, frame);
  Quad({r.x, r.yMax() - 2, r.width, 2}, frame);
  Quad({r.x, r.y, 2, r.height}, frame);
  Quad({r.xMax() - 2, r.y, 2, r.height}, frame);
}

}  // namespace desktop
