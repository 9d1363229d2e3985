/*
 * Draws material textures pixel by pixel into square RGBA pictures, with a coordinate hash as the
 * source of all their irregularity. DrawPattern picks a colour rule from the material's pattern,
 * builds each pixel from the base or line colour, a per-pixel speckle and smoother noise, and
 * writes it through a Canvas, which owns the picture until Take moves it out. The noise lattice
 * wraps at the picture's size, so it meets itself at the edges. The seed depends on the pattern
 * alone, so two materials of one pattern share their grain and differ in colour.
 */
#include "desktop/Patterns.h"

#include <algorithm>
#include <cmath>

#include "platform/core/WrapAround.h"

using platform::Color;
using platform::MaterialInfo;
using platform::MaterialPattern;

namespace desktop {

namespace {

// Integer hash of a lattice point: the source of every "random" grain, so a pattern is the
// same on every run and every machine. Its products wrap by design.
GAME_WRAPS_AROUND uint32_t Hash(int x, int y, uint32_t seed) {
  // Each input has its own odd factor, so swapping x and y changes the hash; the casts make
  // negative coordinates wrap instead of overflowing a signed int.
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Keeps 24 bits, which a float holds exactly, so the result stays below 1 and Rand times the size
// is still a valid column.
float Rand(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFFFFu) / 16777216.0f; }

// The % operator keeps the sign, so the second step lifts negative remainders: Wrap(-1, 8) is (-1
// + 8) % 8 = 7. n must be positive.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Smooth noise on a lattice of `cells` per side that wraps with the picture.
float Noise(float x, float y, int cells, int size, uint32_t seed) {
  // At size 128 with 8 cells, x = 20 lies at 1.25: a quarter of the way from lattice point 1 to 2.
  float fx = x * static_cast<float>(cells) / static_cast<float>(size);
  float fy = y * static_cast<float>(cells) / static_cast<float>(size);
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  // Smoothstep: 0.25 becomes 0.15625. Its slope is zero at both ends, so the lattice does not show
  // as creases.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // In the last cell the right-hand neighbour wraps to column 0, which joins the picture to its
  // own repeat.
  auto at = [&](int i, int j) { return Rand(Wrap(i, cells), Wrap(j, cells), seed); };
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}

// Noise of several octaves, in 0..1.
float Fbm(float x, float y, int cells, int size, uint32_t seed, int octaves = 3) {
  float sum = 0, weight = 0, amp = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave has twice the cells and half the weight, and its own seed so that the grains do
    // not line up. Three octaves weigh 1 + 0.5 + 0.25 = 1.75, and dividing by that brings the sum
    // back to 0..1.
    sum += amp * Noise(x, y, cells << o, size, seed + static_cast<uint32_t>(o) * 101u);
    weight += amp;
    amp *= 0.5f;
  }
  return sum / weight;
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Shades may go above 1 until here, where they are clamped; 0.5 rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

class Canvas {
 public:
  explicit Canvas(int size) { picture_.size = size, picture_.rgba.assign(static_cast<size_t>(size * size) * 4, 255); }
  void Set(int x, int y, Color c) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture_.size) + static_cast<size_t>(x)) * 4;
    picture_.rgba[i] = Byte(c.r), picture_.rgba[i + 1] = Byte(c.g), picture_.rgba[i + 2] = Byte(c.b);
    // The picture is opaque whatever alpha the colour has.
    picture_.rgba[i + 3] = 255;
  }
  Picture8 Take() { return std::move(picture_); }

 private:
  Picture8 picture_;
};

// Distance in pixels from `p` to the nearest multiple of `period` (lines every period).
int ToLine(int p, int period) {
  // Measures to the line on either side: at period 128, p = 126 is 2 away from the next line.
  int m = Wrap(p, period);
  return std::min(m, period - m);
}

}  // namespace

Color Picture8::At(int x, int y) const {
  size_t i = (static_cast<size_t>(Wrap(y, size)) * static_cast<size_t>(size) + static_cast<size_t>(Wrap(x, size))) * 4;
  return {static_cast<float>(rgba[i]) / 255.0f, static_cast<float>(rgba[i + 1]) / 255.0f,
          static_cast<float>(rgba[i + 2]) / 255.0f, static_cast<float>(rgba[i + 3]) / 255.0f};
}

// At size 128 a brick is 32 by 16 pixels with 2 pixels of mortar.
BrickLayout BrickLayoutFor(int size) { return {8, 4, std::max(1, size / 64)}; }

