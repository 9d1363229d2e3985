/*
 * Draws a laid-out UI over the frame as coloured and textured triangles in pixels, with y growing
 * upwards. Draw sets the GL state, walks the layout's elements in order so that later ones cover
 * earlier ones, and then puts the ads and the help on top. The shape and text helpers append
 * vertices to one shared batch, which Flush sends to the GPU. UseTexture flushes when the texture
 * changes, because a batch has one texture, and texture 0 stands for flat colour. Init must have
 * succeeded before Draw, and code that changes GL state or uniforms midway has to flush first and
 * put them back.
 */
#include "desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/RoundedRect.h"
#include "platform/packages/Minimap.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/OnScreenControl.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiSnapshot.h"

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace desktop {

namespace {

// Positions arrive in pixels from the lower left corner. Dividing by uScreen gives 0 to 1, and the
// rest stretches that to clip space's -1 to 1: on a screen 800 wide, x = 600 becomes 0.75 and then
// 0.5.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour multiplies all four channels of the texel, so one shader serves tinted glyphs
// and cached pictures, whose fade is carried by equal r, g, b and a.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  outColor = texture(uTexture, vUv) * vColor;
}
)";

// Flat shapes (panels, bars, the minimap's plan) take no texture: on a software renderer a
// texture read per pixel is most of the cost of a large panel.
const char* kSolidFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
  outColor = vColor;
}
)";

// Multiplies the alpha rather than replacing it, so a half transparent colour in an element faded
// to 0.5 ends at 0.25.
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
// A factor above 1 brightens, and each channel stops at 1: 0.95 at 1.12 would be 1.064 and becomes
// 1. Alpha is left alone.
Color Shade(Color c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }
Color Grey(Color c) { return platform::GreyedOut(c); }

// A slider made not to be dragged is a gauge (an enemy's health bar), not a control: it is
// drawn without a knob, in its colours, and what lies on it is not greyed out.
bool IsGauge(const platform::Slider& slider) { return !slider.interactable; }

// The nearest Selectable on the object or above it inside its canvas (gauges are none).
const platform::Selectable* SelectableOf(const platform::GameObject& o) {
  // The walk starts at the object itself and the Canvas test comes last, so a control on the
  // canvas object still counts but nothing above it does. A gauge ends the walk with null, even if
  // a button lies further up.
  for (const platform::GameObject* p = &o; p != nullptr; p = p->parent()) {
    if (auto* b = p->GetComponent<platform::Button>()) return b;
    if (auto* s = p->GetComponent<platform::Slider>()) return IsGauge(*s) ? nullptr : s;
    if (auto* f = p->GetComponent<platform::InputField>()) return f;
    if (p->GetComponent<platform::Canvas>() != nullptr) break;
  }
  return nullptr;
}

// The joystick, its knob and the on-screen input buttons: discs, as under a thumb.
bool IsRoundControl(const platform::GameObject& o) {
  const platform::ControlRole role = platform::OnScreenControl::RoleOf(o);
  if (role == platform::ControlRole::Joystick || role == platform::ControlRole::InputButton) return true;
  const platform::GameObject* parent = o.parent();
  // The knob is recognised through its direct parent: the parent must be the joystick and must
  // name this very RectTransform as its knob. Other children of the stick are not round.
  const platform::OnScreenControl* stick =
      parent != nullptr ? platform::OnScreenControl::Of(*parent, platform::ControlRole::Joystick) : nullptr;
  const platform::RectTransform* knob = stick != nullptr ? stick->knob.Get() : nullptr;
  return knob != nullptr && o.GetComponent<platform::RectTransform>() == knob;
}

}  // namespace

// A square in the upper right corner with a gap of 0.3 of its side. At 800 x 600 the side is
// max(48, 54) = 54 and the gap 16.2, so it starts at (729.8, 529.8). Below a height of about 533
// the floor of 48 pixels takes over.
Rect FullScreenAdCloseRect(Vec2 screen) {
  float s = std::max(48.0f, screen.y * 0.09f);
  return {screen.x - s - s * 0.3f, screen.y - s - s * 0.3f, s, s};
}

Rect BannerRect(const platform::BannerInfo& banner, Vec2 screen) { return platform::BannerScreenRect(banner, screen); }

