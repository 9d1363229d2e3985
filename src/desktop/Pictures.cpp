/*
 * Draws the game's interface pictures as simple shapes through a Brush, scaled to the rectangle
 * they are given. PaintPicture is the way in: it leaves out empty rectangles, sends the kinds it
 * knows to their painters, and offers the others to PaintInvestigationPicture first and to
 * PaintIcon when that returns false. Painters work from back to front, so the order of the brush
 * calls is the layering and moving one changes what is covered. y grows upwards, and varied detail
 * such as stars and lit windows comes from Scatter, which depends on its seed alone, so a picture
 * repeats exactly when it is painted again.
 */
#include "desktop/Pictures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/WrapAround.h"

using platform::Color;
using platform::PictureKind;
using platform::Rect;
using platform::Vec2;

namespace desktop {

namespace {

constexpr Color kGold{0.98f, 0.78f, 0.16f, 1};
constexpr Color kGoldDark{0.62f, 0.40f, 0.04f, 1};
constexpr Color kGoldDeep{0.82f, 0.58f, 0.08f, 1};
constexpr Color kGoldLight{1.0f, 0.92f, 0.52f, 1};
constexpr Color kInk{0.05f, 0.05f, 0.1f, 1};
constexpr Color kWhite{1, 1, 1, 1};

Color Tinted(Color c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }
Color Faded(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// The largest square that fits, centred: a 200 by 100 rectangle gives a side of 100 starting 50 in
// from the left.
Rect Square(Rect r) {
  const float s = std::min(r.width, r.height);
  return {r.center().x - s * 0.5f, r.center().y - s * 0.5f, s, s};
}

void PaintCoin(Rect r, const Brush& brush) {
  const Rect q = Square(r);
  const float s = q.width;
  const Vec2 c = q.center();
  brush.Disc({c.x, c.y - s * 0.04f}, s * 0.48f, {0, 0, 0, 0.3f});
  brush.Disc(c, s * 0.48f, kGoldDark);
  brush.Disc(c, s * 0.42f, kGold);
  brush.Ring(c, s * 0.32f, s * 0.36f, kGoldDeep);
  brush.Star({c.x + s * 0.02f, c.y - s * 0.02f}, s * 0.24f, s * 0.1f, 5, 0, kGoldDark);
  brush.Star(c, s * 0.24f, s * 0.1f, 5, 0, kGoldLight);
  brush.Arc(c, s * 0.37f, s * 0.41f, platform::kPi * 0.55f, platform::kPi * 0.9f, Faded(kWhite, 0.6f));
}

// Used by PaintTile and PictureCornerRadius alike, so the radius reported is the one painted.
float TileRadius(Rect r) { return std::min(r.width, r.height) * 0.12f; }

// A tile's face: the sprite's colour, rounded, lit along the top.
void PaintTile(Rect r, Color base, const Brush& brush) {
  const float radius = TileRadius(r);
  brush.Plain().RoundBox(r, radius, base);
  const float edge = std::max(2.0f, r.height * 0.06f);
  brush.RoundBox({r.x + radius * 0.5f, r.yMax() - edge * 1.6f, r.width - radius, edge}, edge * 0.5f, Faded(kWhite, 0.18f));
}

void PaintPadlock(Rect r, Color base, const Brush& brush) {
  // A locked tile is solid even when greyed: the menu's backdrop does not show through it.
  PaintTile(r, {base.r, base.g, base.b, brush.look().alpha}, brush);
  // The lock keeps its own colours on a greyed tile: it is what says "locked".
  const Brush lock = brush.Unshaded();
  // The unit for all parts of the lock, limited by both sides: a 100 by 100 tile gives 58, and so
  // a body about 45 wide and 32 high.
  const float l = std::min(r.height * 0.58f, r.width * 0.6f);
  const float bodyW = l * 0.78f, bodyH = l * 0.55f;
  const Rect body{r.center().x - bodyW * 0.5f, r.y + r.height * 0.38f, bodyW, bodyH};
  // Centre of the shackle's half ring. In units of l, the legs start 0.02 below the body's top and
  // are 0.14 high, so they end exactly at this height, and their feet are covered by the body
  // painted later.
  const Vec2 hinge{body.center().x, body.yMax() + l * 0.12f};
  const Color edge{0.12f, 0.13f, 0.16f, 1}, steel{0.72f, 0.75f, 0.8f, 1}, shine{0.95f, 0.96f, 1, 1};
  // The shackle: a half ring on two legs going into the body, outlined dark.
  lock.Arc(hinge, l * 0.17f, l * 0.33f, 0, platform::kPi, edge);
  lock.Box({hinge.x - l * 0.33f, body.yMax() - l * 0.02f, l * 0.16f, l * 0.14f}, edge);
  lock.Box({hinge.x + l * 0.17f, body.yMax() - l * 0.02f, l * 0.16f, l * 0.14f}, edge);
  // The same shapes again in steel, 0.03 of l narrower on each side than the dark ones, which
  // leaves an outline.
  lock.Arc(hinge, l * 0.2f, l * 0.3f, 0, platform::kPi, steel);
  lock.Box({hinge.x - l * 0.3f, body.yMax() - l * 0.02f, l * 0.1f, l * 0.14f}, steel);
  lock.Box({hinge.x + l * 0.2f, body.yMax() - l * 0.02f, l * 0.1f, l * 0.14f}, steel);
  lock.Arc(hinge, l * 0.24f, l * 0.265f, platform::kPi * 0.45f, platform::kPi * 0.85f, shine);
  lock.RoundBox({body.x, body.y - l * 0.03f, body.width, body.height}, l * 0.1f, {0, 0, 0, 0.35f});
  lock.RoundBox(body, l * 0.1f, kGoldDeep);
  lock.RoundBox({body.x + l * 0.04f, body.y + l * 0.04f, body.width - l * 0.08f, body.height - l * 0.08f}, l * 0.07f, kGold);
  const Vec2 hole{body.center().x, body.center().y + l * 0.06f};
  lock.Disc(hole, l * 0.075f, kInk);
  lock.Convex({{hole.x - l * 0.035f, hole.y}, {hole.x + l * 0.035f, hole.y}, {hole.x + l * 0.05f, body.y + l * 0.1f},
               {hole.x - l * 0.05f, body.y + l * 0.1f}},
              kInk);
}

void PaintHandcuffs(Rect r, Color base, const Brush& brush) {
  PaintTile(r, base, brush);
  // Two steel cuffs side by side joined by a short chain, outlined dark so they read on any
  // tile; each has its lock box on the outer side.
  const Brush steel = brush.Unshaded();
  const float l = std::min(r.height * 0.58f, r.width * 0.6f);
  const platform::Vec2 centre{r.center().x, r.y + r.height * 0.64f};
  const Color edge{0.12f, 0.13f, 0.16f, 1}, metal{0.78f, 0.8f, 0.85f, 1}, shine{0.97f, 0.98f, 1, 1};
  // The cuff centres are 0.6 of l apart and each cuff reaches 0.24 from its centre, which leaves
  // 0.12 between them for the chain.
  const float spread = l * 0.3f, outer = l * 0.24f, inner = l * 0.15f;
  for (float side : {-1.0f, 1.0f}) {
    const platform::Vec2 c{centre.x + side * spread, centre.y};
    steel.Ring(c, inner - l * 0.02f, outer + l * 0.02f, edge);
    steel.Ring(c, inner, outer, metal);
    steel.Arc(c, inner + l * 0.03f, inner + l * 0.055f, platform::kPi * 0.55f, platform::kPi * 0.95f, shine);
    // x is the left edge, so the left cuff's box is moved out by its own width; both boxes then
    // touch their ring from outside.
    const Rect lock{c.x + side * outer - (side > 0 ? 0.0f : l * 0.12f), c.y - l * 0.08f, l * 0.12f, l * 0.16f};
    steel.RoundBox({lock.x - l * 0.015f, lock.y - l * 0.015f, lock.width + l * 0.03f, lock.height + l * 0.03f},
                   l * 0.03f, edge);
    steel.RoundBox(lock, l * 0.025f, metal);
  }
  // The chain: three small links across the gap.
  const float gap = 2 * (spread - outer);
  for (int i = 0; i < 3; ++i) {
    // Links sit at 1/6, 1/2 and 5/6 of the gap, 0.04 of l apart with a radius of 0.06, so they
    // overlap each other and the cuffs.
    const platform::Vec2 link{centre.x - gap * 0.5f + gap * (static_cast<float>(i) + 0.5f) / 3.0f, centre.y};
    steel.Ring(link, l * 0.025f, l * 0.06f, edge);
    steel.Ring(link, l * 0.035f, l * 0.05f, metal);
  }
}

void PaintLevelTile(Rect r, Color base, const Brush& brush) {
  PaintTile(r, base, brush);
  // A house in the top left corner and a tree in the top right, in a shade that stands out
  // from the face; the middle of the top is the current-level marker's, the bottom the label's.
  const float luma = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
  const Color ink = luma > 0.55f ? Color{0.08f, 0.1f, 0.16f, 0.8f} : Color{1, 1, 1, 0.8f};
  const float l = std::min(r.width * 0.17f, r.height * 0.24f);
  // The offset of 1.15 is the wall height 0.7 plus the roof height 0.45, so the roof's tip lies a
  // tenth of the tile's height below its top.
  const Rect walls{r.x + r.width * 0.075f, r.yMax() - r.height * 0.1f - l * 1.15f, l, l * 0.7f};
  brush.Box(walls, ink);
  brush.Triangle({walls.x - l * 0.12f, walls.yMax()}, {walls.xMax() + l * 0.12f, walls.yMax()},
                 {walls.center().x, walls.yMax() + l * 0.45f}, ink);
  brush.Plain().Box({walls.center().x - l * 0.12f, walls.y, l * 0.24f, l * 0.38f}, Tinted(base, 0.75f));
  // Half a unit further in than the margin, so the tree mirrors the house; its crown tops out at
  // 1.16 units against the house's 1.15.
  const Vec2 foot{r.xMax() - r.width * 0.075f - l * 0.5f, walls.y};
  brush.Box({foot.x - l * 0.07f, foot.y, l * 0.14f, l * 0.5f}, ink);
  brush.Disc({foot.x, foot.y + l * 0.78f}, l * 0.38f, ink);
}

// A poster: a dark frame round its picture, its name and line of text over the picture.
void PaintFrame(Rect r, const Brush& brush) {
  const float b = std::max(3.0f, std::min(r.width, r.height) * 0.03f);
  brush.Box({r.x, r.y, r.width, b}, kInk);
  brush.Box({r.x, r.yMax() - b, r.width, b}, kInk);
  brush.Box({r.x, r.y, b, r.height}, kInk);
  brush.Box({r.xMax() - b, r.y, b, r.height}, kInk);
  brush.Box({r.x + b, r.yMax() - b * 2, r.width - 2 * b, b}, Faded(kWhite, 0.25f));
}

void PaintPosterText(Rect r, float atX, float width, const char* line, const Brush& brush) {
  const float h = r.height;
  const float big = brush.FitSize(line, width, h * 0.17f);
  brush.OutlinedLabel(line, {atX, r.y + h * 0.56f}, big, kWhite, kInk, std::max(1.5f, big * 0.06f));
  const float small = brush.FitSize("Badge & Home", width, h * 0.11f);
  brush.OutlinedLabel("Badge & Home", {atX, r.y + h * 0.36f}, small, kGoldLight, kInk, std::max(1.0f, small * 0.06f));
}

void PaintPosterBadge(Rect r, const Brush& brush) {
  const Vec2 centre{r.x + r.width * 0.25f, r.center().y};
  brush.Box(r, {0.1f, 0.2f, 0.5f, 1});
  // Rays from behind the badge.
  constexpr int kRays = 18;
  // The poster's diagonal, so a ray from the off-centre badge reaches even the farthest corner.
  const float reach = std::hypot(r.width, r.height);
  // Steps of two out of 18 draw nine 20-degree rays with equal gaps between them.
  for (int i = 0; i < kRays; i += 2) {
    const float a0 = 2 * platform::kPi * static_cast<float>(i) / kRays, a1 = 2 * platform::kPi * static_cast<float>(i + 1) / kRays;
    brush.Triangle(centre, {centre.x + std::cos(a0) * reach, centre.y + std::sin(a0) * reach},
                   {centre.x + std::cos(a1) * reach, centre.y + std::sin(a1) * reach}, {0.16f, 0.3f, 0.66f, 1});
  }
  PaintBadge(centre, std::min(r.height * 0.38f, r.width * 0.2f), brush);
  PaintPosterText(r, r.x + r.width * 0.73f, r.width * 0.44f, "On duty", brush);
  PaintFrame(r, brush);
}

void PaintPosterHome(Rect r, const Brush& brush) {
  const float ground = r.y + r.height * 0.18f;
  brush.Gradient({r.x, ground, r.width, r.yMax() - ground}, {0.88f, 0.48f, 0.36f, 1}, {0.2f, 0.16f, 0.4f, 1});
  brush.Box({r.x, r.y, r.width, ground - r.y}, {0.18f, 0.32f, 0.2f, 1});
  brush.Disc({r.x + r.width * 0.12f, r.y + r.height * 0.78f}, r.height * 0.08f, {1, 0.95f, 0.8f, 1});
  const float w = r.width * 0.34f, h = r.height * 0.36f;
  PaintHouse({r.x + r.width * 0.1f, ground, w, h}, {0.9f, 0.82f, 0.66f, 1}, {0.55f, 0.2f, 0.16f, 1}, 3, brush);
  PaintTree({r.x + r.width * 0.5f, ground}, r.height * 0.5f, brush);
  // A heart over the roof: the family waits at home.
  const float k = r.height * 0.07f;
  // PaintHouse puts its roof tip at 1.55 wall heights, over the middle of the walls at 0.1 + 0.17
  // = 0.27 of the width. The heart's centre is 0.12 above that and its point hangs 1.4 * 0.07 =
  // 0.098 down, so it clears the roof by about 0.02 of the poster's height.
  const Vec2 heart{r.x + r.width * 0.27f, ground + h * 1.55f + r.height * 0.12f};
  const Color red{0.92f, 0.2f, 0.3f, 1};
  brush.Disc({heart.x - k * 0.55f, heart.y}, k * 0.62f, red);
  brush.Disc({heart.x + k * 0.55f, heart.y}, k * 0.62f, red);
  brush.Triangle({heart.x - k * 1.15f, heart.y - k * 0.15f}, {heart.x + k * 1.15f, heart.y - k * 0.15f},
                 {heart.x, heart.y - k * 1.4f}, red);
  brush.Box({r.x + r.width * 0.56f, r.y + r.height * 0.24f, r.width * 0.4f, r.height * 0.48f}, {0.05f, 0.05f, 0.12f, 0.55f});
  PaintPosterText(r, r.x + r.width * 0.76f, r.width * 0.36f, "Home", brush);
  PaintFrame(r, brush);
}

void PaintPosterPatrol(Rect r, const Brush& brush) {
  brush.Gradient(r, {0.1f, 0.12f, 0.28f, 1}, {0.03f, 0.04f, 0.12f, 1});
  for (unsigned i = 0; i < 24; ++i) {
    // Two seeds a star, 1 and 2, then 3 and 4, so no seed is used twice; the heights stay in the
    // upper 45% of the poster.
    brush.Disc({r.x + Scatter(i * 2 + 1) * r.width, r.y + r.height * (0.55f + 0.45f * Scatter(i * 2 + 2))},
               std::max(1.0f, r.height * 0.008f), Faded(kWhite, 0.7f));
  }
  const float road = r.y + r.height * 0.3f;
  brush.Box({r.x, r.y, r.width, road - r.y}, {0.16f, 0.16f, 0.2f, 1});
  for (int i = 0; i < 5; ++i) {
    brush.Box({r.x + r.width * (0.04f + 0.22f * static_cast<float>(i)), r.y + r.height * 0.12f, r.width * 0.1f,
               r.height * 0.025f},
              {0.9f, 0.85f, 0.55f, 0.9f});
  }
  // PaintPatrolCar rests its wheels on the rectangle's bottom, so placing that 0.08 of the height
  // below the road's upper edge stands the car on the road.
  const Rect car{r.x + r.width * 0.09f, road - r.height * 0.08f, r.width * 0.44f, r.height * 0.3f};
  // Speed lines behind the car, the glow of the lights over it.
  for (int i = 0; i < 3; ++i) {
    brush.Box({r.x + r.width * 0.01f, car.y + car.height * (0.3f + 0.2f * static_cast<float>(i)), r.width * 0.06f,
               r.height * 0.015f},
              Faded(kWhite, 0.5f));
  }
  brush.Disc({car.x + car.width * 0.42f, car.yMax() + car.height * 0.1f}, car.height * 0.5f, {0.95f, 0.15f, 0.2f, 0.18f});
  brush.Disc({car.x + car.width * 0.58f, car.yMax() + car.height * 0.1f}, car.height * 0.5f, {0.2f, 0.45f, 1, 0.18f});
  PaintPatrolCar(car, brush);
  PaintPosterText(r, r.x + r.width * 0.76f, r.width * 0.38f, "On patrol", brush);
  PaintFrame(r, brush);
}

}  // namespace

// A PCG-style integer hash: its products wrap by design.
GAME_WRAPS_AROUND float Scatter(unsigned seed) {
  // Maps a seed to 0..1 with 1 excluded. The top four bits choose the shift in the next step, 4 to
  // 19, and the last line keeps 24 bits, which a float holds exactly.
  unsigned x = seed * 747796405u + 2891336453u;
  x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  x = (x >> 22u) ^ x;
  return static_cast<float>(x & 0xffffffu) / static_cast<float>(0x1000000);
}

void PaintHouse(Rect walls, Color wall, Color roof, unsigned seed, const Brush& brush) {
  const float w = walls.width, h = walls.height;
  // About half the seeds get a chimney. It goes first, so the roof painted over it hides its foot
  // on the slope.
  if (Scatter(seed * 7 + 1) < 0.5f) brush.Box({walls.xMax() - w * 0.3f, walls.yMax(), w * 0.12f, h * 0.45f}, Tinted(roof, 0.8f));
  brush.Box(walls, wall);
  brush.Triangle({walls.x - w * 0.08f, walls.yMax()}, {walls.xMax() + w * 0.08f, walls.yMax()},
                 {walls.center().x, walls.yMax() + h * 0.55f}, roof);
  brush.Box({walls.x, walls.yMax() - h * 0.04f, w, h * 0.04f}, {0, 0, 0, 0.2f});
  const Color lit{1, 0.86f, 0.45f, 1}, dark{0.2f, 0.22f, 0.32f, 1};
  const float ww = w * 0.2f, wh = h * 0.2f;
  brush.Box({walls.center().x - w * 0.09f, walls.y, w * 0.18f, h * 0.38f}, {0.35f, 0.2f, 0.12f, 1});
  const float rows[2] = {0.5f, 0.12f};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      if (row == 1) continue;  // the door's floor shows it alone
      // Both windows keep 12% of the width from their wall: at a width of 100 they cover 12 to 32
      // and 68 to 88, clear of the door at 41 to 59.
      const float x = col == 0 ? walls.x + w * 0.12f : walls.xMax() - w * 0.12f - ww;
      const bool on = Scatter(seed * 13 + static_cast<unsigned>(row * 2 + col)) < 0.7f;
      brush.Box({x, walls.y + h * rows[row], ww, wh}, on ? lit : dark);
      brush.Box({x + ww * 0.45f, walls.y + h * rows[row], ww * 0.1f, wh}, Tinted(wall, 0.7f));
    }
  }
}

