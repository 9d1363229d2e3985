// The sun and the shadows it casts on the ground. One direction lights every solid and the
// ground; each solid that rises above the ground is drawn a second time flattened along
// the sun onto the ground it stands on, in a translucent dark, so people, cars, furniture
// and houses stand on the ground they shade.
//
// Why flattened copies and not a shadow map: on a software renderer at full resolution a
// shadow-map lookup in every ground pixel cost a fifth of the frame, for the same shade on
// the ground; a flattened copy costs only the pixels it darkens. Where copies overlap (a
// box's front and back, two people side by side) the ground is darkened once: the copies
// write depth on their plane, and a second copy at the same place fails the depth test.
// What they leave out: shadows falling onto walls and onto other solids.
#pragma once

#include <string>

#include "desktop/Gl.h"
#include "desktop/GlMath.h"
#include "platform/core/Math.h"

namespace desktop {

// Towards the sun (unit length): high in the south-east, so shadows fall north-west.
platform::Vec3 SunDirection();

// Maps a point to where the sun throws it on the level plane at `height`: along the sun's
// direction, down (or up) to the plane.
Mat4 FlattenOnto(float height);

// The height a solid's shadow lies at, from the lowest point of the solid: on what it
// stands on when that is near the ground (a floor, a pavement, a kerb), else on the ground;
// never below the road surface, a little above it so the shade covers the road too.
float ShadowPlaneFor(float bottom);

// The program that draws the flattened copies. Needs a current GL context.
class GroundShadows {
 public:
  GroundShadows() = default;
  ~GroundShadows();
  GroundShadows(const GroundShadows&) = delete;
  GroundShadows& operator=(const GroundShadows&) = delete;

  bool Init(std::string& error);
  // Binds the program and the blending for the copies; the caller then draws them with the
  // instanced layout (model matrix columns at locations 2..5). End puts the state back.
  void Begin(const Mat4& viewProj, platform::Vec3 eye, float fog);
  void End();

 private:
  GLuint program_ = 0;
  GLint uViewProj_ = -1, uEye_ = -1, uFog_ = -1, uDarkness_ = -1;
};

}  // namespace desktop
