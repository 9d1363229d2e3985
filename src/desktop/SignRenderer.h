// Draws the world's signs (platform::Sign): a flat board and its words in the UI's font,
// as textured quads in the 3D view, depth-tested against the solids around them.
#pragma once

#include <string>
#include <vector>

#include "desktop/Font.h"
#include "desktop/Gl.h"
#include "desktop/GlMath.h"
#include "platform/media/Sign.h"
#include "platform/scene/World.h"

namespace desktop {

// One corner of a sign's quads, in world space.
struct SignVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// The quads of one sign in its own frame (metres, the board centred on the origin in the
// XY plane, read from +Z): the board (unless its colour is see-through), then one quad per
// letter, the line centred and as tall as the board allows within its width. Letters the
// font lacks are drawn as its '?'.
std::vector<SignVertex> LayOutSign(const platform::Sign& sign, const Font& font);

class SignRenderer {
 public:
  SignRenderer() = default;
  ~SignRenderer();
  SignRenderer(const SignRenderer&) = delete;
  SignRenderer& operator=(const SignRenderer&) = delete;

  // Needs a current GL context and a started font library. False (with `error`) when the
  // font or the shaders do not load; the signs are then not drawn.
  bool Init(std::string& error);
  // Draws every active sign of `world` within `reach` metres of `eye`, but for one that
  // stands between the eye and `focus` (the one a follow camera follows; null for none):
  // that one is left out, as a wall in the way is made see-through; and so is one closer to
  // the eye than its own width.
  void Draw(const platform::World& world, const Mat4& viewProj, platform::Vec3 eye, const platform::Vec3* focus,
            float fog, platform::Color fogColor, float reach);

 private:
  Font font_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uViewProj_ = -1, uCamPos_ = -1, uFog_ = -1, uFogColor_ = -1, uAtlas_ = -1;
  bool ready_ = false;
  std::vector<SignVertex> vertices_;
};

}  // namespace desktop
