// The pictures of the material library, drawn by our own code when the window opens: no
// image files. Pure pixels, no GL (the renderer uploads them), so tests can look at them.
//
// A pattern is a square picture that tiles seamlessly (every noise and every line wraps
// at the edges) and covers `tile` metres of surface per repeat. u runs left to right
// (along a wall, along a road or a plank), v bottom to top (up a wall, across a road);
// row 0 is v = 0. Surfaces are centred on v = 0, so the asphalt's lane line, on row 0,
// runs down the middle of a road as wide as one tile. Every picture is a pure function of
// the material: the same entry always gives the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Assets.h"

namespace desktop {

struct Picture8 {
  int size = 0;               // width and height in pixels
  std::vector<uint8_t> rgba;  // rows from v = 0 up, 4 bytes a pixel
  platform::Color At(int x, int y) const;
};

// Pixels per side of every pattern.
inline constexpr int kPatternSize = 128;

Picture8 DrawPattern(const platform::MaterialInfo& material, int size = kPatternSize);

// The pattern's own layout, for the picture and for tests: bricks a course high and a
// brick long, in pixels of a `size` picture.
struct BrickLayout {
  int courses;      // rows of bricks per repeat
  int perCourse;    // bricks per row
  int mortar;       // mortar line thickness in pixels
};
BrickLayout BrickLayoutFor(int size);

}  // namespace desktop
