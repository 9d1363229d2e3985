// The pictures of the material library and of the built-in surfaces of composite shapes
// (cloth, glass, paint, rubber), drawn from their patterns (Patterns.h) the first time the
// renderer meets a library, each a plain 2D texture with mipmaps (so far surfaces do not
// shimmer). Plain 2D textures, not the layers of an array: Mesa's software renderer samples
// them on its fast path, several times faster, which pays for a draw call per material.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "desktop/Gl.h"
#include "desktop/Patterns.h"
#include "desktop/Shapes.h"
#include "platform/core/Assets.h"

namespace desktop {

class MaterialTextures {
 public:
  MaterialTextures() = default;
  ~MaterialTextures();
  MaterialTextures(const MaterialTextures&) = delete;
  MaterialTextures& operator=(const MaterialTextures&) = delete;

  // The plain white texture (0) and the built-in surfaces. Needs a current GL context.
  void Init();
  // Draws and uploads every material of `catalog` the first time it is seen (a new scene
  // library brings its own list); null keeps what there is.
  void Use(const platform::AssetCatalog* catalog);
  // Index of a library material, or -1 for "" and names the library does not hold.
  int ForMaterial(const std::string& name) const;
  // Index of a built-in surface; Surface::Plain is the plain white texture, 0.
  int ForSurface(Surface surface) const { return surfaces_[static_cast<size_t>(surface)]; }
  // Repeats per metre of surface (1 / the material's tile) and the GL texture of an index.
  float PerMetre(int index) const { return perMetre_[static_cast<size_t>(index)]; }
  GLuint texture(int index) const { return textures_[static_cast<size_t>(index)]; }

 private:
  int Add(const platform::MaterialInfo& info);
  void Upload(GLuint texture, const Picture8& picture);
  std::vector<GLuint> textures_;
  std::vector<float> perMetre_;
  std::array<int, static_cast<size_t>(Surface::Count)> surfaces_{};
  std::map<std::string, int, std::less<>> byName_;
  const platform::AssetCatalog* catalog_ = nullptr;
};

}  // namespace desktop
