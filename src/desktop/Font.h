// A font rendered once into a texture atlas with SDL2_ttf: the printable ASCII and Latin-1
// characters at one base size, drawn scaled to any size.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Gl.h"
#include "platform/ui/TextLayout.h"

namespace desktop {

using platform::DecodeUtf8;

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
  float width = 0, height = 0;           // of the cell, at the base size
  float advance = 0;
  bool present = false;
};

class Font {
 public:
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens `file` (TTF_Init must have run) and builds the atlas; needs a GL context.
  bool Load(const std::string& file, int baseSize, std::string& error);
  GLuint texture() const { return texture_; }
  float baseSize() const { return static_cast<float>(baseSize_); }
  // Height of a line at the base size.
  float lineHeight() const { return lineHeight_; }
  // The glyph of a code point; '?' for one the atlas lacks.
  const Glyph& GlyphOf(char32_t codePoint) const;
  // A texel of opaque white in the atlas: flat shapes drawn with it share the text's
  // texture, so the whole UI goes out in one batch.
  float whiteU() const { return whiteU_; }
  float whiteV() const { return whiteV_; }
  // Width of `text` (UTF-8) at `pixelSize`.
  float Measure(std::string_view text, float pixelSize) const { return metrics_.Measure(text, pixelSize); }
  // The advances and line height the text layout works with (the same as drawn).
  const platform::FontMetrics& metrics() const { return metrics_; }

  // The first font file that exists among the candidates (DejaVu Sans, then others).
  static std::string FindDefaultFile(bool bold);

 private:
  GLuint texture_ = 0;
  int baseSize_ = 0;
  float lineHeight_ = 0;
  float whiteU_ = 0, whiteV_ = 0;
  std::array<Glyph, 256> glyphs_{};
  platform::FontMetrics metrics_;
};

// Reads the advances and line height of `file` at `baseSize` (TTF_Init must have run; no
// GL context needed).
bool LoadFontMetrics(const std::string& file, int baseSize, platform::FontMetrics& out, std::string& error);
// Installs the UI font's metrics as the runtime's current ones (FontMetrics::SetCurrent), so
// a run without a window (the headless runner's dump, the tests) lays texts out as the
// window draws them. False, with nothing installed, when the font library or file is
// missing.
bool InstallUiFontMetrics(std::string& error);
// The base size the UI font is rendered and measured at.
inline constexpr int kUiFontBaseSize = 64;

}  // namespace desktop
