// Draws the 3D world through the active camera: a sky with its sun, the ground, every
// MeshRenderer (solids, posed figures, cars) in its material, the sun's shadows on the
// ground (Shadows.h), the particle effects that play (glowing rings, beams, sparks), and the
// signs. A roof (platform::Roof) is left out while the camera or the one it follows is
// inside its building.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "desktop/Gl.h"
#include "desktop/GlMath.h"
#include "desktop/MaterialTextures.h"
#include "desktop/Shadows.h"
#include "desktop/Shapes.h"
#include "desktop/SignRenderer.h"
#include "platform/scene/World.h"

namespace desktop {

// What a figure on `o` is doing, and how long it has been at it: its Animator's state,
// or, while that state is a resting one, the strongest motion among the controller's bool
// parameters that are on ("walk", "run"...); else its LegacyAnimation's strongest clip. A
// layer of the Animator raised to half weight or more shows the state it names
// (Animator::layerStates) over its own state, and a clip playing on a layer above 0 (an
// attack) shows over all of these.
Motion MotionFrom(const platform::GameObject& o, float& time);

// True when the segment from `from` to `to` passes through the box -0.5..0.5 of the frame
// that `toLocal` maps into (a wall between a camera and what it looks at).
bool SegmentHitsUnitBox(const Mat4& toLocal, platform::Vec3 from, platform::Vec3 to);

// How a solid's faces turned to the camera wind on screen under this projection (the
// solids wind counter-clockwise about their outward normals, the world is left-handed):
// the front face the renderer keeps when it culls.
inline constexpr bool kFrontFacesClockwise = true;
// True when `model` turns space inside out (an odd number of negative scales): its
// triangles then wind the other way on screen.
bool Mirrors(const Mat4& model);

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current GL context. False (with `error`) when the shaders do not build.
  bool Init(std::string& error);
  // Draws into the current framebuffer of `width` x `height` pixels. Without an active
  // camera it only clears to a dark background and returns false.
  bool Draw(platform::World& world, int width, int height);
  // The sun's shadows on the ground (on unless switched off).
  void SetShadows(bool on) { shadowsOn_ = on; }
  // Solid primitives drawn by the last Draw (figures and cars count each part).
  int drawCalls() const { return drawCalls_; }

  // Resolution of the 3D view as a share of the window's (the UI is always drawn at full
  // resolution). Adaptive by default: when frames take longer than a 60 Hz frame the view
  // is drawn smaller and scaled up, and it grows back when there is time to spare.
  // SetFixedScale pins it (1: every pixel drawn).
  void SetFixedScale(float scale);
  float scale() const { return scale_; }
  // The time the last frame took to draw and show, for the adaptive scale.
  void NoteFrameTime(double seconds);

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  // One drawn primitive: its model matrix, colour, lighting, and its surface (which
  // material texture, repeated how often a metre), drawn in batches. The fields up to
  // perMetre are what the shaders read.
  struct Instance {
    float model[16];
    float color[4];
    float unlit;
    float perMetre;
    float depth;  // how far ahead of the camera, for drawing the nearest first
    int texture;  // index in textures_
    size_t shading;  // index in shading_
  };
  // Where a primitive goes: seen by the camera, casting a shadow on the ground, or both;
  // a slab on the ground (the ground, a road, a floor) is drawn after what stands on it.
  struct Reach {
    bool seen;
    bool casts;
    bool slab;
  };
  // Queues one primitive with the material texture `texture` (-1: plain); FlushParts draws
  // the queues, one instanced call per primitive and texture (and per winding: mirrored
  // instances apart), the closed solids with their far sides culled; `nearestFirst` sorts each queue so that
  // hidden pixels fail the depth test before they are shaded.
  void DrawPart(Primitive primitive, const Mat4& model, platform::Color color, bool unlit, int texture = -1,
                Reach reach = {true, false, false});
  void FlushParts(bool nearestFirst);
  // Draws the queued shadows on the ground.
  void FlushShadows(platform::Vec3 eye);
  bool Visible(const Mat4& model, float radius) const;

  void DrawScene(platform::World& world, int width, int height);
  bool EnsureTarget(int width, int height);

  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  int targetW_ = 0, targetH_ = 0;
  float scale_ = 1.0f;
  bool adaptive_ = true;
  double averageFrame_ = 0;
  int framesSinceChange_ = 0;
  // The solids' programs: without and with a material texture, each with the fog worked out
  // per vertex or per pixel.
  struct Shading {
    GLuint program = 0;
    GLint uViewProj = -1, uCamPos = -1, uFog = -1, uFogColor = -1, uSun = -1;
  };
  static constexpr size_t kTextured = 1;
  static constexpr size_t kPixelFog = 2;
  std::array<Shading, 4> shading_{};
  GLuint skyProgram_ = 0;
  GLuint skyVao_ = 0, skyVbo_ = 0;
  GLuint instanceVbo_ = 0;
  // Two queues a primitive (mirrored apart), then the same again for the slabs.
  static constexpr size_t kSlabQueues = 2 * static_cast<size_t>(Primitive::Count);
  std::array<std::vector<Instance>, 2 * kSlabQueues> queued_;
  std::array<std::vector<Instance>, kSlabQueues> casters_;
  MaterialTextures textures_;
  GroundShadows groundShadows_;
  bool shadowsOn_ = true;
  GLint uSkyViewProj_ = -1, uSkyCamPos_ = -1, uSkyHorizon_ = -1, uSkyZenith_ = -1, uSkyGround_ = -1;
  GLint uSkyEye_ = -1, uSkyGrass_ = -1, uSkyFog_ = -1, uSkyReach_ = -1, uSkySun_ = -1;
  std::array<Mesh, static_cast<size_t>(Primitive::Count)> meshes_{};
  Mat4 viewProj_;
  float farClip_ = 1000;
  int drawCalls_ = 0;
  SignRenderer signs_;
};

}  // namespace desktop