// Deletes GL objects, so the GL context they were made in must still be current here.
UiRenderer::~UiRenderer() {
  for (const CachedPicture& c : pictureCache_) {
    glDeleteFramebuffers(1, &c.fbo);
    glDeleteTextures(1, &c.texture);
  }
  // The metrics live inside font_, so the global pointer would dangle once this object is gone. It
  // is cleared only if it still points here, which leaves metrics set by someone else in place.
  if (platform::FontMetrics::Current() == &font_.metrics()) platform::FontMetrics::SetCurrent(nullptr);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (program_ != 0) glDeleteProgram(program_);
  if (solidProgram_ != 0) glDeleteProgram(solidProgram_);
}

// Returns false with `error` set at the first step that fails. What was created by then stays in
// the members and is released by the destructor, which tests each id for zero. The font metrics
// become the global ones only after the font has loaded.
bool UiRenderer::Init(std::string& error) {
  program_ = BuildProgram(kVertex, kFragment, error);
  if (program_ == 0) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  solidProgram_ = BuildProgram(kVertex, kSolidFragment, error);
  if (solidProgram_ == 0) return false;
  uSolidScreen_ = glGetUniformLocation(solidProgram_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // The buffer has to be bound before the attribute pointers are set, since each pointer records
  // the buffer bound at that moment in the vertex array object.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // A vertex is eight floats: position (2), texture coordinates (2) and colour (4), at byte
  // offsets 0, 8 and 16. The order of V's fields, these offsets and the shader's locations must
  // change together.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  std::string file = Font::FindDefaultFile(false);
  if (file.empty()) {
    error = "no font found (install fonts-dejavu-core)";
    return false;
  }
  if (!font_.Load(file, kUiFontBaseSize, error)) return false;
  platform::FontMetrics::SetCurrent(&font_.metrics());
  return true;
}

// Vertices already queued belong to the old texture, so they are drawn before the switch. This
// also keeps the painting order, as nothing queued later can slip below them. Asking for the
// current texture costs nothing, so callers ask freely.
void UiRenderer::UseTexture(GLuint texture) {
  if (texture != boundTexture_) {
    Flush();
    boundTexture_ = texture;
  }
}

// Draws the queue and empties it. The vertex array must be bound, which Draw does for the whole
// pass. With nothing queued it returns before touching any GL state, so a caller can't rely on it
// to select a program or bind a texture.
void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  if (boundTexture_ != 0) {
    glUseProgram(program_);
    glBindTexture(GL_TEXTURE_2D, boundTexture_);
  } else {
    glUseProgram(solidProgram_);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The whole store is replaced on each flush, so the driver need not wait for an earlier draw
  // that still reads the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(V)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

// Appends to the batch under whatever texture is current, so the caller has to call UseTexture
// first. Empty rectangles are dropped, which covers glyphs without a picture, such as a space of
// zero size.
void UiRenderer::QuadUv(Rect r, float u0, float v0, float u1, float v1, Color c) {
  // A veil of a few percent (a touch area's tint) is not worth filling half the screen for.
  if (r.width <= 0 || r.height <= 0 || c.a < 0.03f) return;
  // v grows downwards in the atlas while y grows upwards on screen.
  V a{r.x, r.y, u0, v1, c.r, c.g, c.b, c.a};
  V b{r.xMax(), r.y, u1, v1, c.r, c.g, c.b, c.a};
  V d{r.xMax(), r.yMax(), u1, v0, c.r, c.g, c.b, c.a};
  V e{r.x, r.yMax(), u0, v0, c.r, c.g, c.b, c.a};
  // Two triangles sharing the diagonal from lower left to upper right, both counter-clockwise.
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void UiRenderer::Quad(Rect r, Color c) {
  UseTexture(0);
  QuadUv(r, 0, 0, 0, 0, c);
}

// Unlike QuadUv this has no test for faint colours or empty shapes: whatever is passed gets
// queued. Callers that want the saving test before they loop, as RoundQuad does.
void UiRenderer::Triangle(Vec2 a, Vec2 b, Vec2 c, Color k) {
  UseTexture(0);
  const float u = 0, v = 0;
  vertices_.push_back({a.x, a.y, u, v, k.r, k.g, k.b, k.a});
  vertices_.push_back({b.x, b.y, u, v, k.r, k.g, k.b, k.a});
  vertices_.push_back({c.x, c.y, u, v, k.r, k.g, k.b, k.a});
}

// Fills the ellipse inside the rectangle with 40 slices, a true circle only when the sides are
// equal. `dy` shifts it vertically, and a negative value moves it down, which is how DrawImage
// places the shadow.
void UiRenderer::Disc(Rect r, Color c, float dy) {
  Vec2 centre{r.center().x, r.center().y + dy};
  constexpr int kSteps = 40;
  for (int i = 0; i < kSteps; ++i) {
    float a0 = 2 * platform::kPi * static_cast<float>(i) / kSteps, a1 = 2 * platform::kPi * static_cast<float>(i + 1) / kSteps;
    Triangle(centre, {centre.x + std::cos(a0) * r.width * 0.5f, centre.y + std::sin(a0) * r.height * 0.5f},
             {centre.x + std::cos(a1) * r.width * 0.5f, centre.y + std::sin(a1) * r.height * 0.5f}, c);
  }
}

// A fan from the centre, which works because a rounded rectangle is convex. The modulo joins the
// last rim point to the first. A radius under one pixel would not show, so a plain quad of two
// triangles does instead.
void UiRenderer::RoundQuad(Rect r, float radius, Color c) {
  if (r.width <= 0 || r.height <= 0 || c.a < 0.03f) return;
  radius = ClampedCornerRadius(r, radius);
  if (radius < 1) return Quad(r, c);
  const std::vector<Vec2> rim = RoundedOutline(r, radius, CornerSteps(radius));
  const Vec2 centre = r.center();
  for (size_t i = 0; i < rim.size(); ++i) Triangle(centre, rim[i], rim[(i + 1) % rim.size()], c);
}

// The band lies inside `r`, so a caller who wants it outside passes a larger rectangle. If twice
// the width uses up a side there is no hole left and nothing is drawn.
void UiRenderer::RoundFrame(Rect r, float radius, float width, Color c) {
  if (r.width <= 2 * width || r.height <= 2 * width || c.a < 0.03f) return;
  radius = ClampedCornerRadius(r, radius);
  const int steps = CornerSteps(radius);
  // The inner outline has as many points as the outer one: a band of quads between them.
  const std::vector<Vec2> outer = RoundedOutline(r, radius, steps);
  const std::vector<Vec2> inner = RoundedOutline({r.x + width, r.y + width, r.width - 2 * width, r.height - 2 * width},
                                                 std::max(radius - width, 0.0f), steps);
  // The points are paired by index below, so outlines of different lengths would read past the end
  // of the shorter one.
  if (inner.size() != outer.size()) return;
  for (size_t i = 0; i < outer.size(); ++i) {
    const size_t j = (i + 1) % outer.size();
    Triangle(outer[i], outer[j], inner[j], c);
    Triangle(outer[i], inner[j], inner[i], c);
  }
}

// Three layers from back to front: a darker lip below, the face, and a light strip near the top.
// The lip is 7 percent of the height but at least 2 pixels: 4.2 for a button 60 high, 2 for one 20
// high.
void UiRenderer::RaisedButton(Rect r, Color base) {
  const float radius = UiCornerRadius(r);
  const float edge = std::max(2.0f, r.height * 0.07f);
  // Only the strip that shows below the face: the rest of it would be drawn over.
  RoundQuad({r.x, r.y - edge, r.width, std::min(r.height, 2 * radius + edge)}, radius,
            {base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, base.a});
  RoundQuad(r, radius, base);
  // Inset by 0.7 of the corner radius on both sides, so the strip stays clear of the rounded
  // corners.
  RoundQuad({r.x + radius * 0.7f, r.yMax() - edge * 1.5f, r.width - radius * 1.4f, edge}, edge * 0.5f,
            {1, 1, 1, 0.22f * base.a});
}

void UiRenderer::Box(Rect r, Color base, bool framed) {
  const float radius = ClampedCornerRadius(r, std::min(UiCornerRadius(r), 10 + std::min(r.width, r.height) * 0.05f));
  // The shadow in two steps, darkest nearest the box; under its lower edge only.
  const float drop = std::max(3.0f, r.height * 0.02f);
  // The larger step goes first and the smaller overlaps it. Where both lie, the darkness is 1 -
  // 0.8 x 0.8 = 0.36 for an opaque box, and in the outer half of the drop it is 0.2.
  for (float step : {1.0f, 0.5f}) {
    RoundQuad({r.x, r.y - drop * step, r.width, std::min(r.height, 2 * radius + drop)}, radius,
              {0, 0, 0, 0.2f * base.a});
  }
  RoundQuad(r, radius, base);
  if (framed) RoundFrame(r, radius, 2, {1, 1, 1, 0.18f * base.a});
}

// Draws one line without wrapping, from the left edge `x` and hanging down from `top`. The pen
// moves by each glyph's advance, not by its picture's width, and sizes are scaled from the size
// the atlas was built at.
void UiRenderer::Line(std::string_view text, float x, float top, float pixelSize, Color color) {
  const Font& f = font_;
  UseTexture(f.texture());
  float scale = pixelSize / f.baseSize();
  for (char32_t c : DecodeUtf8(text)) {
    const Glyph& g = f.GlyphOf(c);
    QuadUv({x, top - g.height * scale, g.width * scale, g.height * scale}, g.u0, g.v0, g.u1, g.v1, color);
    x += g.advance * scale;
  }
}

void UiRenderer::Text(std::string_view text, Rect box, float pixelSize, platform::TextAlignment align, Color color,
                      bool shadow) {
  // Lines are broken and placed with the metrics of the same font that draws them, so the measured
  // widths match the glyphs.
  const platform::TextBlock block = platform::LayOutText(font_.metrics(), text, box, pixelSize, align);
  for (const platform::TextLine& line : block.lines) {
    if (shadow) {
      float off = std::max(1.0f, pixelSize / 18.0f);
      // The shadow goes first so that the text covers it, to the right and down by 1/18 of the
      // size: 2 pixels at size 36, never less than 1.
      Line(line.text, line.x + off, line.top - off, pixelSize, {0, 0, 0, color.a * 0.45f});
    }
    Line(line.text, line.x, line.top, pixelSize, color);
  }
}

namespace {

// The game's own picture an image shows: its sprite's, or the pause picture on the pause
// control whose sprite names none.
platform::PictureKind PictureOf(const platform::World& world, const platform::GameObject& o, const platform::Image& image) {
  // A missing scene library, an unnamed sprite or a name the library doesn't hold all leave None,
  // which sends the image on to the plain shapes.
  platform::PictureKind picture = platform::PictureKind::None;
  if (const platform::SceneLibrary* lib = world.sceneLibrary(); lib != nullptr && image.sprite) {
    auto it = lib->assets().sprites.find(image.sprite.name);
    if (it != lib->assets().sprites.end()) picture = it->second.picture;
  }
  if (picture == platform::PictureKind::None && platform::OnScreenControl::RoleOf(o) == platform::ControlRole::Pause) {
    picture = platform::PictureKind::Pause;
  }
  return picture;
}

}  // namespace

// Returns the index of the topmost element that hides everything under it, or -1 if there is none.
// It counts in the same list as Draw's `firstElement`. The tests must stay in step with DrawImage:
// an element passed here but painted with gaps would hide nothing behind the gaps.
int ScreenCover(const platform::World& world, const platform::UiLayout& layout) {
  const Vec2 screen = layout.screen();
  const std::vector<platform::UiElement>& elements = layout.elements();
  // Goes from the top down, so the first hit is the topmost. The index is unsigned, so it is
  // lowered inside the body; counting down to -1 in the header would wrap round.
  for (size_t i = elements.size(); i > 0;) {
    const platform::UiElement& e = elements[--i];
    if (!e.shown || e.rect == nullptr || e.image == nullptr) continue;
    const Rect& r = e.screenRect;
    // Half a pixel of slack on each side absorbs rounding in the layout.
    if (r.x > 0.5f || r.y > 0.5f || r.xMax() < screen.x - 0.5f || r.yMax() < screen.y - 0.5f) continue;
    // What DrawImage paints as one flat quad: no picture, no fill amount, no control.
    const platform::GameObject& o = *e.object;
    if (PictureOf(world, o, *e.image) != platform::PictureKind::None) continue;
    if (e.image->ParsedType() == platform::ImageType::Filled || SelectableOf(o) != nullptr || IsRoundControl(o)) continue;
    if (WithAlpha(platform::ImageColor(world, *e.image), e.alpha).a >= 0.999f) return static_cast<int>(i);
  }
  return -1;
}

void UiRenderer::DrawImage(platform::World& world, platform::GameObject& o, platform::Image& image, Rect r, float alpha,
                           const UiLook& look, double realTime) {
  // First the colour and size are settled from the control's state, then the first matching shape
  // is painted: picture, partial fill, disc, raised button, box, flat quad. The order matters,
  // since a button with a picture must not reach the button shape.
  Color base = WithAlpha(platform::ImageColor(world, image), alpha);
  const platform::PictureKind picture = PictureOf(world, o, image);
  PictureLook pictureLook{alpha, 1, false};
  const platform::Selectable* sel = SelectableOf(o);
  bool isButton = dynamic_cast<const platform::Button*>(sel) != nullptr && &sel->gameObject() == &o;
  if (sel != nullptr && &sel->gameObject() != &o && !sel->IsInteractable()) {
    // An icon on a button that takes no clicks is greyed out with it.
    base = Grey(base);
    pictureLook.greyed = true;
  }
  // Only the object that carries the control shrinks or changes shade when pressed or hovered. Its
  // children are reached by the greying above alone.
  if (sel != nullptr && &sel->gameObject() == &o) {
    if (!sel->IsInteractable()) {
      base = Grey(base);
      pictureLook.greyed = true;
    } else {
      bool pressed = look.pressed.count(o.GetHandle()) != 0;
      if (auto* b = dynamic_cast<const platform::Button*>(sel)) {
        auto& seen = clickSeen_[o.GetHandle()];
        // A click can begin and end between two frames, so a change in the click count starts a
        // pressed look of 0.15 seconds. The test for a count above 0 keeps a button never clicked
        // from looking pressed while `realTime` is still near zero.
        if (seen.first != b->clickCount()) seen = {b->clickCount(), realTime};
        if (realTime - seen.second < 0.15 && b->clickCount() > 0) pressed = true;
      }
      if (pressed) {
        base = Shade(base, 0.72f);
        pictureLook.shade = 0.72f;
        // Shrinks by 3 percent on each side about the centre: 200 x 50 becomes 188 x 47, moved in
        // by 6 and 1.5.
        r = {r.x + r.width * 0.03f, r.y + r.height * 0.03f, r.width * 0.94f, r.height * 0.94f};
      } else if (look.hovered == o.GetHandle()) {
        base = Shade(base, 1.12f);
        pictureLook.shade = 1.12f;
      }
    }
  }
  if (picture != platform::PictureKind::None && image.ParsedType() == platform::ImageType::Simple) {
    DrawPicture(picture, r, base, pictureLook, isButton);
    return;
  }
  if (image.ParsedType() == platform::ImageType::Filled) {
    float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    switch (image.ParsedFillMethod()) {
      case platform::FillMethod::Horizontal: Quad({r.x, r.y, r.width * f, r.height}, base); return;
      case platform::FillMethod::Vertical: Quad({r.x, r.y, r.width, r.height * f}, base); return;
      case platform::FillMethod::Radial: {
        Vec2 c = r.center();
        constexpr int kSteps = 48;
        // The circle has 48 slices and the last one is cut to the exact fill. At 0.3 this gives
        // ceil(14.4) = 15 slices, and the fifteenth ends at min(0.3, 0.3125) = 0.3. A fill of 0
        // draws nothing.
        int steps = static_cast<int>(std::ceil(f * kSteps));
        for (int i = 0; i < steps; ++i) {
          float a0 = 2 * platform::kPi * std::min(f, static_cast<float>(i) / kSteps);
          float a1 = 2 * platform::kPi * std::min(f, static_cast<float>(i + 1) / kSteps);
          // Clockwise from the top, inside the rectangle's ellipse.
          Vec2 p0{c.x + std::sin(a0) * r.width * 0.5f, c.y + std::cos(a0) * r.height * 0.5f};
          Vec2 p1{c.x + std::sin(a1) * r.width * 0.5f, c.y + std::cos(a1) * r.height * 0.5f};
          Triangle(c, p1, p0, base);
        }
        return;
      }
    }
  }
  if (IsRoundControl(o)) {
    Disc(r, {0, 0, 0, 0.25f * base.a}, -std::max(2.0f, r.height * 0.05f));
    Disc(r, base, 0);
    return;
  }
  if (isButton) {
    RaisedButton(r, base);
    return;
  }
  // A box: a panel that catches the pointer, smaller than the screen (a backdrop over all of
  // it stays square). The minimap's plan fills its image to the corners.
  const bool box = image.raycastTarget && r.width < screen_.x * 0.95f && r.height < screen_.y * 0.95f &&
                   std::min(r.width, r.height) >= 100 && o.GetComponent<platform::MapController>() == nullptr;
  if (box) {
    // The frame is for large, mostly opaque boxes. `base.a` already contains `alpha`, so a panel
    // fading in gets its frame once the product of both passes 0.5.
    Box(r, base, r.width > 240 && r.height > 160 && base.a > 0.5f && alpha > 0.5f);
    return;
  }
  Quad(r, base);
}

// DrawMinimap is in UiMinimap.cpp.

void UiRenderer::DrawAds(Vec2 screen, double realTime) {
  // Called after the elements, so ads cover the UI. Banners go first and a full-screen ad is
  // painted over them.
  platform::AdNetworks& ads = platform::AdNetworks::Current();
  for (const platform::BannerInfo& b : ads.VisibleBanners()) {
    Rect r = BannerRect(b, screen);
    Quad(r, platform::kBannerColor);
    Quad({r.x, r.y, r.width, 2}, {0.6f, 0.6f, 0.6f, 1});
    Quad({r.x + 4, r.yMax() - 18, 26, 14}, {0.95f, 0.75f, 0.1f, 1});
    Text("Ad", {r.x + 4, r.yMax() - 18, 26, 14}, 11, {}, {0.1f, 0.1f, 0.1f, 1}, false);
    Text(b.size == platform::AdSize::SmartBanner ? "Advertisement" : "Advertisement\n300 x 250", r,
         std::min(22.0f, r.height * 0.4f), {}, {0.25f, 0.25f, 0.3f, 1}, false);
  }
  if (auto ad = ads.fullScreenAd()) {
    Quad({0, 0, screen.x, screen.y}, {0.08f, 0.09f, 0.12f, 0.97f});
    bool video = ad->kind == platform::FullScreenKind::Video;
    Rect card{screen.x * 0.2f, screen.y * 0.25f, screen.x * 0.6f, screen.y * 0.5f};
    Quad(card, video ? Color{0.2f, 0.25f, 0.45f, 1} : Color{0.25f, 0.35f, 0.3f, 1});
    float size = screen.y * 0.06f;
    Text(video ? "Video advertisement" : "Advertisement", card, size, {}, {1, 1, 1, 1}, true);
    Text(ad->unitId, {card.x, card.y + 8, card.width, size}, size * 0.4f, {}, {1, 1, 1, 0.5f}, false);
    if (video) {
      // The bar fills in 15 seconds and starts again: at 20 seconds it stands at a third.
      float progress = static_cast<float>(std::fmod(ad->secondsOnScreen / 15.0, 1.0));
      Quad({card.x, card.y - 14, card.width, 8}, {1, 1, 1, 0.2f});
      Quad({card.x, card.y - 14, card.width * progress, 8}, {0.95f, 0.75f, 0.1f, 1});
    }
    Rect close = FullScreenAdCloseRect(screen);
    Quad(close, {1, 1, 1, 0.9f});
    // One pulse takes 2 pi / 3, about 2.1 seconds, and moves the cross's red between 0.1 and 0.3.
    float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(realTime * 3));
    Text("X", close, close.height * 0.7f, {}, {0.1f + 0.2f * pulse, 0.1f, 0.1f, 1}, false);
  }
}

void UiRenderer::DrawHelp(Vec2 screen, const UiLook& look) {
  // The panel is drawn on request, while the corner hint and loudspeaker below are drawn on every
  // call.
  if (look.showHelp) {
    Rect box{screen.x * 0.18f, screen.y * 0.1f, screen.x * 0.64f, screen.y * 0.8f};
    Quad({0, 0, screen.x, screen.y}, {0, 0, 0, 0.45f});
    Quad(box, {0.08f, 0.12f, 0.22f, 0.95f});
    // The lines get smaller when there are more than the box holds at the usual size (the
    // title takes about three lines' height).
    const float rows = static_cast<float>(look.helpLines.size()) + 3.0f;
    // At a height of 600 the usual size is 16.8 and the box is 480 high. Twenty lines make 23
    // rows, and 480 / (23 x 1.45) is about 14.4, so that is used. The size never goes below 12.
    float size = std::max(12.0f, std::min(screen.y * 0.028f, box.height / (rows * 1.45f)));
    float lineH = size * 1.45f;
    float y = box.yMax() - size * 1.2f;
    Text("Controls", {box.x, y - lineH, box.width, lineH}, size * 1.3f, {}, {1, 0.85f, 0.2f, 1}, true);
    y -= lineH * 2;
    for (const std::string& line : look.helpLines) {
      // A line is the keys, a tab and what they do. Without a tab `find` gives npos, so the whole
      // line becomes the keys and the second column stays empty.
      size_t tab = line.find('\t');
      std::string keys = line.substr(0, tab);
      std::string what = tab == std::string::npos ? "" : line.substr(tab + 1);
      Text(keys, {box.x + box.width * 0.06f, y - lineH, box.width * 0.4f, lineH}, size,
           {platform::HorizontalAlign::Left, platform::VerticalAlign::Middle}, {1, 1, 1, 1}, false);
      Text(what, {box.x + box.width * 0.46f, y - lineH, box.width * 0.5f, lineH}, size,
           {platform::HorizontalAlign::Left, platform::VerticalAlign::Middle}, {0.8f, 0.85f, 0.95f, 1}, false);
      y -= lineH;
    }
  }
  float s = std::max(11.0f, screen.y * 0.02f);
  std::string corner = look.muted ? "Sound off (M)   F1: controls" : "F1: controls";
  Text(corner, {screen.x - s * 16 - 8, 4, s * 16, s * 1.4f}, s,
       {platform::HorizontalAlign::Right, platform::VerticalAlign::Lower}, {1, 1, 1, 0.55f}, true);
  // The loudspeaker before it, struck through while the sound is off.
  const float icon = s * 1.4f;
  // The hint is right aligned and ends 8 pixels from the screen's side, so its measured width
  // tells where it starts. The icon stands a quarter of its own width before that point.
  const Rect speaker{screen.x - 8 - font_.Measure(corner, s) - icon * 1.25f, 4, icon, icon};
  DrawPicture(platform::PictureKind::Sound, speaker, {1, 1, 1, 0.55f}, {}, false);
  if (look.muted) {
    const float w = icon * 0.08f;
    const Vec2 a{speaker.x + icon * 0.1f, speaker.y + icon * 0.1f}, b{speaker.xMax() - icon * 0.1f, speaker.yMax() - icon * 0.1f};
    const Color red{0.9f, 0.2f, 0.2f, 0.85f};
    // Both ends are shifted by (w, -w) and (-w, w), at right angles to the diagonal, which turns
    // the line from a to b into a thin bar of two triangles.
    Triangle({a.x + w, a.y - w}, {b.x + w, b.y - w}, {b.x - w, b.y + w}, red);
    Triangle({a.x + w, a.y - w}, {b.x - w, b.y + w}, {a.x - w, a.y + w}, red);
  }
}

void UiRenderer::Draw(platform::World& world, const platform::UiLayout& layout, const UiLook& look, double realTime,
                      size_t firstElement) {
  const Vec2 screen = layout.screen();
  screen_ = screen;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program and Flush may pick either one, so both need the screen size
  // before anything is queued.
  glUseProgram(solidProgram_);
  glUniform2f(uSolidScreen_, screen.x, screen.y);
  glUseProgram(program_);
  glUniform2f(uScreen_, screen.x, screen.y);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  boundTexture_ = 0;
  // Runs once per Draw and before any picture is painted, because it also advances the frame count
  // that cached pictures are stamped with.
  TrimPictureCache();

  const std::vector<platform::UiElement>& elements = layout.elements();
  // A `firstElement` past the end is cut to the size, so no element is drawn but the ads and help
  // still are.
  for (size_t i = std::min(firstElement, elements.size()); i < elements.size(); ++i) {
    const platform::UiElement& e = elements[i];
    if (!e.shown || e.rect == nullptr) continue;
    platform::GameObject* o = e.object;
    const float alpha = e.alpha;
    if (alpha <= 0.001f) continue;
    Rect r = e.screenRect;
    if (auto* image = o->GetComponent<platform::Image>(); image != nullptr && image->enabled()) {
      DrawImage(world, *o, *image, r, alpha, look, realTime);
      // Goes right after the image so that the plan lies on its background. It returns at once for
      // objects without an enabled map.
      DrawMinimap(world, *o, r, alpha);
    }
    if (look.picked && look.picked == o->GetHandle()) {
      constexpr float kWidth = 4;
      // Grown by the frame's own width, so the band surrounds the element and covers none of it.
      RoundFrame({r.x - kWidth, r.y - kWidth, r.width + 2 * kWidth, r.height + 2 * kWidth}, r.height * 0.2f, kWidth,
                 {1.0f, 0.85f, 0.1f, alpha});
    }
    if (auto* slider = o->GetComponent<platform::Slider>(); slider != nullptr && slider->enabled()) {
      const bool gauge = IsGauge(*slider);
      Color track = gauge || slider->IsInteractable() ? Color{0.15f, 0.15f, 0.2f, 0.9f * alpha}
                                                      : Color{0.3f, 0.3f, 0.3f, 0.5f * alpha};
      // A gauge fills most of its height, as the HUD's health bar does.
      const float share = gauge ? 0.7f : 0.3f;
      // Centred in the element: at a height of 40 a gauge's bar is 28 high with 6 free above and
      // below, a control's is 12 with 14.
      Rect bar{r.x, r.y + r.height * (1 - share) * 0.5f, r.width, r.height * share};
      Quad(bar, track);
      const Color fill = gauge ? Color{0.95f, 0.5f, 0.1f, alpha} : Color{0.95f, 0.75f, 0.15f, alpha};
      Quad({bar.x, bar.y, bar.width * slider->normalizedValue(), bar.height}, fill);
      if (!gauge) {
        float k = r.height * 0.9f;
        // Centred on the value, so at 0 and 1 half of the knob sticks out past the bar's end.
        Quad({r.x + r.width * slider->normalizedValue() - k * 0.5f, r.center().y - k * 0.5f, k, k}, {1, 1, 1, alpha});
      }
    }
    if (auto* field = o->GetComponent<platform::InputField>(); field != nullptr && field->enabled()) {
      Rect inner{r.x + r.height * 0.2f, r.y, r.width - r.height * 0.4f, r.height};
      // A field with its own Image already had its background drawn above; only one without gets
      // this pale ground.
      if (o->GetComponent<platform::Image>() == nullptr) Quad(r, {1, 1, 1, 0.9f * alpha});
      std::string shown = field->DisplayText();
      bool caret = field->isFocused() && std::fmod(realTime, 1.0) < 0.55;
      Text(shown + (caret ? "|" : ""), inner, r.height * 0.55f,
           {platform::HorizontalAlign::Left, platform::VerticalAlign::Middle}, {0.1f, 0.1f, 0.12f, alpha}, false);
    }
    if (auto* text = o->GetComponent<platform::Text>(); text != nullptr && text->enabled()) {
      const platform::Canvas* root = platform::Canvas::RootOf(*o);
      // The font size is in canvas units while `r` is in pixels, so the root canvas's factor
      // converts it. Text outside a canvas keeps its size.
      float scale = root != nullptr ? root->ScaleFactor(screen) : 1.0f;
      Color c = WithAlpha(text->color, alpha);
      if (const platform::Selectable* sel = SelectableOf(*o); sel != nullptr && !sel->IsInteractable()) c = Grey(c);
      Text(text->text, r, static_cast<float>(text->fontSize) * scale, text->ParsedAlignment(), c, true);
    }
  }
  DrawAds(screen, realTime);
  DrawHelp(screen, look);
  // The last batch has to go out while the vertex array is bound and blending is on, both undone
  // below.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace desktop
