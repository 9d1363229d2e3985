// The shapes the game's own pictures are painted from (Pictures.cpp): boxes, rounded boxes,
// gradients, discs, arcs and rings, convex polygons, stars and one-line texts in the game's
// font. A brush only turns shapes into coloured triangles and texts for a sink; the UI
// renderer's sink batches them with the rest of the UI, a test's sink records them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/ui/Ui.h"

namespace desktop {

struct PaintVertex {
  platform::Vec2 at;  // pixels, origin bottom-left
  platform::Color color;
};

struct PaintSink {
  std::function<void(const PaintVertex&, const PaintVertex&, const PaintVertex&)> triangle;
  // One line of `text` centred in `box` at `pixelSize`.
  std::function<void(std::string_view text, platform::Rect box, float pixelSize, platform::Color color)> text;
  // The width of `text` at `pixelSize`.
  std::function<float(std::string_view text, float pixelSize)> measure;
};

// How a button's state changes a picture: the opacity, the pressed or hovered shade, the
// greyed look of a button that takes no clicks.
struct PictureLook {
  float alpha = 1;
  float shade = 1;
  bool greyed = false;
};

class Brush {
 public:
  // Every shape is cut to `clip`: nothing the brush paints leaves it.
  Brush(const PaintSink& sink, PictureLook look, platform::Rect clip) : sink_(sink), look_(look), clip_(clip) {}

  const PictureLook& look() const { return look_; }
  // `c` with the look applied.
  platform::Color Ink(platform::Color c) const;
  // The same brush without the shade and grey of the look (the opacity stays).
  Brush Unshaded() const { return Brush(sink_, {look_.alpha, 1, false}, clip_); }
  // A brush that paints colours as given: for colours that already carry the look.
  Brush Plain() const { return Brush(sink_, {}, clip_); }
  // The same brush cut to `clip` too.
  Brush ClippedTo(platform::Rect clip) const;

  void Triangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color k) const;
  void Box(platform::Rect r, platform::Color k) const;
  // A box shading from `bottom` at its lower edge to `top` at its upper edge.
  void Gradient(platform::Rect r, platform::Color bottom, platform::Color top) const;
  // A box with corners rounded to `radius` (at most half its shorter side).
  void RoundBox(platform::Rect r, float radius, platform::Color k) const;
  void Ellipse(platform::Vec2 centre, float rx, float ry, platform::Color k) const;
  void Disc(platform::Vec2 centre, float radius, platform::Color k) const { Ellipse(centre, radius, radius, k); }
  // The band between radii `inner` and `outer` from angle `from` to `to` (radians,
  // anticlockwise from +x).
  void Arc(platform::Vec2 centre, float inner, float outer, float from, float to, platform::Color k) const;
  void Ring(platform::Vec2 centre, float inner, float outer, platform::Color k) const;
  // A convex polygon, its corners in order round it.
  void Convex(std::initializer_list<platform::Vec2> corners, platform::Color k) const;
  // A star of `points` tips between radii `inner` and `outer`, the first tip at `turn`
  // radians anticlockwise from straight up.
  void Star(platform::Vec2 centre, float outer, float inner, int points, float turn, platform::Color k) const;
  // One line of text centred on `centre`.
  void Label(std::string_view text, platform::Vec2 centre, float pixelSize, platform::Color k) const;
  // The same with a dark outline `outline` pixels wide round the letters.
  void OutlinedLabel(std::string_view text, platform::Vec2 centre, float pixelSize, platform::Color k,
                     platform::Color outline, float width) const;
  // The largest size up to `maxSize` at which `text` is no wider than `width`.
  float FitSize(std::string_view text, float width, float maxSize) const;

 private:
  // Hands the triangle to the sink cut to the clip rectangle (colours blend along the cuts).
  void Emit(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c) const;

  const PaintSink& sink_;
  PictureLook look_;
  platform::Rect clip_;
};

// Segments of a curve of `radius` pixels: enough that it reads as round, few for a small one.
int CurveSteps(float radius);

}  // namespace desktop
