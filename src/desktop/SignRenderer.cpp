#include "desktop/SignRenderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/SceneRenderer.h"
#include "platform/media/Sign.h"
#include "platform/scene/GameObject.h"

using platform::Color;
using platform::Vec3;

namespace desktop {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vUv;
out vec4 vColor;
out vec3 vToEye;
void main() {
  vUv = aUv;
  vColor = aColor;
  vToEye = aPos - uCamPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vToEye;
uniform sampler2D uAtlas;
uniform float uFog;
uniform vec3 uFogColor;
out vec4 outColor;
void main() {
  vec4 c = vColor * texture(uAtlas, vUv);
  if (c.a < 0.02) discard;
  float fog = 1.0 - exp(-uFog * length(vToEye));
  outColor = vec4(mix(c.rgb, uFogColor, min(fog, 0.85)), c.a);
}
)";

// The letters' cells against the board's height (a capital fills about 0.6 of its cell),
// the margin kept at the board's ends, and how far in front of the board they float.
constexpr float kCellShare = 0.9f;
constexpr float kWidthShare = 0.88f;
constexpr float kLetterLift = 0.012f;

void AddQuad(std::vector<SignVertex>& out, float left, float right, float bottom, float top, float z, float u0, float v0,
             float u1, float v1, Color c) {
  // `left` is the reader's left: the reader looks along -Z, so their left is +X.
  SignVertex a{left, bottom, z, u0, v1, c.r, c.g, c.b, c.a};
  SignVertex b{right, bottom, z, u1, v1, c.r, c.g, c.b, c.a};
  SignVertex d{right, top, z, u1, v0, c.r, c.g, c.b, c.a};
  SignVertex e{left, top, z, u0, v0, c.r, c.g, c.b, c.a};
  out.insert(out.end(), {a, b, d, a, d, e});
}

}  // namespace

std::vector<SignVertex> LayOutSign(const platform::Sign& sign, const Font& font) {
  std::vector<SignVertex> out;
  const float w = sign.size.width, h = sign.size.height;
  if (!(w > 0 && h > 0)) return out;
  if (sign.backColor.a > 0.01f) {
    AddQuad(out, w * 0.5f, -w * 0.5f, -h * 0.5f, h * 0.5f, 0, font.whiteU(), font.whiteV(), font.whiteU(), font.whiteV(),
            sign.backColor);
  }
  const std::string& text = sign.text.text;
  if (text.empty() || font.baseSize() <= 0) return out;
  float cell = h * kCellShare;
  float scale = cell / font.lineHeight();
  float width = font.Measure(text, font.baseSize()) * scale;
  if (width > w * kWidthShare) {
    scale *= w * kWidthShare / width;
    width = w * kWidthShare;
  }
  float x = width * 0.5f;  // the reader's left end of the line
  for (char32_t c : DecodeUtf8(text)) {
    const Glyph& g = font.GlyphOf(c);
    float gw = g.width * scale, gh = g.height * scale;
    // Each glyph's cell is one line high: centred on the board, the capitals sit about in
    // the middle.
    AddQuad(out, x, x - gw, -gh * 0.5f, gh * 0.5f, kLetterLift, g.u0, g.v0, g.u1, g.v1, sign.textColor);
    x -= g.advance * scale;
  }
  return out;
}

SignRenderer::~SignRenderer() {
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (program_ != 0) glDeleteProgram(program_);
}

bool SignRenderer::Init(std::string& error) {
  const std::string file = Font::FindDefaultFile(true);
  if (file.empty()) {
    error = "no font file for the signs";
    return false;
  }
  if (!font_.Load(file, kUiFontBaseSize, error)) return false;
  program_ = BuildProgram(kVertex, kFragment, error);
  if (program_ == 0) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uCamPos_ = glGetUniformLocation(program_, "uCamPos");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uAtlas_ = glGetUniformLocation(program_, "uAtlas");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(SignVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));  // NOLINT
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));  // NOLINT
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

void SignRenderer::Draw(const platform::World& world, const Mat4& viewProj, Vec3 eye, const Vec3* focus, float fog,
                        Color fogColor, float reach) {
  if (!ready_) return;
  vertices_.clear();
  for (const platform::Sign* sign : world.FindObjectsOfType<platform::Sign>()) {
    if (!sign->isActiveAndEnabled()) continue;
    const platform::GameObject& o = sign->gameObject();
    if ((o.position() - eye).Length() > reach) continue;
    Mat4 model = Mat4::Pose(o.position(), o.rotation(), o.lossyScale());
    // A camera right under a sign (a follow camera at an entrance) would see a wall of
    // letters: a sign closer than its own width is left out.
    if ((o.position() - eye).Length() < sign->size.width) continue;
    if (focus != nullptr) {
      // The board as a slab a little thicker than it is drawn, so a glancing view counts too.
      Mat4 board = model * Mat4::Scaling({sign->size.width, sign->size.height, 0.6f});
      if (SegmentHitsUnitBox(board.Inverse(), eye, *focus)) continue;
    }
    for (SignVertex v : LayOutSign(*sign, font_)) {
      Vec3 p = model.TransformPoint({v.x, v.y, v.z});
      v.x = p.x, v.y = p.y, v.z = p.z;
      vertices_.push_back(v);
    }
  }
  if (vertices_.empty()) return;
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.data());
  glUniform3f(uCamPos_, eye.x, eye.y, eye.z);
  glUniform1f(uFog_, fog);
  glUniform3f(uFogColor_, fogColor.r, fogColor.g, fogColor.b);
  glUniform1i(uAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture());
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SignVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace desktop
