#include "desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/SkyCup.h"
#include "platform/scene/SceneLoader.h"

#include "platform/media/Animation.h"
#include "platform/media/Camera.h"
#include "platform/packages/FollowCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/media/Mesh.h"
#include "platform/media/Particles.h"
#include "platform/media/Roof.h"
#include "platform/physics/Physics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using platform::Color;
using platform::Quat;
using platform::Vec3;

namespace desktop {

namespace {

// Light is worked out per vertex (the solids are flat-faced, so it is exact for them), and so
// is the fog of a solid no bigger than kPixelFogExtent: across a face that small the haze
// changes too little to tell its straight blend from the true curve, and each pixel is left
// one multiply-add over its material's pattern (the shape a software renderer shades
// fastest). The few large faces (roads, the town's ground, long walls and roofs) pass the
// way to the eye on and take their fog per pixel (PIXEL_FOG): blended from its corners, the
// haze of a road under the camera would be that of its far ends. A solid without a material
// is drawn by the same shader without the texture lookup (TEXTURED undefined): on a software
// renderer every lookup is paid per pixel. The open ground beyond the town is not a mesh but
// drawn by the sky pass, where nothing covers it.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iUnlit;
layout(location = 8) in vec2 aUv;
layout(location = 9) in vec3 aTangent;
layout(location = 10) in float iPerMetre;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSun;
uniform float uFog;
uniform vec3 uFogColor;
out vec2 vUv;
#ifdef PIXEL_FOG
out vec3 vToEye;
out vec4 vColor;
out float vFogScale;
#else
out vec4 vLit;   // the lit colour, less what the haze takes, and the opacity
out vec3 vHaze;  // the haze's share of the pixel
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 m3 = mat3(model);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 facing = m3 * aNormal;
  vec3 n = normalize(facing);
  float diffuse = max(dot(n, uSun), 0.0) * (1.0 - iUnlit);
  float sky = 0.5 + 0.5 * n.y;
  vec4 color = vec4(iColor.rgb * mix(0.34 + 0.22 * sky + 0.62 * diffuse, 1.0, iUnlit), iColor.a);
  // Metres of surface (the same sums as SurfaceUv), in repeats of the material.
  float su = length(m3 * aTangent), sv = length(m3 * cross(aNormal, aTangent));
  vec2 uv = aUv * vec2(su, sv);
  if (abs(facing.y) > 0.7 * length(facing) && sv > su) uv = uv.yx;
  vUv = uv * iPerMetre;
#ifdef PIXEL_FOG
  vColor = color;
  vFogScale = 1.0 - iUnlit;
  vToEye = world.xyz - uCamPos;
#else
  float fog = min(1.0 - exp(-uFog * length(world.xyz - uCamPos)), 0.85) * (1.0 - iUnlit);
  vLit = vec4(color.rgb * (1.0 - fog), color.a);
  vHaze = uFogColor * fog;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
#ifdef PIXEL_FOG
in vec3 vToEye;
in vec4 vColor;
in float vFogScale;
#else
in vec4 vLit;
in vec3 vHaze;
#endif
uniform sampler2D uTexture;
uniform float uFog;
uniform vec3 uFogColor;
out vec4 outColor;
void main() {
#ifdef TEXTURED
  vec3 surface = texture(uTexture, vUv).rgb;
#else
  vec3 surface = vec3(1.0);
#endif
#ifdef PIXEL_FOG
  vec3 lit = surface * vColor.rgb;
  // 1 - exp(-x) with exp(x) as its series to the fourth power: off the true curve by 0.007
  // at most up to where the haze stops thickening (x = 1.9, fog 0.85), and cheaper than exp
  // in every pixel of a software renderer.
  float x = uFog * length(vToEye);
  float fog = 1.0 - 1.0 / (1.0 + x * (1.0 + x * (0.5 + x * (0.16666667 + x * 0.04166667))));
  outColor = vec4(mix(lit, uFogColor, min(fog, 0.85) * vFogScale), vColor.a);
#else
  outColor = vec4(surface * vLit.rgb + vHaze, vLit.a);
#endif
}
)";

// The sky and the open ground fill what nothing else covered (drawn after the solids, at
// the far plane). They are drawn on a cup round the eye: a ring on the ground plane from
// where the town's own ground is sure to cover the view out to the reach, a wall round it
// and a lid. Each pixel of the cup looks along its own ray (the way from the eye to the
// cup, which varies linearly across each face), so the cup's shape changes nothing of the
// picture; it only keeps the pass off the pixels of the near ground, most of the lower
// screen, which a full-screen pass would have tested one by one. A ray that meets the
// ground plane within reach shows the lit, fogged grass; beyond it the far ground fades
// into the horizon.
const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
  vDir = aPos - uCamPos;
  vec4 clip = uViewProj * vec4(aPos, 1.0);
  gl_Position = clip.xyww;  // on the far plane, behind every solid
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
uniform vec3 uEye;  // the eye's height above the ground in y
uniform vec3 uGrass;
uniform float uFog;
uniform float uReach;
uniform vec3 uSun;
out vec4 outColor;
void main() {
  vec3 d = normalize(vDir);
  float y = d.y;
  float t = abs(y) > 1e-5 ? -uEye.y / y : -1.0;
  vec3 c;
  if (t > 0.0 && t < uReach) {
    c = mix(uGrass, uHorizon, min(1.0 - exp(-uFog * t), 0.85));
  } else {
    c = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(clamp(y, 0.0, 1.0)))
                 : mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
    // The sun: a bright disc with a soft glow round it.
    float toSun = max(dot(d, uSun), 0.0);
    c = mix(c, vec3(1.0, 0.98, 0.88), smoothstep(0.9985, 0.9992, toSun) + 0.25 * pow(toSun, 64.0));
  }
  outColor = vec4(c, 1.0);
}
)";

