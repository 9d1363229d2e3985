// The UI renderer's side of the game's own pictures: a brush whose triangles and texts go
// into the UI's batch, and the cache of large pictures.
//
// A picture of a fifth of the screen or more (the menus' town, the loading screen's title) is
// painted once into a texture of its size and drawn after that as one textured
// quad, until its size, colour or look change. The texture is cleared to transparent and
// painted with the UI's usual blending, which leaves it premultiplied (colour times
// coverage); it is drawn with "one, one minus source alpha", the quad's colour carrying the
// fade, so a picture fading out fades as a whole. Textures not drawn for a few seconds of
// frames are let go; a few at most are kept.
#include <algorithm>
#include <cmath>

#include "desktop/Pictures.h"
#include "desktop/UiRenderer.h"

namespace desktop {

using platform::Color;
using platform::PictureKind;
using platform::Rect;

namespace {

// A picture smaller than this share of the screen is cheaper to paint than to keep.
constexpr float kCachedShare = 0.2f;
constexpr size_t kMaxCached = 4;
constexpr unsigned long kKeepFrames = 180;

bool SameColour(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

}  // namespace

PaintSink UiRenderer::BatchSink() {
  PaintSink sink;
  sink.triangle = [this](const PaintVertex& a, const PaintVertex& b, const PaintVertex& c) {
    UseTexture(0);
    for (const PaintVertex* p : {&a, &b, &c}) {
      vertices_.push_back({p->at.x, p->at.y, 0, 0, p->color.r, p->color.g, p->color.b, p->color.a});
    }
  };
  sink.text = [this](std::string_view text, Rect box, float pixelSize, Color color) {
    Text(text, box, pixelSize, {}, color, false);
  };
  sink.measure = [this](std::string_view text, float pixelSize) { return font_.Measure(text, pixelSize); };
  return sink;
}

void UiRenderer::PaintInto(PictureKind kind, Rect r, Color base, PictureLook look) {
  const PaintSink sink = BatchSink();
  PaintPicture(kind, r, base, Brush(sink, look, r));
}

void UiRenderer::DrawPicture(PictureKind kind, Rect r, Color base, PictureLook look, bool raised) {
  if (raised) {
    const PaintSink sink = BatchSink();
    const float edge = std::max(2.0f, r.height * 0.07f);
    const Rect shadow{r.x, r.y - edge, r.width, r.height};
    Brush(sink, {look.alpha, 1, false}, shadow).RoundBox(shadow, PictureCornerRadius(kind, r), {0, 0, 0, 0.28f});
  }
  if (DrawCachedPicture(kind, r, base, look)) return;
  PaintInto(kind, r, base, look);
}

bool UiRenderer::DrawCachedPicture(PictureKind kind, Rect r, Color base, PictureLook look) {
  if (r.width * r.height < kCachedShare * screen_.x * screen_.y || look.alpha <= 0.001f) return false;
  const int width = static_cast<int>(std::ceil(r.x + r.width) - std::floor(r.x));
  const int height = static_cast<int>(std::ceil(r.y + r.height) - std::floor(r.y));
  // The texture holds the picture unfaded: the sprite's own opacity, not the fade's.
  const Color unfaded{base.r, base.g, base.b, std::min(1.0f, base.a / look.alpha)};
  const PictureLook still{1, look.shade, look.greyed};
  const float offsetX = r.x - std::floor(r.x), offsetY = r.y - std::floor(r.y);
  CachedPicture* entry = nullptr;
  for (CachedPicture& c : pictureCache_) {
    if (c.kind == kind && c.width == width && c.height == height && SameColour(c.base, unfaded) &&
        std::abs(c.look.shade - still.shade) < 1e-4f && c.look.greyed == still.greyed &&
        std::abs(c.offsetX - offsetX) < 0.01f && std::abs(c.offsetY - offsetY) < 0.01f) {
      entry = &c;
      break;
    }
  }
  if (entry == nullptr) {
    if (pictureCache_.size() >= kMaxCached) {
      // The one drawn longest ago makes room.
      auto oldest = std::min_element(pictureCache_.begin(), pictureCache_.end(),
                                     [](const CachedPicture& a, const CachedPicture& b) { return a.lastUsed < b.lastUsed; });
      glDeleteFramebuffers(1, &oldest->fbo);
      glDeleteTextures(1, &oldest->texture);
      pictureCache_.erase(oldest);
    }
    CachedPicture made{kind, width, height, unfaded, still, offsetX, offsetY, 0, 0, frame_};
    Flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGenTextures(1, &made.texture);
    glBindTexture(GL_TEXTURE_2D, made.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &made.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, made.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      glViewport(0, 0, width, height);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glUseProgram(solidProgram_);
      glUniform2f(uSolidScreen_, static_cast<float>(width), static_cast<float>(height));
      glUseProgram(program_);
      glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
      PaintInto(kind, {offsetX, offsetY, r.width, r.height}, unfaded, still);
      Flush();
      glUseProgram(solidProgram_);
      glUniform2f(uSolidScreen_, screen_.x, screen_.y);
      glUseProgram(program_);
      glUniform2f(uScreen_, screen_.x, screen_.y);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    boundTexture_ = 0;
    if (!complete) {
      glDeleteFramebuffers(1, &made.fbo);
      glDeleteTextures(1, &made.texture);
      return false;
    }
    pictureCache_.push_back(made);
    entry = &pictureCache_.back();
  }
  entry->lastUsed = frame_;
  UseTexture(entry->texture);
  Flush();
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float a = look.alpha;
  QuadUv({std::floor(r.x), std::floor(r.y), static_cast<float>(width), static_cast<float>(height)}, 0, 1, 1, 0,
         {a, a, a, a});
  Flush();
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return true;
}

void UiRenderer::TrimPictureCache() {
  ++frame_;
  std::erase_if(pictureCache_, [this](const CachedPicture& c) {
    if (frame_ - c.lastUsed <= kKeepFrames) return false;
    glDeleteFramebuffers(1, &c.fbo);
    glDeleteTextures(1, &c.texture);
    return true;
  });
}

}  // namespace desktop
