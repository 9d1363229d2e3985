/*
 * Turns world positions into places on a square map and decides which markers show. ToMap shifts a
 * point by ViewCenter, turns it by ViewHeading and scales it by ViewSpan; Place then feeds the
 * result to PlaceOnMap, which pulls far points in to the inset border. Nothing is cached, so each
 * call reads the target and zoom as they are at that moment.
 */
#include "platform/packages/Minimap.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"

namespace platform {

GAME_REGISTER(MapMarker) {
  type.Field("visible", &MapMarker::visible)
      .Field("color", &MapMarker::color)
      .Field("icon", &MapMarker::icon)
      .Field("followEffect", &MapMarker::followEffect)
      .Field("edgeArrow", &MapMarker::edgeArrow)
      .Op("Show", &MapMarker::Show)
      .Op("Hide", &MapMarker::Hide)
      .DumpState([](const MapMarker& marker) { return nlohmann::json{{"shown", marker.Shown()}}.dump(); });
}

bool MapMarker::Shown() const {
  if (!visible || !isActiveAndEnabled()) return false;
  if (!followEffect) return true;
  // Inactive objects below are left out by the search itself.
  for (const ParticleEffect* effect : gameObject().GetComponentsInChildren<ParticleEffect>()) {
    if (effect->enabled() && effect->isPlaying()) return true;
  }
  return false;
}
void MapMarker::Show() { visible = true; }
void MapMarker::Hide() { visible = false; }

GAME_REGISTER(MapController) {
  type.Field("target", &MapController::target)
      .Field("viewSize", &MapController::viewSize)
      .Field("zoom", &MapController::zoom)
      .Field("minZoom", &MapController::minZoom)
      .Field("maxZoom", &MapController::maxZoom)
      .Field("rotateWithTarget", &MapController::rotateWithTarget)
      .Field("center", &MapController::center)
      .Field("worldMin", &MapController::worldMin)
      .Field("worldMax", &MapController::worldMax)
      .Field("edgeInset", &MapController::edgeInset)
      .Op("ClearTarget", &MapController::ClearTarget)
      .Op("SetZoom", &MapController::SetZoom)
      .Op("ZoomIn", &MapController::ZoomIn)
      .Op("ZoomOut", &MapController::ZoomOut)
      .DumpState([](const MapController& map) { return map.DumpState(); });
}

void MapController::SetTarget(GameObject& object) { target = &object; }
void MapController::ClearTarget() { target.Reset(); }

// The limits are sorted first, so a minZoom above maxZoom still gives a valid range.
void MapController::SetZoom(float value) {
  const float lo = std::min(minZoom, maxZoom);
  const float hi = std::max(minZoom, maxZoom);
  // A zoom of 0 or below (or not a number) would make the span endless.
  if (!(value > 0)) value = lo;
  zoom = Clamp(value, lo, hi);
}

// Doubling goes through the clamp: with the default limits, zooming in from 3 gives 4, and again
// leaves 4.
void MapController::ZoomIn() { SetZoom(zoom * 2.0f); }
void MapController::ZoomOut() { SetZoom(zoom * 0.5f); }

Vec3 MapController::ViewCenter() const {
  const GameObject* t = target.Get();
  return t == nullptr ? center : t->position();
}

float MapController::ViewSpan() const {
  // The zoom field can be set without going through SetZoom, so a value of 0 or below is read as 1
  // here. With viewSize 80, zoom 2 spans 40 metres.
  const float z = zoom > 0 ? zoom : 1.0f;
  return viewSize / z;
}

float MapController::ViewHeading() const {
  const GameObject* t = target.Get();
  if (!rotateWithTarget || t == nullptr) return 0.0f;
  const Vec3 f = t->forward();
  if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0.0f;  // looking straight up or down
  // The x before z order makes +z heading 0 and +x heading 90.
  return std::atan2(f.x, f.z) / kDegToRad;
}

MapPoint MapController::ToMap(Vec3 world) const {
  const Vec3 c = ViewCenter();
  float dx = world.x - c.x;
  float dz = world.z - c.z;
  const float heading = ViewHeading() * kDegToRad;
  if (heading != 0.0f) {
    // Into the target's frame: its right to the map's right, its forward to the map's up.
    const float s = std::sin(heading);
    const float co = std::cos(heading);
    // For a target facing +x, s is 1 and co is 0, so a point 10 metres further along +x gets right
    // 0 and ahead 10. On an 80 metre span it lands at u 0.5, v 0.625, straight up from the centre.
    const float right = dx * co - dz * s;
    const float ahead = dx * s + dz * co;
    dx = right;
    dz = ahead;
  }
  const float span = ViewSpan();
  MapPoint p;
  p.u = 0.5f + dx / span;
  p.v = 0.5f + dz / span;
  p.inside = p.u >= 0 && p.u <= 1 && p.v >= 0 && p.v <= 1;
  return p;
}

std::vector<MapMarker*> MapController::ShownMarkers() const {
  std::vector<MapMarker*> shown;
  for (MapMarker* marker : world().FindObjectsOfType<MapMarker>()) {
    if (marker->Shown()) shown.push_back(marker);
  }
  return shown;
}

std::string MapController::DumpState() const {
  using Json = nlohmann::ordered_json;
  Json out;
  const GameObject* t = target.Get();
  out["target"] = t == nullptr ? Json(nullptr) : Json(t->contentId());
  const Vec3 c = ViewCenter();
  out["center"] = {c.x, c.z};
  out["span"] = ViewSpan();
  out["heading"] = ViewHeading();
  Json markers = Json::array();
  for (const MapMarker* marker : ShownMarkers()) {
    // Place does not look at edgeArrow, so a marker past the edge is listed here whether or not it
    // asks for an arrow.
    const MarkerPlace place = Place(*marker);
    markers.push_back({{"id", marker->gameObject().contentId()},
                       {"name", marker->gameObject().name()},
                       {"u", place.u},
                       {"v", place.v},
                       {"onEdge", place.onEdge},
                       {"angle", place.angle}});
  }
  out["markers"] = std::move(markers);
  // The replace handler substitutes invalid UTF-8 in names, where the default handler would throw.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

MarkerPlace MapController::Place(const MapMarker& marker) const {
  return PlaceOnMap(ToMap(marker.gameObject().position()), edgeInset);
}

MarkerPlace PlaceOnMap(MapPoint point, float inset) {
  MarkerPlace place;
  // A viewSize of 0 makes ToMap divide by zero; the infinite or NaN result stops here and yields
  // the default centre place.
  if (!std::isfinite(point.u) || !std::isfinite(point.v)) return place;
  const float du = point.u - 0.5f;
  const float dv = point.v - 0.5f;
  place.angle = du == 0 && dv == 0 ? 0.0f : std::atan2(dv, du) / kDegToRad;
  // Half the inner square's side; a marker beyond it in either axis is past the edge.
  const float half = 0.5f - Clamp(std::isfinite(inset) ? inset : 0.0f, 0.0f, 0.5f);
  const float reach = std::max(std::fabs(du), std::fabs(dv));
  // The small tolerance keeps rounding from turning a marker on the border into an arrow. It also
  // means reach is above zero at the division below, even with an inset of 0.5.
  if (reach <= half + 1e-6f) {
    place.u = point.u;
    place.v = point.v;
    return place;
  }
  // Scaling both offsets by one factor keeps the direction. With inset 0.1, half is 0.4; a point
  // at (1.3, 0.9) has offsets 0.8 and 0.4, so t is 0.5 and the arrow sits at (0.9, 0.7).
  const float t = half / reach;
  place.u = 0.5f + du * t;
  place.v = 0.5f + dv * t;
  place.onEdge = true;
  return place;
}

}  // namespace platform