constexpr Color kHorizon{0.78f, 0.86f, 0.93f, 1};
constexpr Color kZenith{0.33f, 0.56f, 0.86f, 1};
constexpr Color kFarGround{0.36f, 0.5f, 0.3f, 1};
constexpr Color kGrass{0.38f, 0.56f, 0.3f, 1};
// The ground plane, a little below the town's own floor, and how far out it is seen.
constexpr float kGroundY = -0.06f;
constexpr float kFog = 0.0035f;
constexpr float kGroundReach = 2000.0f;
// How far from the camera solids cast their shadows.
constexpr float kShadowReach = 45.0f;
// How far above the ground a solid must reach to cast a shadow.
constexpr float kCastsAbove = 0.2f;
// A solid longer than this on some side takes its fog per pixel (see the shaders above):
// across a face this long, seen from close by, the straight blend of the haze is off by
// about 5% at most.
constexpr float kPixelFogExtent = 32.0f;

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// How long the unit primitive's side along `axis` is once placed by `model`.
float ColumnLength(const Mat4& model, int axis) {
  return std::sqrt(model.at(0, axis) * model.at(0, axis) + model.at(1, axis) * model.at(1, axis) +
                   model.at(2, axis) * model.at(2, axis));
}

}  // namespace

// What a figure is doing: its Animator's state, or, while that state is a resting one, the
// strongest motion among the controller's bool parameters that are on (game code often
// drives the look through "walk" and "run" flags alone); else its strongest clip.
Motion MotionFrom(const platform::GameObject& o, float& time) {
  // A clip playing on a layer above the base one (an attack) shows over whatever the
  // controller or the base clips are doing.
  if (auto* legacy = o.GetComponent<platform::LegacyAnimation>(); legacy != nullptr && legacy->isActiveAndEnabled()) {
    for (const auto& s : legacy->states()) {
      if (s->enabled && s->layer > 0 && s->weight > 0) {
        time = s->time;
        return MotionOf(s->name);
      }
    }
  }
  if (auto* animator = o.GetComponent<platform::Animator>(); animator != nullptr && animator->isActiveAndEnabled()) {
    // A layer raised over the base (a task's) shows the state it names.
    for (size_t layer = animator->layerStates.size(); layer > 1;) {
      --layer;
      const std::string& state = animator->layerStates[layer];
      if (!state.empty() && animator->GetLayerWeight(static_cast<int>(layer)) >= 0.5f) {
        time = static_cast<float>(platform::Time::time()) * animator->speed;
        return MotionOf(state);
      }
    }
    time = animator->stateTime();
    Motion m = MotionOf(animator->currentState());
    if (m != Motion::Idle) return m;
    static constexpr Motion kStrongestFirst[] = {Motion::Lie, Motion::Jump, Motion::Sit, Motion::Kick, Motion::Attack,
                                                 Motion::Run, Motion::Walk, Motion::Talk, Motion::Act};
    for (Motion wanted : kStrongestFirst) {
      for (const auto& [name, on] : animator->bools()) {
        if (on && MotionOf(name) == wanted) {
          time = static_cast<float>(platform::Time::time()) * animator->speed;
          return wanted;
        }
      }
    }
    return Motion::Idle;
  }
  if (auto* legacy = o.GetComponent<platform::LegacyAnimation>(); legacy != nullptr && legacy->isActiveAndEnabled()) {
    float best = 0;
    std::string state = "idle";
    for (const auto& s : legacy->states()) {
      if (s->enabled && s->weight >= best) {
        best = s->weight;
        state = s->name;
        time = s->time;
      }
    }
    return MotionOf(state);
  }
  time = static_cast<float>(platform::Time::time());
  return Motion::Idle;
}

