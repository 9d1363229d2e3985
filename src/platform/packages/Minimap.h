// The minimap's map controller: a top-down map of a square of the world centred on the
// tracked object (`target`), `viewSize` metres across, turned with the target's heading
// when `rotateWithTarget`. Markers are separate components on the objects they mark; each
// can be switched off. A drawing front end asks the controller where a world point falls on
// the map (0..1 in both axes, 0.5/0.5 at the target), which markers to draw, and where
// each is drawn: at its place on the map, or, for a marker past the map's edge that asks for
// it, as an arrow on the edge pointing the way to it (PlaceOnMap).
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"

namespace platform {

// A point on the map: its place and whether it lies within the map's square.
struct MapPoint {
  float u = 0.5f;  // 0 at the left edge, 1 at the right
  float v = 0.5f;  // 0 at the bottom edge, 1 at the top
  bool inside = true;
};

// Where a marker is drawn on the map.
struct MarkerPlace {
  float u = 0.5f;
  float v = 0.5f;
  // Past the edge: drawn on the edge as an arrow (u, v is where the arrow sits).
  bool onEdge = false;
  // The way from the map's centre to the marker, in degrees counter-clockwise from the
  // map's right (0: right, 90: up, 180 or -180: left, -90: down); 0 at the centre.
  float angle = 0;
};

// Where a marker at `point` (a MapController::ToMap answer) is drawn on a map that keeps
// `inset` (0 to 0.5 of the map's side) clear on every side for the marker's icon: at `point`
// while it lies within the inner square (its border included), else on that square's border
// where the line from the map's centre to `point` crosses it, so the arrow points along the
// true way (a marker off a corner sits in that corner). A point that is not a number sits at
// the centre, not on the edge.
MarkerPlace PlaceOnMap(MapPoint point, float inset);

// A thing shown on the minimap: an icon at its object's position while `visible` and the
// component is enabled on an active object (and, with `followEffect`, while its object's
// world marker shows).
class MapMarker final : public Component {
  GAME_COMPONENT(MapMarker)
  bool visible = true;
  Color color;
  // What the front end draws: "dot", "arrow", "flag" or "goal" (a ringed pin: where to go).
  std::string icon = "dot";
  // Shown only while a particle effect on its object or below it plays on an active object:
  // the map marker of a world marker comes and goes with it.
  bool followEffect = false;
  // Past the map's edge, drawn as an arrow on the edge pointing to it (else not drawn).
  bool edgeArrow = false;

  // Shown on the map: visible, enabled, on an active object (and its world marker showing,
  // with `followEffect`).
  bool Shown() const;
  void Show();
  void Hide();
};

class MapController final : public Component {
  GAME_COMPONENT(MapController)
  // The object the map follows (optional: without one the map stays on `center`).
  Ref<GameObject> target;
  // Metres of the world the map shows across, at zoom 1.
  float viewSize = 80.0f;
  // Map zoom: 2 shows half as much ground, twice as large. Clamped to [minZoom, maxZoom].
  float zoom = 1.0f;
  float minZoom = 0.25f;
  float maxZoom = 4.0f;
  // Turn the map so that the target's heading points up.
  bool rotateWithTarget = false;
  // Where the map is centred when there is no target (x and z of the world).
  Vec3 center;
  // The whole town's extent on the ground (x and z), for a front end that draws the
  // full map or clamps the view.
  Vec3 worldMin{-500, 0, -500};
  Vec3 worldMax{500, 0, 500};
  // The margin (a fraction of the map's side) kept clear on every side for markers' icons:
  // a marker further out is drawn as an arrow on the margin's inner border.
  float edgeInset = 0.1f;

  // Follows `object` from now on.
  void SetTarget(GameObject& object);
  void ClearTarget();
  // Sets the zoom within [minZoom, maxZoom].
  void SetZoom(float value);
  void ZoomIn();
  void ZoomOut();

  // The world point the map is centred on: the target's position, else `center`.
  Vec3 ViewCenter() const;
  // Metres across at the current zoom.
  float ViewSpan() const;
  // The map's turn in degrees about the vertical axis (the target's heading, or 0).
  float ViewHeading() const;
  // Where `world` falls on the map.
  MapPoint ToMap(Vec3 world) const;
  // The markers of this world that are shown, in creation order.
  std::vector<MapMarker*> ShownMarkers() const;
  // Where `marker` is drawn, keeping `edgeInset` clear on every side (PlaceOnMap).
  MarkerPlace Place(const MapMarker& marker) const;
  // What the scene dump lists of the map: its tracked object's content id, centre (x, z),
  // span and heading, and each shown marker's object with where it is drawn.
  std::string DumpState() const;
};

}  // namespace platform
