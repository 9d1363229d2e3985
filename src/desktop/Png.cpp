/*
 * Holds screenshots as tightly packed RGB bytes, fills them from GL or a PNG file, writes them
 * out, and measures or crops them. The pixel arithmetic relies on rgb holding width x height x 3
 * bytes with no padding between rows. Reading the framebuffer turns GL's bottom-first rows over,
 * so the rest deals with top-first rows alone. The PNG pair goes through libpng's simplified API
 * and reports failure by returning false with a message in error.
 */
#include "desktop/Png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_set>

#include "desktop/Gl.h"

namespace desktop {

size_t Picture::DistinctColours(size_t limit) const {
  std::unordered_set<uint32_t> seen;
  // Each colour becomes one 24-bit key, and the loop ends once limit keys are found, so a result
  // equal to limit means at least that many.
  for (size_t i = 0; i + 2 < rgb.size() && seen.size() < limit; i += 3) {
    seen.insert(static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  return seen.size();
}

double Picture::ShareUnlikeFirst() const {
  if (rgb.size() < 3) return 0;
  size_t unlike = 0, total = rgb.size() / 3;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    if (rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2]) ++unlike;
  }
  return static_cast<double>(unlike) / static_cast<double>(total);
}

Picture Picture::Region(int x, int y, int w, int h) const {
  Picture out;
  // Both edges are clamped before the size is taken: in a picture 10 wide, x = 8 and w = 5 give
  // edges 8 and 10, so 2 columns.
  const int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
  out.width = std::clamp(x + w, 0, width) - x0;
  out.height = std::clamp(y + h, 0, height) - y0;
  for (int row = y0; row < y0 + out.height; ++row) {
    const auto from = rgb.begin() + (static_cast<ptrdiff_t>(row) * width + x0) * 3;
    out.rgb.insert(out.rgb.end(), from, from + static_cast<ptrdiff_t>(out.width) * 3);
  }
  return out;
}

Picture ReadFramebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  p.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // Row 0 of a 3-row picture comes from GL's row 2.
    const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
    uint8_t* dst = p.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return p;
}

bool WritePng(const std::string& file, const Picture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, file.c_str(), 0, picture.rgb.data(), 0, nullptr) == 0) {
    error = "cannot write '" + file + "': " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& file, Picture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
    error = "cannot read '" + file + "': " + image.message;
    return false;
  }
  // Set between the two libpng calls: it asks for 8-bit RGB whatever the file stores, and
  // PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    error = "cannot decode '" + file + "': " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace desktop