// foot is the ground point under the trunk. Each crown disc is higher and lighter than the one
// before, as if lit from above, and the last ends at 0.96 of the height.
void PaintTree(Vec2 foot, float height, const Brush& brush) {
  brush.Box({foot.x - height * 0.05f, foot.y, height * 0.1f, height * 0.45f}, {0.35f, 0.22f, 0.12f, 1});
  brush.Disc({foot.x, foot.y + height * 0.58f}, height * 0.28f, {0.14f, 0.36f, 0.2f, 1});
  brush.Disc({foot.x - height * 0.12f, foot.y + height * 0.7f}, height * 0.2f, {0.2f, 0.46f, 0.26f, 1});
  brush.Disc({foot.x + height * 0.1f, foot.y + height * 0.78f}, height * 0.18f, {0.26f, 0.54f, 0.3f, 1});
}

void PaintPatrolCar(Rect r, const Brush& brush) {
  const float w = r.width, h = r.height;
  // The wheel radius. The body starts at 0.8 of it, just below the axle, so the wheels painted
  // last cut into its lower edge.
  const float wheel = h * 0.2f;
  const Rect body{r.x, r.y + wheel * 0.8f, w, h * 0.38f};
  const Color white{0.94f, 0.95f, 0.97f, 1}, blue{0.12f, 0.26f, 0.62f, 1}, glass{0.45f, 0.6f, 0.78f, 1};
  // The cabin, then the body over its lower edge.
  brush.Convex({{r.x + w * 0.2f, body.yMax() - 1}, {r.x + w * 0.78f, body.yMax() - 1}, {r.x + w * 0.66f, r.y + h * 0.84f},
                {r.x + w * 0.34f, r.y + h * 0.84f}},
               white);
  brush.Convex({{r.x + w * 0.26f, body.yMax()}, {r.x + w * 0.48f, body.yMax()}, {r.x + w * 0.48f, r.y + h * 0.79f},
                {r.x + w * 0.36f, r.y + h * 0.79f}},
               glass);
  brush.Convex({{r.x + w * 0.52f, body.yMax()}, {r.x + w * 0.72f, body.yMax()}, {r.x + w * 0.63f, r.y + h * 0.79f},
                {r.x + w * 0.52f, r.y + h * 0.79f}},
               glass);
  // Covers the cabin's lower edge, which reaches one unit into the body so that no gap shows.
  brush.RoundBox(body, h * 0.1f, white);
  brush.Box({body.x, body.y + body.height * 0.3f, body.width, body.height * 0.28f}, blue);
  // The light bar: red and blue.
  brush.RoundBox({r.x + w * 0.38f, r.y + h * 0.84f, w * 0.12f, h * 0.12f}, h * 0.04f, {0.95f, 0.15f, 0.2f, 1});
  brush.RoundBox({r.x + w * 0.5f, r.y + h * 0.84f, w * 0.12f, h * 0.12f}, h * 0.04f, {0.2f, 0.45f, 1, 1});
  // The yellow lamp at the right end and the red one at the left make the car face right, so a
  // caller's speed lines belong on the left.
  brush.Box({body.xMax() - w * 0.04f, body.y + body.height * 0.62f, w * 0.04f, body.height * 0.18f}, {1, 0.95f, 0.6f, 1});
  brush.Box({body.x, body.y + body.height * 0.62f, w * 0.03f, body.height * 0.18f}, {0.9f, 0.15f, 0.15f, 1});
  for (float at : {0.2f, 0.8f}) {
    const Vec2 c{r.x + w * at, r.y + wheel};
    brush.Disc(c, wheel, {0.08f, 0.08f, 0.1f, 1});
    brush.Disc(c, wheel * 0.5f, {0.7f, 0.72f, 0.76f, 1});
  }
}

