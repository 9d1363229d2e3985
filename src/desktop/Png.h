// Screenshots: RGB pixels read back from GL, written to and read from PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first, 3 bytes a pixel

  // Distinct colours among the pixels (counting stops at `limit`).
  size_t DistinctColours(size_t limit = 1000000) const;
  // Share of the pixels that differ from the first pixel.
  double ShareUnlikeFirst() const;
  // The part `width` x `height` from column `x`, row `y` (rows top first), cut to the picture.
  Picture Region(int x, int y, int width, int height) const;
};

// Reads the current framebuffer (GL's rows bottom first) into a picture, top row first.
Picture ReadFramebuffer(int width, int height);
// False (with `error`) when the file cannot be written.
bool WritePng(const std::string& file, const Picture& picture, std::string& error);
bool ReadPng(const std::string& file, Picture& picture, std::string& error);

}  // namespace desktop
