// A font rendered once into a texture atlas with SDL2_ttf: the printable ASCII and Latin-1
// characters at one base size, drawn scaled to any size.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Gl.h"

namespace desktop {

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
  float Measure(std::string_view text, float pixelSize) const;

  // The first font file that exists among the candidates (DejaVu Sans, then others).
  static std::string FindDefaultFile(bool bold);

 private:
  GLuint texture_ = 0;
  int baseSize_ = 0;
  float lineHeight_ = 0;
  float whiteU_ = 0, whiteV_ = 0;
  std::array<Glyph, 256> glyphs_{};
};

// Decodes UTF-8 into code points; a broken sequence yields U+FFFD for each bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Splits `text` into lines no wider than `maxWidth` at `pixelSize`, at spaces where it can
// (a single word wider than the line stays whole); '\n' always breaks.
std::vector<std::string> WrapText(const Font& font, std::string_view text, float pixelSize, float maxWidth);

}  // namespace desktop
