/*
 * Measures UTF-8 text with a table of glyph widths, breaks it into lines and places those lines in
 * a rectangle. LayOutText drives the work: WrapText picks the breaks by measuring candidate lines,
 * then each finished line is measured again to align it. Both go through Measure, which decodes
 * the bytes first. The font is passed in throughout; the installed pointer is only stored and
 * handed out here.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {
// Not owned: the installer must keep the metrics alive until it replaces or removes them.
const FontMetrics* gCurrent = nullptr;
}  // namespace

const FontMetrics* FontMetrics::Current() { return gCurrent; }
void FontMetrics::SetCurrent(const FontMetrics* metrics) { gCurrent = metrics; }

float FontMetrics::Advance(char32_t codePoint) const {
  // The size test must come first, since decoded code points go far beyond the 256 entries.
  if (codePoint < advance.size() && present[codePoint]) return advance[codePoint];
  return advance['?'];
}

float FontMetrics::Measure(std::string_view text, float pixelSize) const {
  // Without a base size the advances count as pixels, unscaled.
  const float scale = baseSize > 0 ? pixelSize / baseSize : 1.0f;
  float w = 0;
  for (char32_t c : DecodeUtf8(text)) w += Advance(c) * scale;
  return w;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence. 0xE2 >> 4 is 14, so two more follow.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cont & 0xC0u) != 0x80u) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      c = (c << 6) | (cont & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh: E2 41 41
      // gives U+FFFD, 'A', 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::vector<std::string> WrapText(const FontMetrics& font, std::string_view text, float pixelSize, float maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets a trailing '\n' produce a last empty line, and empty text one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
      size_t space = para.find(' ', i);
      std::string_view word = para.substr(i, space == std::string_view::npos ? std::string_view::npos : space - i);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // A word on an empty line is taken unmeasured, so an overlong word cannot loop or leave a
      // blank line before it.
      if (!line.empty() && font.Measure(candidate, pixelSize) > maxWidth) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      if (space == std::string_view::npos) break;
      i = space + 1;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

TextBlock LayOutText(const FontMetrics& font, std::string_view text, Rect box, float pixelSize, TextAlignment align) {
  TextBlock block;
  if (text.empty() || pixelSize < 1) return block;
  const std::vector<std::string> lines = WrapText(font, text, pixelSize, std::max(box.width, pixelSize));
  block.lineHeight = font.LineHeight(pixelSize);
  const float total = block.lineHeight * static_cast<float>(lines.size());
  // Y points up, so top is the block's upper edge. Centred, a total of 40 in a height of 100 at y
  // 0 starts at 70 and ends at 30.
  float top = align.vertical == VerticalAlign::Upper   ? box.yMax()
              : align.vertical == VerticalAlign::Lower ? box.y + total
                                                       : box.y + (box.height + total) * 0.5f;
  const float firstTop = top;
  float left = 0, right = 0;
  for (const std::string& line : lines) {
    const float w = font.Measure(line, pixelSize);
    const float x = align.horizontal == HorizontalAlign::Left    ? box.x
                    : align.horizontal == HorizontalAlign::Right ? box.xMax() - w
                                                                 : box.x + (box.width - w) * 0.5f;
    // An empty list marks the first line, so both bounds must be updated before the push below.
    if (block.lines.empty() || x < left) left = x;
    if (block.lines.empty() || x + w > right) right = x + w;
    block.lines.push_back({line, x, top, w});
    top -= block.lineHeight;
  }
  block.extent = {left, firstTop - total, right - left, total};
  return block;
}

}  // namespace platform