Picture8 DrawPattern(const MaterialInfo& m, int size) {
  // Below 8 pixels a row or plank height would be 0 and the divisions by it would fail; a smaller
  // request returns a 16-pixel picture.
  size = std::max(size, 16);
  Canvas canvas(size);
  const Color base = m.color, line = m.lineColor;
  const auto seed = static_cast<uint32_t>(m.pattern) * 7919u + 17u;
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float grain = Rand(x, y, seed) - 0.5f;  // per-pixel speckle, -0.5..0.5
      Color c = base;
      switch (m.pattern) {
        case MaterialPattern::Plain: c = Shade(base, 1.0f + 0.03f * grain); break;
        case MaterialPattern::Brick: {
          BrickLayout b = BrickLayoutFor(size);
          int courseH = size / b.courses, brickW = size / b.perCourse;
          int course = y / courseH;
          // Odd courses shift by half a brick, 16 pixels at size 128. The wrap then gives a brick
          // cut by the right edge the same number as its other half: x = 120 becomes 136, then 8,
          // so brick 0, like x = 0.
          int shifted = x + (course % 2 == 1 ? brickW / 2 : 0);
          int brick = Wrap(shifted, size) / brickW;
          // Mortar runs along the bottom of each course and the left of each brick.
          bool mortar = Wrap(y, courseH) < b.mortar || Wrap(shifted, brickW) < b.mortar;
          if (mortar) {
            c = Shade(line, 1.0f + 0.06f * grain);
          } else {
            float tone = 0.88f + 0.22f * Rand(brick, course, seed + 1);
            float edge = Wrap(y, courseH) == b.mortar ? 0.86f : 1.0f;  // a shadow under the mortar
            c = Shade(base, tone * edge * (1.0f + 0.1f * grain) * (0.94f + 0.12f * Fbm(fx, fy, 8, size, seed + 2)));
          }
          break;
        }
        case MaterialPattern::Planks: {
          constexpr int kPlanks = 8;
          int plankH = size / kPlanks;
          int plank = y / plankH;
          int joint = static_cast<int>(Rand(plank, 0, seed) * s);
          bool seam = Wrap(y, plankH) == 0 || ToLine(x - joint, size) == 0;
          if (seam) {
            c = line;
          } else {
            float tone = 0.85f + 0.25f * Rand(plank, 1, seed + 3);
            float phase = Rand(plank, 2, seed) * 6.28f;
            // The sine runs across the plank, a ring about every 3.7 pixels; noise bends it by up
            // to 3 radians along the way, and phase keeps neighbouring planks from lining up.
            float ring = 0.5f + 0.5f * std::sin(fy * 1.7f + phase + 3.0f * Fbm(fx, fy, 4, size, seed + 4));
            c = Shade(base, tone * (0.9f + 0.14f * ring) * (1.0f + 0.05f * grain));
          }
          break;
        }
        case MaterialPattern::Tiles: {
          constexpr int kTiles = 4;
          int tileW = size / kTiles;
          int grout = std::max(1, size / 64);
          bool joint = Wrap(x, tileW) < grout || Wrap(y, tileW) < grout;
          if (joint) {
            c = line;
          } else {
            float tone = 0.94f + 0.1f * Rand(x / tileW, y / tileW, seed + 5);
            c = Shade(base, tone * (0.97f + 0.06f * Fbm(fx, fy, 8, size, seed + 6)) * (1.0f + 0.02f * grain));
          }
          break;
        }
        case MaterialPattern::Carpet: {
          float weave = ((x / 2 + y / 2) % 2 == 0) ? 1.03f : 0.97f;
          c = Shade(base, weave * (1.0f + 0.22f * grain) * (0.92f + 0.16f * Fbm(fx, fy, 8, size, seed + 7)));
          break;
        }
        case MaterialPattern::Asphalt: {
          float tar = (1.0f + 0.35f * grain) * (0.9f + 0.2f * Fbm(fx, fy, 8, size, seed + 8));
          c = Shade(base, tar);
          // A dashed line down the middle: 3 of every 8 parts of the repeat painted.
          int halfWidth = std::max(1, size / 80);
          // The line is centred on row 0 and wraps: at size 128 it covers rows 127, 0 and 1, and
          // the dash columns 0 to 47.
          bool painted = ToLine(y, size) <= halfWidth && Wrap(x, size) < size * 3 / 8;
          if (painted) c = Shade(line, 0.94f + 0.08f * grain);
          break;
        }
        case MaterialPattern::Kerb: {
          int stoneW = size / 2;
          int joint = std::max(1, size / 64);
          if (Wrap(x, stoneW) < joint) {
            c = line;
          } else {
            float tone = 0.94f + 0.1f * Rand(x / stoneW, 0, seed + 9);
            c = Shade(base, tone * (1.0f + 0.18f * grain) * (0.95f + 0.1f * Fbm(fx, fy, 8, size, seed + 10)));
          }
          break;
        }
        case MaterialPattern::Grass: {
          float patch = Fbm(fx, fy, 4, size, seed + 11, 4);
          // Blades: short strokes, darker or lighter, a few pixels tall.
          float blade = Rand(x, y / 3, seed + 12);
          // Patch noise up to 0.35 leaves the base colour, from about 0.8 it gives the full line
          // colour, and 0.55 mixes in 0.44 of it.
          c = Mix(base, line, std::clamp((patch - 0.35f) * 2.2f, 0.0f, 1.0f));
          // About 15% of the strokes are light and 15% dark; the others get the speckle.
          c = Shade(c, blade > 0.85f ? 1.18f : blade < 0.15f ? 0.82f : 1.0f + 0.08f * grain);
          break;
        }
        case MaterialPattern::Concrete: {
          // Two pixels either side of the repeat's edge, so the joint is whole where slabs meet.
          bool joint = x == 0 || x == size - 1 || y == 0 || y == size - 1;
          if (joint) {
            c = line;
          } else {
            float mottle = Fbm(fx, fy, 4, size, seed + 13, 4);
            c = Shade(base, (0.9f + 0.2f * mottle) * (1.0f + 0.12f * grain));
          }
          break;
        }
        case MaterialPattern::Glass: {
          int frame = std::max(2, size / 24);
          int edge = std::min({x, y, size - 1 - x, size - 1 - y});
          if (edge < frame) {
            c = Shade(line, edge == 0 ? 0.8f : 1.0f);
          } else {
            // Sky reflected brighter towards the top, and two diagonal streaks of light.
            float up = fy / s;
            // Repeats every half picture along x + y: at size 128, sums within about 4.5 of 23, 87
            // and so on are lightened.
            float streak = std::fabs(std::fmod(fx + fy + s, s * 0.5f) - s * 0.18f) < s * 0.035f ? 0.18f : 0.0f;
            c = Mix(Shade(base, 0.85f + 0.25f * up), {1, 1, 1, 1}, streak);
          }
          break;
        }
        case MaterialPattern::Metal: {
          // Hashed by row alone, so each scratch runs the whole width.
          float brushed = Rand(0, y, seed + 14) - 0.5f;
          c = Shade(base, 1.0f + 0.1f * brushed + 0.05f * grain + 0.06f * (Noise(fx, fy, 2, size, seed + 15) - 0.5f));
          break;
        }
        case MaterialPattern::Fabric: {
          bool over = ((x / 2) % 2) == ((y / 2) % 2);
          float thread = over ? 1.07f : 0.91f;
          c = Shade(base, thread * (1.0f + 0.05f * grain) * (0.96f + 0.08f * Fbm(fx, fy, 4, size, seed + 16)));
          break;
        }
        case MaterialPattern::Plaster: {
          c = Shade(base, (0.95f + 0.09f * Fbm(fx, fy, 8, size, seed + 17, 4)) * (1.0f + 0.04f * grain));
          break;
        }
        case MaterialPattern::Roof: {
          constexpr int kRows = 8;
          int rowH = size / kRows;
          int row = y / rowH;
          int tileW = size / 8;
          int shifted = x + (row % 2 == 1 ? tileW / 2 : 0);
          // Each row darkens towards its lower edge, where it overlaps the row below.
          float depth = static_cast<float>(Wrap(y, rowH)) / static_cast<float>(rowH);
          if (Wrap(shifted, tileW) == 0 || Wrap(y, rowH) == 0) {
            c = line;
          } else {
            // Wrapped like the bricks, so a tile split by the picture's edge has one tone.
            float tone = 0.9f + 0.16f * Rand(Wrap(shifted, size) / tileW, row, seed + 18);
            c = Shade(base, tone * (0.78f + 0.26f * depth) * (1.0f + 0.06f * grain));
          }
          break;
        }
      }
      canvas.Set(x, y, c);
    }
  }
  return canvas.Take();
}

}  // namespace desktop