bool Mirrors(const Mat4& m) {
  float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
              m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
              m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  return det < 0;
}

bool SegmentHitsUnitBox(const Mat4& toLocal, Vec3 from, Vec3 to) {
  Vec3 a = toLocal.TransformPoint(from), b = toLocal.TransformPoint(to);
  float t0 = 0, t1 = 1;
  const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  for (int i = 0; i < 3; ++i) {
    float d = pb[i] - pa[i];
    if (std::fabs(d) < 1e-9f) {
      if (pa[i] < -0.5f || pa[i] > 0.5f) return false;
      continue;
    }
    float u = (-0.5f - pa[i]) / d, v = (0.5f - pa[i]) / d;
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// How far round the point under `eye` the top of the solid box `model` (a unit box posed)
// surely covers the ground: only a box square to the axes, its top below the eye, counts.
float GroundCoveredBy(const Mat4& model, Vec3 eye) {
  const float sx = std::fabs(model.at(0, 0)), sy = std::fabs(model.at(1, 1)), sz = std::fabs(model.at(2, 2));
  const float skew = std::fabs(model.at(0, 1)) + std::fabs(model.at(0, 2)) + std::fabs(model.at(1, 0)) +
                     std::fabs(model.at(1, 2)) + std::fabs(model.at(2, 0)) + std::fabs(model.at(2, 1));
  if (skew > 1e-4f * (sx + sy + sz)) return 0;
  const float top = model.at(1, 3) + 0.5f * sy;
  if (eye.y <= top + 0.1f) return 0;
  return CoveredRadius(eye, {model.at(0, 3), model.at(1, 3), model.at(2, 3)}, {0.5f * sx, 0.5f * sy, 0.5f * sz}, 1.0f);
}

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo != 0) glDeleteBuffers(1, &m.vbo);
    if (m.ibo != 0) glDeleteBuffers(1, &m.ibo);
  }
  if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
  if (skyVbo_ != 0) glDeleteBuffers(1, &skyVbo_);
  if (instanceVbo_ != 0) glDeleteBuffers(1, &instanceVbo_);
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (colorRb_ != 0) glDeleteRenderbuffers(1, &colorRb_);
  if (depthRb_ != 0) glDeleteRenderbuffers(1, &depthRb_);
  for (Shading& sh : shading_) {
    if (sh.program != 0) glDeleteProgram(sh.program);
  }
  if (skyProgram_ != 0) glDeleteProgram(skyProgram_);
}

