/*
 * Keeps one growing list of GL textures and a parallel list of repeats per metre, both addressed
 * by the same index. Init fills the front of the list with white and the built-in surfaces; Use
 * then appends each library's materials and records their indices by name. An index stays valid
 * for the object's lifetime, because entries are redrawn in place and never removed. Init has to
 * run before Use: it does nothing once the list holds a texture.
 */
#include "desktop/MaterialTextures.h"

using platform::Color;
using platform::MaterialInfo;
using platform::MaterialPattern;

namespace desktop {

MaterialTextures::~MaterialTextures() {
  // Deleting the textures needs the GL context still current.
  if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

void MaterialTextures::Init() {
  if (!textures_.empty()) return;
  GLuint white = 0;
  const uint8_t pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // The default minifying filter expects mipmaps; with this single level the texture would be
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  textures_.push_back(white);
  perMetre_.push_back(1.0f);
  // Any surface not given a pattern below falls back to index 0, white.
  surfaces_.fill(0);
  // Built-in surfaces are drawn in white and greys: the part's own colour tints them.
  auto builtIn = [this](MaterialPattern pattern, Color line, float tile) {
    MaterialInfo info;
    info.pattern = pattern;
    info.color = {1, 1, 1, 1};
    info.lineColor = line;
    info.tile = tile;
    return Add(info);
  };
  surfaces_[static_cast<size_t>(Surface::Cloth)] = builtIn(MaterialPattern::Fabric, {1, 1, 1, 1}, 0.25f);
  surfaces_[static_cast<size_t>(Surface::Glass)] = builtIn(MaterialPattern::Glass, {0.75f, 0.75f, 0.75f, 1}, 1.2f);
  surfaces_[static_cast<size_t>(Surface::Paint)] = builtIn(MaterialPattern::Metal, {1, 1, 1, 1}, 1.5f);
  surfaces_[static_cast<size_t>(Surface::Rubber)] = builtIn(MaterialPattern::Carpet, {1, 1, 1, 1}, 0.3f);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void MaterialTextures::Upload(GLuint texture, const Picture8& picture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.size, picture.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // The nearest texel of the nearest mipmap level: one fetch a pixel, which a software
  // renderer can afford on every surface at full resolution (filtering costs four).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Repeating lets coordinates run past 1, as they do when a surface is larger than one tile.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

int MaterialTextures::Add(const MaterialInfo& info) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  Upload(texture, DrawPattern(info));
  textures_.push_back(texture);
  // A tile of 0.25 gives 4 repeats a metre, one of 1.25 gives 0.8.
  perMetre_.push_back(1.0f / info.tile);
  return static_cast<int>(textures_.size()) - 1;
}

void MaterialTextures::Use(const platform::AssetCatalog* catalog) {
  // Catalogs are compared by address, so changes made inside the current one are not picked up.
  if (catalog == nullptr || catalog == catalog_) return;
  catalog_ = catalog;
  for (const auto& [name, info] : catalog->materials) {
    auto it = byName_.find(name);
    if (it != byName_.end()) {
      // The same name from another library: drawn again, in place, in case it changed.
      Upload(textures_[static_cast<size_t>(it->second)], DrawPattern(info));
      perMetre_[static_cast<size_t>(it->second)] = 1.0f / info.tile;
    } else {
      byName_[name] = Add(info);
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

int MaterialTextures::ForMaterial(const std::string& name) const {
  if (name.empty()) return -1;
  auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

}  // namespace desktop
