// Draws the runtime's UI model over the 3D view: canvases in draw order (UiDrawList),
// images (flat colours from the sprite list, with fill amounts; the game's own pictures for
// sprites that name one), texts in a real font, buttons with pressed and greyed-out looks
// (rounded, with a darker bottom edge), boxes (rounded, over a soft shadow), sliders, input
// fields (masked for a PIN), opacity groups; then the minimap's contents, the ad placeholders, and the help overlay.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/Brush.h"
#include "desktop/Font.h"
#include "desktop/Gl.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFrame.h"
#include "platform/scene/World.h"

namespace desktop {

// What the pointer does to the UI's looks this frame.
struct UiLook {
  std::set<platform::Handle> pressed;  // held down by a pointer
  platform::Handle hovered;
  platform::Handle picked;  // the keypad key a pad's D-pad picked: framed
  bool showHelp = false;
  bool muted = false;
  std::vector<std::string> helpLines;
};

// Where the close control of a full-screen ad placeholder is (pixels, origin bottom-left).
platform::Rect FullScreenAdCloseRect(platform::Vec2 screen);
// Where a banner placeholder is drawn.
platform::Rect BannerRect(const platform::BannerInfo& banner, platform::Vec2 screen);

// The last element of `layout` that DrawImage fills over the whole screen in one opaque flat
// colour (a fade held at black): nothing drawn before it can be seen, neither the 3D view nor
// the elements before it. -1 when nothing covers the whole screen.
int ScreenCover(const platform::World& world, const platform::UiLayout& layout);

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(std::string& error);
  // Draws the elements of `layout` (the frame's one list, shared with the pointer routing and
  // the autopilot) from `firstElement` on, then the ads and the help over them.
  void Draw(platform::World& world, const platform::UiLayout& layout, const UiLook& look, double realTime,
            size_t firstElement = 0);

 private:
  struct V {
    float x, y, u, v, r, g, b, a;
  };
  void Quad(platform::Rect r, platform::Color c);
  void QuadUv(platform::Rect r, float u0, float v0, float u1, float v1, platform::Color c);
  // An ellipse filling `r`, moved up by `dy`.
  void Disc(platform::Rect r, platform::Color c, float dy);
  void Triangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color color);
  // Texture 0: flat colour, drawn without reading a texture.
  void UseTexture(GLuint texture);
  void Flush();
  void Text(std::string_view text, platform::Rect box, float pixelSize, platform::TextAlignment align,
            platform::Color color, bool shadow);
  void Line(std::string_view text, float x, float baselineTop, float pixelSize, platform::Color color);
  void DrawImage(platform::World& world, platform::GameObject& o, platform::Image& image, platform::Rect r, float alpha,
                 const UiLook& look, double realTime);
  // The minimap on the image `o` in `r`: the ground plan, the markers (arrows on the edge for
  // those past it), the tracked object (UiMinimap.cpp).
  void DrawMinimap(platform::World& world, platform::GameObject& o, platform::Rect r, float alpha);
  // A box with corners rounded to `radius`: a fan of few triangles from its middle.
  void RoundQuad(platform::Rect r, float radius, platform::Color c);
  // The band `width` pixels wide just inside the rounded outline of `r`.
  void RoundFrame(platform::Rect r, float radius, float width, platform::Color c);
  // A raised button's face in `r`: its darker bottom edge below it, a highlight along its top.
  void RaisedButton(platform::Rect r, platform::Color base);
  // A box: a soft shadow under its lower edge, its face, a thin light frame.
  void Box(platform::Rect r, platform::Color base, bool framed);
  // A disc of `radius` round `at`.
  void Round(platform::Vec2 at, float radius, platform::Color c);
  // The game's own picture `kind` in `r` (UiPictures.cpp); a `raised` one (a button's) casts a
  // shadow below.
  void DrawPicture(platform::PictureKind kind, platform::Rect r, platform::Color base, PictureLook look, bool raised);
  // A large picture drawn once into a texture and then as one quad a frame: the menu's town
  // is hundreds of overlapping shapes, a full screen of blending each, on a software
  // renderer. The texture holds the picture at full opacity, premultiplied; a fade is
  // applied when the quad is drawn.
  struct CachedPicture {
    platform::PictureKind kind = platform::PictureKind::None;
    int width = 0, height = 0;
    platform::Color base;
    PictureLook look;
    float offsetX = 0, offsetY = 0;  // where the picture lies in its first pixel
    GLuint texture = 0, fbo = 0;
    unsigned long lastUsed = 0;
  };
  // Draws `kind` through the cache; false when it is not cached (too small, or the target
  // could not be made), for the caller to paint it directly.
  bool DrawCachedPicture(platform::PictureKind kind, platform::Rect r, platform::Color base, PictureLook look);
  // A sink whose triangles and texts go into the batch.
  PaintSink BatchSink();
  // Paints `kind` in `r` into the batch: what DrawPicture and the cache share.
  void PaintInto(platform::PictureKind kind, platform::Rect r, platform::Color base, PictureLook look);
  // Lets go of textures not drawn for a while.
  void TrimPictureCache();
  void DrawAds(platform::Vec2 screen, double realTime);
  void DrawHelp(platform::Vec2 screen, const UiLook& look);

  GLuint program_ = 0, solidProgram_ = 0, vao_ = 0, vbo_ = 0;
  GLint uScreen_ = -1, uSolidScreen_ = -1;
  GLuint boundTexture_ = 0;
  std::vector<V> vertices_;
  Font font_;
  platform::Vec2 screen_;
  std::map<platform::Handle, std::pair<int, double>> clickSeen_;
  std::vector<CachedPicture> pictureCache_;
  unsigned long frame_ = 0;  // a button's last count and when it changed
};

}  // namespace desktop