bool SceneRenderer::Init(std::string& error) {
  for (size_t i = 0; i < shading_.size(); ++i) {
    std::string defines;
    if ((i & kTextured) != 0) defines += "#define TEXTURED\n";
    if ((i & kPixelFog) != 0) defines += "#define PIXEL_FOG\n";
    auto withDefines = [&defines](const char* source) {
      std::string text = source;
      size_t line = text.find('\n') + 1;  // after "#version 300 es"
      return text.insert(line, defines);
    };
    Shading& sh = shading_[i];
    sh.program = BuildProgram(withDefines(kVertex).c_str(), withDefines(kFragment).c_str(), error);
    if (sh.program == 0) return false;
    sh.uViewProj = glGetUniformLocation(sh.program, "uViewProj");
    sh.uCamPos = glGetUniformLocation(sh.program, "uCamPos");
    sh.uFog = glGetUniformLocation(sh.program, "uFog");
    sh.uFogColor = glGetUniformLocation(sh.program, "uFogColor");
    sh.uSun = glGetUniformLocation(sh.program, "uSun");
    glUseProgram(sh.program);
    glUniform1i(glGetUniformLocation(sh.program, "uTexture"), 0);
  }
  glUseProgram(0);
  skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment, error);
  if (skyProgram_ == 0) return false;
  uSkySun_ = glGetUniformLocation(skyProgram_, "uSun");
  uSkyViewProj_ = glGetUniformLocation(skyProgram_, "uViewProj");
  uSkyCamPos_ = glGetUniformLocation(skyProgram_, "uCamPos");
  uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
  uSkyZenith_ = glGetUniformLocation(skyProgram_, "uZenith");
  uSkyGround_ = glGetUniformLocation(skyProgram_, "uGround");
  uSkyEye_ = glGetUniformLocation(skyProgram_, "uEye");
  uSkyGrass_ = glGetUniformLocation(skyProgram_, "uGrass");
  uSkyFog_ = glGetUniformLocation(skyProgram_, "uFog");
  uSkyReach_ = glGetUniformLocation(skyProgram_, "uReach");

  for (size_t i = 0; i < meshes_.size(); ++i) {
    MeshData data = BuildPrimitive(static_cast<Primitive>(i));
    Mesh& m = meshes_[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));  // NOLINT: GL's offset convention
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8 * sizeof(float)));
    m.count = static_cast<GLsizei>(data.indices.size());
    if (instanceVbo_ == 0) glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint col = 0; col < 4; ++col) {
      glEnableVertexAttribArray(2 + col);
      glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(col * 4 * sizeof(float)));
      glVertexAttribDivisor(2 + col, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16 * sizeof(float)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20 * sizeof(float)));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(21 * sizeof(float)));
    glVertexAttribDivisor(10, 1);
  }
  textures_.Init();
  if (!groundShadows_.Init(error)) return false;

  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  // A town without its signs is still playable: a missing font only leaves them out.
  if (std::string signError; !signs_.Init(signError)) platform::LogWarning("signs are not drawn: " + signError);
  return true;
}

