// Where a Text's lines land: the font's metrics (advances and line height at one base size)
// and the wrapping and alignment rule, shared by the window's drawing and the scene dump, so
// what the dump says a text covers is what is drawn. The runtime carries no font of its
// own: the front end that owns one installs its metrics (FontMetrics::SetCurrent); without
// them a text is laid out by nobody and the dump leaves its extent out.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace platform {

// Decodes UTF-8 into code points; a broken sequence yields U+FFFD for each bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// A font's horizontal metrics at its base size, for the code points 0 to 255 (others, and
// the absent ones, measure as '?').
struct FontMetrics {
  float baseSize = 0;
  float lineHeight = 0;  // at the base size
  std::array<float, 256> advance{};
  std::array<bool, 256> present{};

  float Advance(char32_t codePoint) const;
  // Width of `text` (UTF-8) at `pixelSize`.
  float Measure(std::string_view text, float pixelSize) const;
  float LineHeight(float pixelSize) const { return baseSize > 0 ? lineHeight * pixelSize / baseSize : 0; }

  // The metrics of the game's UI font, or nullptr while no front end has installed them.
  static const FontMetrics* Current();
  // Installs `metrics` (not owned; nullptr removes them).
  static void SetCurrent(const FontMetrics* metrics);
};

// Splits `text` into lines no wider than `maxWidth` at `pixelSize`, at spaces where it can
// (a single word wider than the line stays whole); '\n' always breaks.
std::vector<std::string> WrapText(const FontMetrics& font, std::string_view text, float pixelSize, float maxWidth);

struct TextLine {
  std::string text;
  float x = 0;    // left edge
  float top = 0;  // top of the line's cell
  float width = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;
  float lineHeight = 0;
  // What the lines cover: from the leftmost line's left to the rightmost line's right, from
  // the first line's top down by one line height a line. Empty for an empty text.
  Rect extent;
};

// The lines of `text` in `box` at `pixelSize`: wrapped at the box's width (at least one
// pixel size wide), stacked from the top, the middle or the bottom and aligned left,
// centred or right as `align` says. Lines may run out of the box: a word wider than the box,
// or more lines than fit; the extent says so.
TextBlock LayOutText(const FontMetrics& font, std::string_view text, Rect box, float pixelSize, TextAlignment align);

}  // namespace platform