void PaintBadge(Vec2 centre, float radius, const Brush& brush) {
  brush.Star({centre.x, centre.y - radius * 0.05f}, radius, radius * 0.58f, 6, 0, {0, 0, 0, 0.35f});
  brush.Star(centre, radius, radius * 0.58f, 6, 0, kGoldDark);
  brush.Star(centre, radius * 0.9f, radius * 0.5f, 6, 0, kGold);
  for (int i = 0; i < 6; ++i) {
    // Starts at 90 degrees and goes on in steps of 60, to put a ball on each point of the star;
    // with them the badge reaches 1.1 times its radius.
    const float a = platform::kPi * 0.5f + platform::kPi * static_cast<float>(i) / 3.0f;
    brush.Disc({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius}, radius * 0.1f, kGoldDark);
  }
  brush.Disc(centre, radius * 0.42f, kGoldDark);
  brush.Disc(centre, radius * 0.36f, {0.12f, 0.26f, 0.62f, 1});
  brush.Star(centre, radius * 0.22f, radius * 0.09f, 5, 0, kGoldLight);
}

// Gives the corner rounding that goes with what is painted: for a 200 by 100 rectangle a tile
// gives 12 and a coin 50, half the shorter side. Kinds not named here give 0, which means square
// corners.
float PictureCornerRadius(PictureKind kind, Rect r) {
  switch (kind) {
    case PictureKind::Padlock:
    case PictureKind::Handcuffs:
    case PictureKind::LevelTile:
    case PictureKind::Pause:
    case PictureKind::Key: return TileRadius(r);
    case PictureKind::PrintScanner: return std::min(r.width, r.height) * 0.12f;
    case PictureKind::Coin: return std::min(r.width, r.height) * 0.5f;
    default: return 0;
  }
}