bool SceneRenderer::Visible(const Mat4& model, float radius) const {
  Vec3 c{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
  // Sphere against the clip planes: |x| <= w + r', with r' the radius in clip units (loose).
  const Mat4& m = viewProj_;
  float x = m.at(0, 0) * c.x + m.at(0, 1) * c.y + m.at(0, 2) * c.z + m.at(0, 3);
  float y = m.at(1, 0) * c.x + m.at(1, 1) * c.y + m.at(1, 2) * c.z + m.at(1, 3);
  float w = m.ClipW(c);
  float rx = radius * std::max(m.at(0, 0), 1.0f) * 1.5f;
  float ry = radius * std::max(m.at(1, 1), 1.0f) * 1.5f;
  if (w + radius < 0) return false;
  if (w - radius > farClip_) return false;
  if (x - rx > w + radius || x + rx < -w - radius) return false;
  if (y - ry > w + radius || y + ry < -w - radius) return false;
  return true;
}

void SceneRenderer::DrawPart(Primitive primitive, const Mat4& model, Color color, bool unlit, int texture, Reach reach) {
  Instance in{};
  std::copy(model.m.begin(), model.m.end(), in.model);
  in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
  in.unlit = unlit ? 1.0f : 0.0f;
  in.texture = texture < 0 ? 0 : texture;
  in.perMetre = textures_.PerMetre(in.texture);
  const float longest = std::max({ColumnLength(model, 0), ColumnLength(model, 1), ColumnLength(model, 2)});
  in.shading = (in.texture != 0 ? kTextured : 0) | (longest > kPixelFogExtent ? kPixelFog : 0);
  in.depth = viewProj_.ClipW({model.at(0, 3), model.at(1, 3), model.at(2, 3)});
  if (reach.casts) {
    // The copy flattened onto the ground under the solid, if the camera may see it.
    float bottom = model.at(1, 3) - 0.5f * (std::fabs(model.at(1, 0)) + std::fabs(model.at(1, 1)) + std::fabs(model.at(1, 2)));
    Mat4 flat = FlattenOnto(ShadowPlaneFor(bottom)) * model;
    float reachOut = 0.5f * (std::fabs(model.at(0, 0)) + std::fabs(model.at(0, 1)) + std::fabs(model.at(0, 2)) +
                             std::fabs(model.at(1, 0)) + std::fabs(model.at(1, 1)) + std::fabs(model.at(1, 2)) +
                             std::fabs(model.at(2, 0)) + std::fabs(model.at(2, 1)) + std::fabs(model.at(2, 2)));
    if (Visible(flat, reachOut * 1.5f + 0.5f)) {
      Instance copy = in;
      std::copy(flat.m.begin(), flat.m.end(), copy.model);
      casters_[2 * static_cast<size_t>(primitive) + (IsClosed(primitive) && Mirrors(model) ? 1 : 0)].push_back(copy);
    }
  }
  if (!reach.seen) return;
  size_t queue = 2 * static_cast<size_t>(primitive) + (IsClosed(primitive) && Mirrors(model) ? 1 : 0);
  if (reach.slab) queue += kSlabQueues;
  queued_[queue].push_back(in);
  ++drawCalls_;
}

void SceneRenderer::FlushShadows(Vec3 eye) {
  groundShadows_.Begin(viewProj_, eye, kFog);
  for (size_t i = 0; i < casters_.size(); ++i) {
    std::vector<Instance>& list = casters_[i];
    if (list.empty()) continue;
    auto primitive = static_cast<Primitive>(i / 2);
    // Flattened, a closed solid's faces turned to the sun land face up and the others face
    // down, on the same spot: culled as the solids are, each spot of the shadow is filled once.
    if (IsClosed(primitive)) {
      glEnable(GL_CULL_FACE);
      glFrontFace(kFrontFacesClockwise != (i % 2 == 1) ? GL_CW : GL_CCW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const Mesh& mesh = meshes_[static_cast<size_t>(primitive)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size()));
    list.clear();
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  groundShadows_.End();
}

void SceneRenderer::FlushParts(bool nearestFirst) {
  GLuint current = 0;
  for (size_t i = 0; i < queued_.size(); ++i) {
    std::vector<Instance>& list = queued_[i];
    if (list.empty()) continue;
    auto primitive = static_cast<Primitive>((i % kSlabQueues) / 2);
    // By texture, and within one texture the nearest first when asked (a stable sort keeps
    // the order of drawing for see-through things).
    if (nearestFirst) {
      std::sort(list.begin(), list.end(), [](const Instance& a, const Instance& b) {
        return a.texture != b.texture ? a.texture < b.texture : a.shading != b.shading ? a.shading < b.shading : a.depth < b.depth;
      });
    } else {
      std::stable_sort(list.begin(), list.end(), [](const Instance& a, const Instance& b) {
        return a.texture != b.texture ? a.texture < b.texture : a.shading < b.shading;
      });
    }
    if (IsClosed(primitive)) {
      glEnable(GL_CULL_FACE);
      bool clockwise = kFrontFacesClockwise != (i % 2 == 1);  // the mirrored queues are odd
      glFrontFace(clockwise ? GL_CW : GL_CCW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const Mesh& mesh = meshes_[static_cast<size_t>(primitive)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (size_t first = 0; first < list.size();) {
      size_t end = first + 1;
      while (end < list.size() && list[end].texture == list[first].texture && list[end].shading == list[first].shading) ++end;
      const int texture = list[first].texture;
      const size_t shading = list[first].shading;
      if (shading_[shading].program != current) {
        current = shading_[shading].program;
        glUseProgram(current);
      }
      glBindTexture(GL_TEXTURE_2D, textures_.texture(texture));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((end - first) * sizeof(Instance)), list.data() + first,
                   GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(end - first));
      first = end;
    }
    list.clear();
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void SceneRenderer::SetFixedScale(float scale) {
  scale_ = std::clamp(scale, 0.25f, 1.0f);
  adaptive_ = false;
}

void SceneRenderer::NoteFrameTime(double seconds) {
  if (!adaptive_) return;
  averageFrame_ = averageFrame_ == 0 ? seconds : averageFrame_ * 0.9 + seconds * 0.1;
  if (++framesSinceChange_ < 20) return;
  constexpr double kBudget = 1.0 / 60.0;
  if (averageFrame_ > kBudget * 1.05 && scale_ > 0.5f) {
    scale_ = std::max(0.5f, scale_ - 0.1f);
    framesSinceChange_ = 0;
  } else if (averageFrame_ < kBudget * 0.6 && scale_ < 1.0f) {
    scale_ = std::min(1.0f, scale_ + 0.1f);
    framesSinceChange_ = 0;
  }
}

bool SceneRenderer::EnsureTarget(int width, int height) {
  if (fbo_ != 0 && width == targetW_ && height == targetH_) return true;
  if (fbo_ == 0) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthRb_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  targetW_ = width;
  targetH_ = height;
  return ok;
}

bool SceneRenderer::Draw(platform::World& world, int width, int height) {
  drawCalls_ = 0;
  if (platform::Camera::Active(world) == nullptr) {
    glViewport(0, 0, width, height);
    glClearColor(0.05f, 0.06f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return false;
  }
  int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale_)));
  int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale_)));
  if (scale_ >= 0.999f || !EnsureTarget(w, h)) {
    DrawScene(world, width, height);
    return true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  DrawScene(world, w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // At the smallest size each drawn pixel simply covers four: on a software renderer the
  // smoothing would cost as much as the pixels it saved.
  glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, scale_ <= 0.5f ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  return true;
}

void SceneRenderer::DrawScene(platform::World& world, int width, int height) {
  glViewport(0, 0, width, height);
  platform::Camera* camera = platform::Camera::Active(world);
  const platform::GameObject& eye = camera->gameObject();
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  float nearClip = std::max(0.01f, camera->nearClip);
  farClip_ = std::max(nearClip + 1.0f, camera->farClip);
  Mat4 proj = Mat4::Perspective(std::clamp(camera->fieldOfView, 5.0f, 170.0f), aspect, nearClip, farClip_);
  Vec3 eyePos = eye.position();
  viewProj_ = proj * Mat4::View(eyePos, eye.rotation());
  if (platform::SceneLibrary* library = world.sceneLibrary()) textures_.Use(&library->assets());

  // What stands between a follow camera and the one it follows is drawn see-through.
  bool following = false;
  Vec3 focus;
  if (auto* follow = eye.GetComponent<platform::FollowCamera>(); follow != nullptr && follow->enabled() && follow->target) {
    following = true;
    focus = follow->FocusPoint();
  }
  const Vec3 toSun = SunDirection();

  struct Ghost {
    Mat4 model;
    Color color;
    int texture;
  };
  std::vector<Ghost> ghosts;
  // How far round the point under the eye the ground is sure to be covered by a slab.
  float coveredGround = 0;
  const std::vector<const platform::GameObject*> hiddenRoofs =
      platform::RoofsHiddenFrom(world, eyePos, following ? &focus : nullptr);
  for (platform::GameObject* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    auto* mesh = o->GetComponent<platform::MeshRenderer>();
    if (mesh == nullptr || !mesh->enabled()) continue;
    if (!hiddenRoofs.empty() && platform::UnderAny(*o, hiddenRoofs)) continue;
    Vec3 size = mesh->DrawnSize();
    Vec3 scale = o->lossyScale();
    Mat4 base = Mat4::Pose(o->position(), o->rotation(), scale) * Mat4::Translation(mesh->DrawnCenter());
    float radius = 0.5f * size.Length() * MaxAbs(scale);
    Reach reach{Visible(base, radius + 0.5f), false, false};
    // Slabs on the ground (the ground itself, roads, floors, rugs) shade nothing but
    // themselves: only what rises above it casts a shadow.
    const platform::MeshShape shape = mesh->ParsedShape();
    Mat4 extent = base * Mat4::Scaling(shape == platform::MeshShape::Plane ? Vec3{size.x, 0, size.z} : size);
    float top = extent.at(1, 3) + 0.5f * (std::fabs(extent.at(1, 0)) + std::fabs(extent.at(1, 1)) + std::fabs(extent.at(1, 2)));
    reach.casts = shadowsOn_ && !mesh->unlit && top > kCastsAbove &&
                  platform::Distance(o->position(), eyePos) < kShadowReach + radius;
    // ...and they are drawn last, once what stands on them has hidden what it covers.
    reach.slab = top <= kCastsAbove;
    if (!reach.seen && !reach.casts) continue;
    // A material covers the whole of a solid (and a composite's main parts) in its own
    // colours; the mesh's colour then only tints the rest.
    const int material = textures_.ForMaterial(mesh->material.name);
    const Color own = material >= 0 ? Color{1, 1, 1, mesh->color.a} : mesh->color;
    const int texture = material >= 0 ? material : 0;
    auto drawParts = [&](const std::vector<Part>& parts, const Mat4& frame) {
      for (const Part& p : parts) {
        bool covered = p.primary && material >= 0;
        Color c = covered ? Color{1, 1, 1, p.color.a} : p.color;
        DrawPart(p.primitive, frame * p.local, c, mesh->unlit || p.glow, covered ? material : textures_.ForSurface(p.surface),
                 {reach.seen, reach.casts && !p.glow, reach.slab});
      }
    };
    switch (shape) {
      case platform::MeshShape::Box: {
        Mat4 model = base * Mat4::Scaling(size);
        if (reach.seen && following && SegmentHitsUnitBox(model.Inverse(), eyePos, focus)) {
          ghosts.push_back({model, {own.r, own.g, own.b, 0.22f}, texture});
          DrawPart(Primitive::Box, model, own, mesh->unlit, texture, {false, reach.casts, false});
        } else {
          DrawPart(Primitive::Box, model, own, mesh->unlit, texture, reach);
          if (reach.slab && own.a >= 0.999f) coveredGround = std::max(coveredGround, GroundCoveredBy(model, eyePos));
        }
        break;
      }
      case platform::MeshShape::Cylinder:
        DrawPart(Primitive::Cylinder, base * Mat4::Scaling(size), own, mesh->unlit, texture, reach);
        break;
      case platform::MeshShape::Sphere:
        DrawPart(Primitive::Sphere, base * Mat4::Scaling(size), own, mesh->unlit, texture, reach);
        break;
      case platform::MeshShape::Plane:
        DrawPart(Primitive::Plane, base * Mat4::Scaling({size.x, 1, size.z}), own, mesh->unlit, texture, reach);
        break;
      case platform::MeshShape::Capsule: {
        std::vector<Part> parts;
        AddCapsule(parts, Mat4::Scaling({1, 1, size.z / std::max(size.x, 1e-3f)}), size.x, size.y, mesh->color);
        drawParts(parts, base);
        break;
      }
      case platform::MeshShape::Figure: {
        float time = 0;
        Motion motion = MotionFrom(*o, time);
        const FigureLook look = FigureLookOf(*mesh, size.y);
        std::vector<Part> parts = PoseFigure(look, motion, time);
        SurfacesOfFigure(parts, look);
        drawParts(parts, base);
        if (motion == Motion::Talk && reach.seen) {
          // A speech bubble over the head while the figure talks.
          float bob = 0.05f * std::sin(static_cast<float>(platform::Time::time()) * 5.0f);
          Mat4 bubble = base * Mat4::Translation({0.25f, size.y + 0.35f + bob, 0});
          DrawPart(Primitive::Sphere, bubble * Mat4::Scaling({0.42f, 0.3f, 0.12f}), {1, 1, 1, 1}, true);
          DrawPart(Primitive::Sphere, bubble * Mat4::Translation({-0.12f, -0.16f, 0}) * Mat4::Scaling({0.1f, 0.1f, 0.08f}),
                   {1, 1, 1, 1}, true);
          for (float x : {-0.1f, 0.0f, 0.1f}) {
            DrawPart(Primitive::Sphere, bubble * Mat4::Translation({x, 0, -0.07f}) * Mat4::Scaling(Vec3::One() * 0.05f),
                     {0.2f, 0.2f, 0.25f, 1}, true);
            DrawPart(Primitive::Sphere, bubble * Mat4::Translation({x, 0, 0.07f}) * Mat4::Scaling(Vec3::One() * 0.05f),
                     {0.2f, 0.2f, 0.25f, 1}, true);
          }
        }
        break;
      }
      case platform::MeshShape::Car: {
        float turn = 0;
        if (auto* body = o->GetComponent<platform::Rigidbody>()) {
          turn = std::fmod(static_cast<float>(platform::Time::time()) * body->velocity.Length() * 120.0f, 360.0f);
        }
        // The light bar flashes in real time, as the siren sounds, paused or not.
        const auto clock = static_cast<float>(std::fmod(platform::Time::realtimeSinceStartup(), 3600.0));
        const CarLook look = CarLookOf(*mesh, size);
        std::vector<Part> parts = BuildCar(look, turn, clock);
        SurfacesOfCar(parts, look);
        drawParts(parts, base);
        break;
      }
    }
  }

  glClearStencil(0);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  for (const Shading& sh : shading_) {
    glUseProgram(sh.program);
    glUniformMatrix4fv(sh.uViewProj, 1, GL_FALSE, viewProj_.data());
    glUniform3f(sh.uCamPos, eyePos.x, eyePos.y, eyePos.z);
    glUniform3f(sh.uSun, toSun.x, toSun.y, toSun.z);
    glUniform1f(sh.uFog, kFog);
    glUniform3f(sh.uFogColor, kHorizon.r, kHorizon.g, kHorizon.b);
  }
  FlushParts(true);
  signs_.Draw(world, viewProj_, eyePos, following ? &focus : nullptr, kFog, kHorizon, farClip_);
  // The shadows on the ground, over what is drawn, before the sky fills the rest.
  FlushShadows(eyePos);
  // The sky and the open ground, where nothing solid was drawn.
  glUseProgram(skyProgram_);
  glDepthMask(GL_FALSE);
  glUniformMatrix4fv(uSkyViewProj_, 1, GL_FALSE, viewProj_.data());
  glUniform3f(uSkyCamPos_, eyePos.x, eyePos.y, eyePos.z);
  glUniform3f(uSkyHorizon_, kHorizon.r, kHorizon.g, kHorizon.b);
  glUniform3f(uSkyZenith_, kZenith.r, kZenith.g, kZenith.b);
  glUniform3f(uSkyGround_, kFarGround.r, kFarGround.g, kFarGround.b);
  glUniform3f(uSkyEye_, eyePos.x, eyePos.y - kGroundY, eyePos.z);
  // The grass lit as a face turned straight up is (the solids' light with n = up).
  const float light = 0.34f + 0.22f + 0.62f * toSun.y;
  glUniform3f(uSkyGrass_, kGrass.r * light, kGrass.g * light, kGrass.b * light);
  glUniform1f(uSkyFog_, kFog);
  glUniform1f(uSkyReach_, std::min(kGroundReach, farClip_));
  glUniform3f(uSkySun_, toSun.x, toSun.y, toSun.z);
  const float skyReach = std::min(kGroundReach, farClip_);
  const std::vector<float> cup = SkyCup(eyePos, coveredGround, skyReach, kGroundY);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cup.size() * sizeof(float)), cup.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(cup.size() / 3));

  // See-through things: walls in the camera's way, then the particle effects that play
  // (they cast no shadow).
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Ghost& g : ghosts) DrawPart(Primitive::Box, g.model, g.color, false, g.texture);
  FlushParts(false);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (platform::ParticleEffect* fx : world.FindObjectsOfType<platform::ParticleEffect>()) {
    if (!fx->isPlaying() || !fx->enabled()) continue;
    const platform::GameObject& o = fx->gameObject();
    Vec3 at = o.position();
    float size = std::max(0.1f, fx->size) * MaxAbs(o.lossyScale());
    if (!Visible(Mat4::Translation(at), size * 4)) continue;
    float t = fx->time();
    Color c = fx->color;
    if (fx->kind == "beam") {
      float pulse = 0.75f + 0.25f * std::sin(t * 4.0f);
      DrawPart(Primitive::Cylinder, Mat4::Pose(at + Vec3{0, 6 * size, 0}, Quat::Identity(), {0.5f * size, 12 * size, 0.5f * size}),
               {c.r, c.g, c.b, 0.45f * pulse * c.a}, true);
      DrawPart(Primitive::Cylinder, Mat4::Pose(at + Vec3{0, 6 * size, 0}, Quat::Identity(), {0.18f * size, 12 * size, 0.18f * size}),
               {1, 1, 1, 0.5f * pulse * c.a}, true);
    } else if (fx->kind == "sparks") {
      for (int i = 0; i < 10; ++i) {
        float a = static_cast<float>(i) * 0.628f + t * 2.0f;
        float rise = std::fmod(t * 0.8f + static_cast<float>(i) * 0.13f, 1.0f);
        Vec3 p = at + Vec3{std::cos(a) * 0.6f * size, rise * 2.0f * size, std::sin(a) * 0.6f * size};
        DrawPart(Primitive::Box, Mat4::Pose(p, Quat::AngleAxis(a * 57.0f, {1, 1, 0}), Vec3::One() * (0.12f * size)),
                 {c.r, c.g, c.b, (1 - rise) * c.a}, true);
      }
    } else {  // ring: two rings breathing, and a faint column so it is found from afar
      for (int i = 0; i < 2; ++i) {
        float phase = std::fmod(t * 0.6f + static_cast<float>(i) * 0.5f, 1.0f);
        float r = size * (1.6f + 1.2f * phase);
        DrawPart(Primitive::Ring, Mat4::Pose(at + Vec3{0, 0.08f + 0.02f * static_cast<float>(i), 0}, Quat::Identity(), {r, 1, r}),
                 {c.r, c.g, c.b, (1 - phase) * 0.9f * c.a}, true);
      }
      DrawPart(Primitive::Cylinder, Mat4::Pose(at + Vec3{0, 1.5f * size, 0}, Quat::Identity(), {2.4f * size, 3 * size, 2.4f * size}),
               {c.r, c.g, c.b, 0.12f * c.a}, true);
    }
  }
  FlushParts(false);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace desktop
