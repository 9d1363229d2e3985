// The UI renderer's side of the game's own pictures: a brush whose triangles and texts go
// into the UI's batch.
#include "desktop/Pictures.h"
#include "desktop/UiRenderer.h"

#include <algorithm>

namespace desktop {

using platform::Rect;

void UiRenderer::DrawPicture(platform::PictureKind kind, Rect r, platform::Color base, PictureLook look,
                             bool raised) {
  PaintSink sink;
  sink.triangle = [this](const PaintVertex& a, const PaintVertex& b, const PaintVertex& c) {
    UseTexture(0);
    for (const PaintVertex* p : {&a, &b, &c}) {
      vertices_.push_back({p->at.x, p->at.y, 0, 0, p->color.r, p->color.g, p->color.b, p->color.a});
    }
  };
  sink.text = [this](std::string_view text, platform::Rect box, float pixelSize, platform::Color color) {
    Text(text, box, pixelSize, {}, color, false);
  };
  sink.measure = [this](std::string_view text, float pixelSize) { return font_.Measure(text, pixelSize); };
  if (raised) {
    const float edge = std::max(2.0f, r.height * 0.07f);
    const Rect shadow{r.x, r.y - edge, r.width, r.height};
    Brush(sink, {look.alpha, 1, false}, shadow).RoundBox(shadow, PictureCornerRadius(kind, r), {0, 0, 0, 0.28f});
  }
  const Brush brush(sink, look, r);
  PaintPicture(kind, r, base, brush);
}

}  // namespace desktop
