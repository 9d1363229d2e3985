/*
 * Rasterises the printable characters below 256 of a TrueType font into one texture atlas, and
 * separately collects the advances that text layout measures with. Loading a font needs SDL_ttf
 * started and a current GL context; the metrics alone need no GL, so layout can work without a
 * window. Both paths open the file at a given base size and skip the same characters. The shared
 * UI metrics are loaded once per process and then handed out by pointer.
 */
#include "desktop/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace desktop {

// Zero means no texture was ever created; otherwise the GL context must still be current here.
Font::~Font() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

// Returns the first candidate that exists, so a missing bold face falls back to the regular one,
// and an empty string when there is none. The error_code overload makes a path that can't be
// checked count as absent instead of throwing.
std::string Font::FindDefaultFile(bool bold) {
  const std::string dir = GAME_FONT_DIR;
  std::vector<std::string> candidates = bold ? std::vector<std::string>{dir + "/DejaVuSans-Bold.ttf", dir + "/DejaVuSans.ttf"}
                                             : std::vector<std::string>{dir + "/DejaVuSans.ttf"};
  candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  std::error_code ec;
  for (const std::string& c : candidates) {
    if (std::filesystem::exists(c, ec)) return c;
  }
  return {};
}

// Works in two passes because texture coordinates need the atlas height, which is known only once
// every glyph has a place.
bool Font::Load(const std::string& file, int baseSize, std::string& error) {
  TTF_Font* font = TTF_OpenFont(file.c_str(), baseSize);
  if (font == nullptr) {
    error = "cannot open the font '" + file + "': " + TTF_GetError();
    return false;
  }
  baseSize_ = baseSize;
  lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
  const int cellH = TTF_FontHeight(font);
  constexpr int kAtlasW = 1024;
  // First pass: render every glyph and lay them out in rows.
  struct Rendered {
    char32_t code;
    SDL_Surface* surface;
    int x, y;
  };
  std::vector<Rendered> rendered;
  // Starting at 1 keeps texel (0, 0) free for the white texel, and the 2-pixel gaps stop linear
  // filtering from picking up a neighbouring glyph.
  int x = 1, y = 1;
  for (char32_t c = 32; c < 256; ++c) {
    // 127 to 159 are control characters with nothing to draw.
    if (c >= 127 && c < 160) continue;
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) continue;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) continue;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (rgba == nullptr) continue;
    // With x = 1000, a glyph 30 wide gives 1031 > 1024 and starts a new row.
    if (x + rgba->w + 1 > kAtlasW) {
      x = 1;
      y += cellH + 2;
    }
    rendered.push_back({c, rgba, x, y});
    int advance = 0;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &advance);
    Glyph& g = glyphs_[c];
    g.width = static_cast<float>(rgba->w);
    g.height = static_cast<float>(rgba->h);
    g.advance = static_cast<float>(advance);
    g.present = true;
    x += rgba->w + 2;
  }
  TTF_CloseFont(font);
  // The layout's numbers come from the same calls, so measured and drawn texts agree.
  if (!LoadFontMetrics(file, baseSize, metrics_, error)) return false;
  // Rounds the height up to a power of two: a last row at y = 127 with cellH = 40 needs 169, so
  // 256.
  int atlasH = 1;
  while (atlasH < y + cellH + 2) atlasH *= 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasW * atlasH) * 4, 0);
  for (const Rendered& r : rendered) {
    SDL_LockSurface(r.surface);
    for (int row = 0; row < r.surface->h; ++row) {
      // Rows are stepped by pitch, since a surface may pad them beyond its width times 4.
      const auto* src = static_cast<const uint8_t*>(r.surface->pixels) + row * r.surface->pitch;
      uint8_t* dst = pixels.data() + (static_cast<size_t>((r.y + row) * kAtlasW + r.x)) * 4;
      for (int col = 0; col < r.surface->w; ++col) {
        dst[col * 4 + 0] = 255;
        dst[col * 4 + 1] = 255;
        dst[col * 4 + 2] = 255;
        dst[col * 4 + 3] = src[col * 4 + 3];
      }
    }
    SDL_UnlockSurface(r.surface);
    Glyph& g = glyphs_[r.code];
    g.u0 = static_cast<float>(r.x) / kAtlasW;
    g.v0 = static_cast<float>(r.y) / static_cast<float>(atlasH);
    g.u1 = static_cast<float>(r.x + r.surface->w) / kAtlasW;
    g.v1 = static_cast<float>(r.y + r.surface->h) / static_cast<float>(atlasH);
    SDL_FreeSurface(r.surface);
  }
  // The white texel sits in the atlas's unused corner (glyphs start at 1, 1).
  pixels[0] = pixels[1] = pixels[2] = pixels[3] = 255;
  // Half a texel in is the centre of texel (0, 0), where linear filtering reads that texel alone.
  whiteU_ = 0.5f / kAtlasW;
  whiteV_ = 0.5f / static_cast<float>(atlasH);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasW, atlasH, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The default minifying filter expects mipmaps; none are uploaded, so it must be replaced.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GlyphOf falls back on '?', so a font lacking it is refused.
  if (!glyphs_['?'].present) {
    error = "the font '" + file + "' has no basic glyphs";
    return false;
  }
  return true;
}

const Glyph& Font::GlyphOf(char32_t codePoint) const {
  if (codePoint < glyphs_.size() && glyphs_[codePoint].present) return glyphs_[codePoint];
  return glyphs_['?'];
}

bool LoadFontMetrics(const std::string& file, int baseSize, platform::FontMetrics& out, std::string& error) {
  TTF_Font* font = TTF_OpenFont(file.c_str(), baseSize);
  if (font == nullptr) {
    error = "cannot open the font '" + file + "': " + TTF_GetError();
    return false;
  }
  out = platform::FontMetrics{};
  out.baseSize = static_cast<float>(baseSize);
  out.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
  for (char32_t c = 32; c < 256; ++c) {
    if (c >= 127 && c < 160) continue;
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) continue;
    int advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &advance) != 0) continue;
    out.advance[c] = static_cast<float>(advance);
    out.present[c] = true;
  }
  TTF_CloseFont(font);
  if (!out.present['?']) {
    error = "the font '" + file + "' has no basic glyphs";
    return false;
  }
  return true;
}

bool InstallUiFontMetrics(std::string& error) {
  static platform::FontMetrics metrics;
  // Set only after a successful load, so a failed call is tried again next time.
  static bool loaded = false;
  if (!loaded) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      error = std::string("the font library does not start: ") + TTF_GetError();
      return false;
    }
    const std::string file = Font::FindDefaultFile(false);
    if (file.empty()) {
      error = "no font found (install fonts-dejavu-core)";
      return false;
    }
    if (!LoadFontMetrics(file, kUiFontBaseSize, metrics, error)) return false;
    loaded = true;
  }
  platform::FontMetrics::SetCurrent(&metrics);
  return true;
}

}  // namespace desktop
