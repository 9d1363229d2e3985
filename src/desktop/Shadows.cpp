#include "desktop/Shadows.h"

#include <algorithm>

using platform::Vec3;

namespace desktop {

namespace {

const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uFog;
out float vFade;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  // Far shadows fade into the haze as the ground does.
  vFade = exp(-uFog * length(world.xyz - uEye));
  gl_Position = uViewProj * world;
}
)";

const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in float vFade;
uniform float uDarkness;
out vec4 outColor;
void main() {
  outColor = vec4(0.0, 0.0, 0.0, uDarkness * vFade);
}
)";

// How much of the light a shadow takes away from the ground: the sun's share of what a face
// turned up receives (the rest is the sky's).
constexpr float kDarkness = 0.42f;
// The road surface, and how far above what they lie on the shadows are drawn.
constexpr float kRoadTop = 0.05f;
constexpr float kLift = 0.02f;
// A solid whose lowest point is higher than this stands on nothing near the ground (a roof,
// a lamp's head): its shadow falls to the ground.
constexpr float kStandsNear = 0.3f;

}  // namespace

Vec3 SunDirection() { return Vec3{0.45f, 0.8f, 0.35f}.Normalized(); }

Mat4 FlattenOnto(float height) {
  const Vec3 s = SunDirection();
  const float kx = s.x / s.y, kz = s.z / s.y;
  Mat4 m;
  m.at(0, 1) = -kx, m.at(0, 3) = kx * height;
  m.at(1, 1) = 0.0f, m.at(1, 3) = height;
  m.at(2, 1) = -kz, m.at(2, 3) = kz * height;
  return m;
}

float ShadowPlaneFor(float bottom) {
  float on = bottom > kStandsNear ? 0.0f : std::max(bottom, 0.0f);
  return std::max(on, kRoadTop) + kLift;
}

GroundShadows::~GroundShadows() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool GroundShadows::Init(std::string& error) {
  program_ = BuildProgram(kShadowVertex, kShadowFragment, error);
  if (program_ == 0) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uDarkness_ = glGetUniformLocation(program_, "uDarkness");
  return true;
}

void GroundShadows::Begin(const Mat4& viewProj, Vec3 eye, float fog) {
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.data());
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  glUniform1f(uFog_, fog);
  glUniform1f(uDarkness_, kDarkness);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // Each pixel darkened once: the first copy to reach it marks it in the stencil.
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GroundShadows::End() {
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LEQUAL);
}

}  // namespace desktop
