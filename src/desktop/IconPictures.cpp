// The icons a player looks for on a button: home, replay, next, play, sound, each a glyph in
// the sprite's colour over a soft shadow, with a darker detail; and the pause button, a tile
// with two bars. An icon takes the largest square in the middle of its rectangle, a margin
// left round it for the shadow.
#include <algorithm>
#include <cmath>

#include "desktop/Pictures.h"

using platform::Color;
using platform::PictureKind;
using platform::Rect;
using platform::Vec2;

namespace desktop {

namespace {

constexpr Color kShadow{0, 0, 0, 0.35f};

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The square an icon is drawn in, and how far its shadow falls.
struct IconBox {
  Rect q;
  float s;
  float drop;
};

IconBox BoxOf(Rect r) {
  const float side = std::min(r.width, r.height) * 0.88f;
  const Rect q{r.center().x - side * 0.5f, r.center().y - side * 0.5f, side, side};
  return {q, side, std::max(1.0f, side * 0.05f)};
}

// Paints `glyph` (given where to stand and in which colour) twice: its shadow below, then
// itself.
template <typename Glyph>
void WithShadow(const IconBox& box, Color ink, const Brush& brush, Glyph glyph) {
  glyph(Vec2{box.q.x, box.q.y - box.drop}, kShadow, brush);
  glyph(Vec2{box.q.x, box.q.y}, ink, brush.Plain());
}

void PaintHome(Rect r, Color base, const Brush& brush) {
  const IconBox box = BoxOf(r);
  const float s = box.s;
  WithShadow(box, base, brush, [s](Vec2 o, Color k, const Brush& b) {
    b.Box({o.x + s * 0.62f, o.y + s * 0.6f, s * 0.1f, s * 0.24f}, k);  // the chimney
    b.Triangle({o.x + s * 0.06f, o.y + s * 0.54f}, {o.x + s * 0.94f, o.y + s * 0.54f}, {o.x + s * 0.5f, o.y + s * 0.94f}, k);
    b.RoundBox({o.x + s * 0.18f, o.y + s * 0.08f, s * 0.64f, s * 0.5f}, s * 0.04f, k);
  });
  const Vec2 o{box.q.x, box.q.y};
  brush.Plain().RoundBox({o.x + s * 0.42f, o.y + s * 0.08f, s * 0.16f, s * 0.28f}, s * 0.03f, Darker(base, 0.45f));
}

void PaintReplay(Rect r, Color base, const Brush& brush) {
  const IconBox box = BoxOf(r);
  const float s = box.s;
  // Round from just left of the top, anticlockwise, to just right of it; the head points on
  // round the way the arrow goes.
  const float from = platform::kPi * 0.5f + 0.55f, to = platform::kPi * 2.5f - 0.35f;
  WithShadow(box, base, brush, [s, from, to](Vec2 o, Color k, const Brush& b) {
    const Vec2 c{o.x + s * 0.5f, o.y + s * 0.48f};
    const float inner = s * 0.24f, outer = s * 0.37f, mid = (inner + outer) * 0.5f;
    b.Arc(c, inner, outer, from, to, k);
    const Vec2 radial{std::cos(to), std::sin(to)}, along{-std::sin(to), std::cos(to)};
    const Vec2 at{c.x + radial.x * mid, c.y + radial.y * mid};
    const float half = s * 0.16f, reach = s * 0.17f;
    b.Triangle({at.x + radial.x * half, at.y + radial.y * half}, {at.x - radial.x * half, at.y - radial.y * half},
               {at.x + along.x * reach, at.y + along.y * reach}, k);
  });
  const Vec2 c{box.q.x + s * 0.5f, box.q.y + s * 0.48f};
  brush.Plain().Disc(c, s * 0.07f, Darker(base, 0.6f));
}

void PaintNext(Rect r, Color base, const Brush& brush) {
  const IconBox box = BoxOf(r);
  const float s = box.s;
  WithShadow(box, base, brush, [s](Vec2 o, Color k, const Brush& b) {
    b.RoundBox({o.x + s * 0.08f, o.y + s * 0.38f, s * 0.5f, s * 0.24f}, s * 0.06f, k);
    b.Triangle({o.x + s * 0.5f, o.y + s * 0.14f}, {o.x + s * 0.94f, o.y + s * 0.5f}, {o.x + s * 0.5f, o.y + s * 0.86f}, k);
  });
  const Vec2 o{box.q.x, box.q.y};
  brush.Plain().Triangle({o.x + s * 0.56f, o.y + s * 0.32f}, {o.x + s * 0.78f, o.y + s * 0.5f},
                         {o.x + s * 0.56f, o.y + s * 0.68f}, Darker(base, 0.7f));
}

void PaintPlay(Rect r, Color base, const Brush& brush) {
  const IconBox box = BoxOf(r);
  const float s = box.s;
  // A darker round inside the ring, so the triangle stands out on any button.
  const Color inside = Darker(base, 0.35f);
  brush.Plain().Disc({box.q.x + s * 0.5f, box.q.y + s * 0.5f}, s * 0.4f, {inside.r, inside.g, inside.b, inside.a * 0.3f});
  WithShadow(box, base, brush, [s](Vec2 o, Color k, const Brush& b) {
    b.Ring({o.x + s * 0.5f, o.y + s * 0.5f}, s * 0.38f, s * 0.47f, k);
    b.Triangle({o.x + s * 0.38f, o.y + s * 0.27f}, {o.x + s * 0.74f, o.y + s * 0.5f}, {o.x + s * 0.38f, o.y + s * 0.73f}, k);
  });
}

void PaintSound(Rect r, Color base, const Brush& brush) {
  const IconBox box = BoxOf(r);
  const float s = box.s;
  WithShadow(box, base, brush, [s](Vec2 o, Color k, const Brush& b) {
    b.Box({o.x + s * 0.08f, o.y + s * 0.36f, s * 0.18f, s * 0.28f}, k);
    b.Convex({{o.x + s * 0.24f, o.y + s * 0.36f}, {o.x + s * 0.5f, o.y + s * 0.12f}, {o.x + s * 0.5f, o.y + s * 0.88f},
              {o.x + s * 0.24f, o.y + s * 0.64f}},
             k);
    const Vec2 c{o.x + s * 0.5f, o.y + s * 0.5f};
    b.Arc(c, s * 0.14f, s * 0.21f, -0.8f, 0.8f, k);
    b.Arc(c, s * 0.3f, s * 0.37f, -0.85f, 0.85f, k);
  });
  brush.Plain().Box({box.q.x + s * 0.12f, box.q.y + s * 0.4f, s * 0.1f, s * 0.2f}, Darker(base, 0.6f));
}

void PaintPause(Rect r, Color base, const Brush& brush) {
  const float radius = std::min(r.width, r.height) * 0.12f;
  brush.Plain().RoundBox(r, radius, base);
  const float edge = std::max(2.0f, r.height * 0.06f);
  brush.RoundBox({r.x + radius * 0.5f, r.yMax() - edge * 1.6f, r.width - radius, edge}, edge * 0.5f, {1, 1, 1, 0.18f});
  const float l = std::min(r.width, r.height);
  const Color bar{0.15f, 0.15f, 0.2f, 1};
  for (float at : {0.37f, 0.63f}) {
    const Rect b{r.center().x + (at - 0.5f) * l - l * 0.07f, r.center().y - l * 0.25f, l * 0.14f, l * 0.5f};
    brush.RoundBox({b.x, b.y - l * 0.03f, b.width, b.height}, l * 0.03f, kShadow);
    brush.RoundBox(b, l * 0.03f, bar);
  }
}

// A key of a keypad as a finger meets it: the face raised over a darker rim that is
// deepest along the bottom edge, a light line along the face's top; the caption goes on
// the face.
void PaintKey(Rect r, Color base, const Brush& brush) {
  const float radius = std::min(r.width, r.height) * 0.12f;
  const float edge = std::max(2.0f, std::min(r.width, r.height) * 0.07f);
  brush.Plain().RoundBox(r, radius, Darker(base, 0.45f));
  const Rect face{r.x + edge, r.y + edge * 2.0f, r.width - edge * 2.0f, r.height - edge * 3.0f};
  brush.Plain().RoundBox(face, radius * 0.8f, base);
  brush.RoundBox({face.x + radius * 0.5f, face.yMax() - edge * 1.2f, face.width - radius, edge * 0.6f}, edge * 0.3f,
                 {1, 1, 1, 0.3f});
}

}  // namespace

bool PaintIcon(PictureKind kind, Rect r, Color base, const Brush& brush) {
  switch (kind) {
    case PictureKind::Home: PaintHome(r, base, brush); return true;
    case PictureKind::Replay: PaintReplay(r, base, brush); return true;
    case PictureKind::Next: PaintNext(r, base, brush); return true;
    case PictureKind::Play: PaintPlay(r, base, brush); return true;
    case PictureKind::Sound: PaintSound(r, base, brush); return true;
    case PictureKind::Pause: PaintPause(r, base, brush); return true;
    case PictureKind::Key: PaintKey(r, base, brush); return true;
    default: return false;
  }
}

}  // namespace desktop