void PaintPicture(PictureKind kind, Rect r, Color base, const Brush& brush) {
  if (r.width <= 0 || r.height <= 0) return;
  switch (kind) {
    case PictureKind::None: return;
    case PictureKind::Coin: return PaintCoin(r, brush);
    case PictureKind::Padlock: return PaintPadlock(r, base, brush);
    case PictureKind::Handcuffs: return PaintHandcuffs(r, base, brush);
    case PictureKind::TownTitle: return PaintTownTitle(r, brush);
    case PictureKind::PosterBadge: return PaintPosterBadge(r, brush);
    case PictureKind::PosterHome: return PaintPosterHome(r, brush);
    case PictureKind::PosterPatrol: return PaintPosterPatrol(r, brush);
    case PictureKind::LevelTile: return PaintLevelTile(r, base, brush);
    case PictureKind::TownBackdrop:
      // The town under a veil of the sprite's colour: the menu's buttons and texts stay the
      // first thing seen.
      PaintTown(r, brush);
      // Laid over the finished town: an opaque base colour covers it by 55%, a more transparent
      // one by less.
      brush.Plain().Box(r, {base.r, base.g, base.b, base.a * 0.55f});
      return;
    default:
      if (!PaintInvestigationPicture(kind, r, base, brush)) PaintIcon(kind, r, base, brush);
      return;
  }
}

}  // namespace desktop
