// The title picture of the loading screens: an evening over the town, the game's name in the
// sky. From the back: the sky and its stars and moon, far hills, a street of houses and
// trees with the police station among them, the pavement with its lamps, the road with the
// patrol car (PaintTown, also the menus' backdrop). The lower quarter is road, dark and quiet, so the loading line and bar read on
// it; the picture is laid out in fractions of its height, so a wider screen shows more
// houses, not bigger ones.
#include <algorithm>
#include <cmath>

#include "desktop/Pictures.h"

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace desktop {

namespace {

constexpr Color kWalls[] = {{0.72f, 0.42f, 0.34f, 1}, {0.8f, 0.7f, 0.52f, 1}, {0.5f, 0.56f, 0.66f, 1},
                            {0.84f, 0.8f, 0.72f, 1},  {0.58f, 0.47f, 0.6f, 1}};
constexpr Color kRoofs[] = {{0.42f, 0.18f, 0.16f, 1}, {0.28f, 0.28f, 0.36f, 1}, {0.36f, 0.24f, 0.2f, 1}};

void PaintStation(Rect walls, const Brush& brush) {
  const float w = walls.width, h = walls.height;
  const Color stone{0.8f, 0.82f, 0.86f, 1}, blue{0.12f, 0.26f, 0.62f, 1}, glass{1, 0.9f, 0.6f, 1};
  // The flag on its pole beside the station.
  brush.Box({walls.xMax() + w * 0.04f, walls.y, w * 0.015f, h * 1.45f}, {0.6f, 0.6f, 0.64f, 1});
  brush.Box({walls.xMax() + w * 0.055f, walls.y + h * 1.2f, w * 0.12f, h * 0.22f}, blue);
  brush.Box(walls, stone);
  brush.Box({walls.x - w * 0.03f, walls.yMax(), w * 1.06f, h * 0.08f}, {0.55f, 0.57f, 0.62f, 1});
  const Rect sign{walls.x + w * 0.12f, walls.yMax() - h * 0.3f, w * 0.76f, h * 0.22f};
  brush.Box(sign, blue);
  brush.Label("POLICE", sign.center(), brush.FitSize("POLICE", sign.width * 0.85f, sign.height * 0.8f), {1, 1, 1, 1});
  // The blue lamp over the door, and its glow.
  const Vec2 lamp{walls.center().x, walls.yMax() + h * 0.2f};
  brush.Disc(lamp, h * 0.26f, {0.3f, 0.6f, 1, 0.18f});
  brush.Box({lamp.x - w * 0.012f, walls.yMax() + h * 0.08f, w * 0.024f, h * 0.06f}, {0.3f, 0.3f, 0.34f, 1});
  brush.RoundBox({lamp.x - w * 0.04f, lamp.y - h * 0.06f, w * 0.08f, h * 0.13f}, w * 0.02f, {0.45f, 0.72f, 1, 1});
  for (int i = 0; i < 4; ++i) {
    if (i == 1 || i == 2) continue;
    const float x = walls.x + w * (0.08f + 0.22f * static_cast<float>(i));
    brush.Box({x, walls.y + h * 0.4f, w * 0.14f, h * 0.18f}, glass);
    brush.Box({x, walls.y + h * 0.08f, w * 0.14f, h * 0.18f}, {0.3f, 0.34f, 0.45f, 1});
  }
  brush.Box({walls.center().x - w * 0.14f, walls.y, w * 0.28f, h * 0.52f}, {0.2f, 0.24f, 0.34f, 1});
  brush.Box({walls.center().x - w * 0.12f, walls.y, w * 0.11f, h * 0.48f}, glass);
  brush.Box({walls.center().x + w * 0.01f, walls.y, w * 0.11f, h * 0.48f}, glass);
  brush.Box({walls.center().x - w * 0.2f, walls.y - h * 0.04f, w * 0.4f, h * 0.05f}, {0.6f, 0.6f, 0.64f, 1});
}

void PaintStreetLamp(Vec2 foot, float height, const Brush& brush) {
  brush.Disc({foot.x, foot.y + height}, height * 0.22f, {1, 0.85f, 0.5f, 0.16f});
  brush.Box({foot.x - height * 0.02f, foot.y, height * 0.04f, height}, {0.15f, 0.15f, 0.18f, 1});
  brush.Disc({foot.x, foot.y + height}, height * 0.06f, {1, 0.9f, 0.6f, 1});
}

}  // namespace

void PaintTown(Rect r, const Brush& brush) {
  const float W = r.width, H = r.height;
  const float ground = r.y + H * 0.3f;         // where the houses stand
  const float kerb = ground - H * 0.035f;      // the road's edge
  // The sky: dusk at the horizon, night overhead; the name stands in the dark part.
  const float dusk = ground + H * 0.22f;
  brush.Gradient({r.x, ground, W, dusk - ground}, {0.86f, 0.5f, 0.42f, 1}, {0.3f, 0.24f, 0.44f, 1});
  brush.Gradient({r.x, dusk, W, r.yMax() - dusk}, {0.3f, 0.24f, 0.44f, 1}, {0.04f, 0.06f, 0.17f, 1});
  const unsigned stars = static_cast<unsigned>(std::clamp(W / H * 40.0f, 20.0f, 120.0f));
  for (unsigned i = 0; i < stars; ++i) {
    const float size = H * (0.0015f + 0.003f * Scatter(i * 3 + 3));
    brush.Disc({r.x + Scatter(i * 3 + 1) * W, r.y + H * (0.62f + 0.38f * Scatter(i * 3 + 2))}, size,
               {1, 1, 0.95f, 0.5f + 0.4f * Scatter(i * 5 + 7)});
  }
  const Vec2 moon{r.x + W * 0.86f, r.y + H * 0.84f};
  brush.Disc(moon, H * 0.09f, {1, 0.95f, 0.8f, 0.08f});
  brush.Disc(moon, H * 0.055f, {0.98f, 0.95f, 0.84f, 1});
  brush.Disc({moon.x + H * 0.015f, moon.y + H * 0.012f}, H * 0.012f, {0.88f, 0.85f, 0.75f, 1});
  brush.Disc({moon.x - H * 0.018f, moon.y - H * 0.016f}, H * 0.008f, {0.88f, 0.85f, 0.75f, 1});
  // Far hills, sunk behind the street.
  for (int i = 0; i < 5; ++i) {
    const float at = r.x + W * (static_cast<float>(i) / 4.0f);
    brush.Ellipse({at, ground}, W * 0.18f, H * (0.1f + 0.06f * Scatter(static_cast<unsigned>(i) + 40)),
                  {0.24f, 0.2f, 0.36f, 1});
  }

  // The street: houses and trees from left to right, the station a little right of the middle.
  const float stationW = H * 0.44f, stationH = H * 0.19f;
  const float stationX = r.x + W * 0.58f - stationW * 0.5f;
  float x = r.x - H * 0.04f;
  unsigned n = 0;
  bool stationDone = false;
  while (x < r.xMax()) {
    if (!stationDone && x + H * 0.12f > stationX) {
      PaintTree({stationX - H * 0.035f, ground}, H * 0.13f, brush);
      PaintStation({stationX, ground, stationW, stationH}, brush);
      x = stationX + stationW + H * 0.14f;
      PaintTree({x - H * 0.05f, ground}, H * 0.15f, brush);
      stationDone = true;
      continue;
    }
    const float w = H * (0.11f + 0.05f * Scatter(n * 11 + 5));
    const float h = H * (0.1f + 0.06f * Scatter(n * 11 + 6));
    PaintHouse({x, ground, w, h}, kWalls[n % 5], kRoofs[(n * 2 + 1) % 3], n, brush);
    x += w + H * 0.025f;
    if (Scatter(n * 11 + 8) < 0.55f) {
      PaintTree({x + H * 0.03f, ground}, H * (0.12f + 0.05f * Scatter(n * 11 + 9)), brush);
      x += H * 0.075f;
    }
    ++n;
  }

  // Pavement, kerb, lamps, the road and its middle line.
  brush.Box({r.x, kerb, W, ground - kerb}, {0.42f, 0.42f, 0.47f, 1});
  brush.Box({r.x, kerb - H * 0.006f, W, H * 0.006f}, {0.68f, 0.68f, 0.7f, 1});
  for (float at = r.x + H * 0.2f; at < r.xMax(); at += H * 0.55f) PaintStreetLamp({at, kerb + H * 0.01f}, H * 0.14f, brush);
  brush.Box({r.x, r.y, W, kerb - H * 0.006f - r.y}, {0.12f, 0.12f, 0.15f, 1});
  for (float at = r.x + H * 0.02f; at < r.xMax(); at += H * 0.16f) {
    brush.Box({at, r.y + H * 0.035f, H * 0.08f, H * 0.012f}, {0.82f, 0.78f, 0.55f, 0.8f});
  }
  PaintPatrolCar({r.x + W * 0.025f, r.y + H * 0.06f, H * 0.22f, H * 0.11f}, brush);
}

void PaintTownTitle(Rect r, const Brush& brush) {
  PaintTown(r, brush);
  const float W = r.width, H = r.height;
  // The name, with the badge over it.
  const float size = brush.FitSize("Badge & Home", W * 0.8f, H * 0.13f);
  const Vec2 title{r.center().x, r.y + H * 0.66f};
  PaintBadge({title.x, title.y + size * 1.15f}, size * 0.5f, brush);
  brush.Label("Badge & Home", {title.x + size * 0.04f, title.y - size * 0.07f}, size, {0, 0, 0, 0.5f});
  brush.OutlinedLabel("Badge & Home", title, size, {1, 0.86f, 0.32f, 1}, {0.08f, 0.05f, 0.12f, 1}, size * 0.045f);
}

}  // namespace desktop
