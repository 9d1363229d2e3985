// The geometry the scene is drawn from: the unit solids, the figure's poses read from
// animation state names, and the projection.
#include "desktop/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "desktop/GlMath.h"
#include "desktop/SceneRenderer.h"
#include "platform/media/Animation.h"
#include "support/TestWorld.h"

using desktop::Mat4;
using desktop::Motion;
using desktop::Primitive;
using platform::Quat;
using platform::Vec3;

namespace {

// One row of the table below: the text given to MotionOf and the motion it must read from it. The
// name holds letters alone, because gtest accepts nothing but letters, digits and underscores in
// the name of a parameterised case.
struct MotionCase {
  const char* name;
  const char* state;
  Motion motion;
};

// Rows that hold two words fix which one wins: "RunJump" must give Jump although it also says run,
// and "deadwalk" must give Lie although it also says walk. "Sprint" and "Talking" carry capitals,
// so the match cannot depend on lower case.
const MotionCase kMotionCases[] = {
    {"Idle", "idle", Motion::Idle},
    {"Empty", "", Motion::Idle},
    {"Walk", "walk", Motion::Walk},
    {"Run", "run", Motion::Run},
    {"SprintIsRun", "Sprint", Motion::Run},
    {"Jump", "jump", Motion::Jump},
    {"RunJumpIsJump", "RunJump", Motion::Jump},
    {"Die", "die", Motion::Lie},
    {"DeadWalkStillLies", "deadwalk", Motion::Lie},
    {"Talk", "Talking", Motion::Talk},
    {"Attack", "attack", Motion::Attack},
    {"Punch", "punch", Motion::Attack},
    {"Kick", "kickball", Motion::Kick},
    {"Sit", "sitting", Motion::Sit},
    {"Swing", "swing", Motion::Sit},
    {"WashIsAct", "washing", Motion::Act},
    {"CookIsAct", "cook", Motion::Act},
};

class MotionOfTest : public ::testing::TestWithParam<MotionCase> {};

// The comparison goes through MotionName so that a failure shows a motion's name instead of an
// enum's number. Two motions that shared a name would count as equal here.
TEST_P(MotionOfTest, ReadsTheStateName) {
  EXPECT_EQ(desktop::MotionName(desktop::MotionOf(GetParam().state)), desktop::MotionName(GetParam().motion));
}

INSTANTIATE_TEST_SUITE_P(States, MotionOfTest, ::testing::ValuesIn(kMotionCases), testing_support::CaseName{});

// The highest and lowest points of a pose (the part centres and their extent along Y).
struct Extent {
  // The range starts inside out, so the first point measured replaces both ends. An empty list of
  // parts leaves top far below bottom.
  float top = -1e9f, bottom = 1e9f;
};
Extent ExtentOf(const std::vector<desktop::Part>& parts) {
  Extent e;
  for (const auto& p : parts) {
    // All eight corners of the part's unit box go through its matrix, since once a part is turned
    // any of them may be the highest. An upright part 0.4 high centred at 1.0 gives 0.8 to 1.2.
    // For a round part the corners lie outside the solid, so the result can overshoot a little.
    for (float y : {-0.5f, 0.5f}) {
      for (float x : {-0.5f, 0.5f}) {
        for (float z : {-0.5f, 0.5f}) {
          float h = p.local.TransformPoint({x, y, z}).y;
          e.top = std::max(e.top, h);
          e.bottom = std::min(e.bottom, h);
        }
      }
    }
  }
  return e;
}

// How far apart two poses are: the largest distance between the centres of parts with the same
// index. It needs both poses to list their parts in the same order. A part that turns about its
// own centre counts as unmoved, and parts beyond the shorter list are ignored.
float Difference(const std::vector<desktop::Part>& a, const std::vector<desktop::Part>& b) {
  float d = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    d = std::max(d, platform::Distance(a[i].local.TransformPoint({}), b[i].local.TransformPoint({})));
  }
  return d;
}

TEST(FigurePoseTest, StandsOnTheGroundAtItsHeight) {
  desktop::FigureLook look;
  look.height = 1.8f;
  Extent e = ExtentOf(desktop::PoseFigure(look, Motion::Idle, 0));
  EXPECT_NEAR(e.bottom, 0.0f, 0.08f);
  EXPECT_NEAR(e.top, 1.8f, 0.15f);
  // A second height shows that the pose follows the look: the top must now lie between 1.08 and
  // 1.32, which a figure of fixed size could not meet along with the 1.8 above.
  look.height = 1.2f;  // a child
  EXPECT_NEAR(ExtentOf(desktop::PoseFigure(look, Motion::Idle, 0)).top, 1.2f, 0.12f);
}

TEST(FigurePoseTest, MovingStatesMoveTheLimbsOverTime) {
  desktop::FigureLook look;
  for (Motion m : {Motion::Walk, Motion::Run, Motion::Talk, Motion::Act, Motion::Attack, Motion::Kick}) {
    SCOPED_TRACE(desktop::MotionName(m));
    // Between the two times at least one part's centre must shift by more than 0.03; a pose that
    // ignores its time argument gives 0.
    EXPECT_GT(Difference(desktop::PoseFigure(look, m, 0.0f), desktop::PoseFigure(look, m, 0.15f)), 0.03f);
  }
  // Running swings wider than walking.
  auto swing = [&](Motion m) {
    // The peak distance from the resting pose over about fifty instants of the first second.
    // Taking the peak keeps the comparison free of where in its stride each motion happens to be
    // at a given time.
    float most = 0;
    for (float t = 0; t < 1; t += 0.02f) most = std::max(most, Difference(desktop::PoseFigure(look, Motion::Idle, 0), desktop::PoseFigure(look, m, t)));
    return most;
  };
  EXPECT_GT(swing(Motion::Run), swing(Motion::Walk));
}

TEST(FigurePoseTest, LyingIsLowSittingIsLowerJumpingLeavesTheGround) {
  desktop::FigureLook look;
  // These three bounds are absolute and rest on FigureLook's default height, so a change to that
  // default can break them without any change to the poses. The jump is sampled at 0.4, when even
  // the lowest corner must be clear of the ground.
  EXPECT_LT(ExtentOf(desktop::PoseFigure(look, Motion::Lie, 1.0f)).top, 0.6f);
  EXPECT_LT(ExtentOf(desktop::PoseFigure(look, Motion::Sit, 0.0f)).top, 1.5f);
  EXPECT_GT(ExtentOf(desktop::PoseFigure(look, Motion::Jump, 0.4f)).bottom, 0.15f);
}

TEST(CarShapeTest, WheelsTouchTheGroundAndTheBodyFitsItsSize) {
  desktop::CarLook look;
  look.size = {2, 1.5f, 4.5f};
  Extent e = ExtentOf(desktop::BuildCar(look, 0, 0));
  EXPECT_NEAR(e.bottom, 0.0f, 0.05f);
  // ExtentOf measures along Y, so it is the 1.5 of the size that is tested: the top may pass it by
  // less than 0.1 and must stay above 1.0.
  EXPECT_LT(e.top, 1.6f);
  EXPECT_GT(e.top, 1.0f);
}

TEST(PrimitiveTest, EveryIndexPointsAtAVertexAndNormalsAreUnit) {
  // The loop relies on the enum running from zero without gaps and on Count standing last; a
  // primitive added before Count is tested without a change here.
  for (int i = 0; i < static_cast<int>(Primitive::Count); ++i) {
    SCOPED_TRACE(i);
    desktop::MeshData m = desktop::BuildPrimitive(static_cast<Primitive>(i));
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    // Indices are 16 bits wide, so a mesh can address at most 65536 vertices.
    for (uint16_t index : m.indices) ASSERT_LT(index, m.vertices.size());
    for (const desktop::Vertex& v : m.vertices) {
      EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
      // A unit solid spans -0.5 to 0.5 on each axis, which lets the scale in a model matrix be the
      // size of the drawn solid. The extra 0.0001 allows for rounding.
      EXPECT_LE(std::fabs(v.px), 0.5001f);
      EXPECT_LE(std::fabs(v.py), 0.5001f);
      EXPECT_LE(std::fabs(v.pz), 0.5001f);
    }
  }
}

Vec3 Pos(const desktop::Vertex& v) { return {v.px, v.py, v.pz}; }
Vec3 Nrm(const desktop::Vertex& v) { return {v.nx, v.ny, v.nz}; }

TEST(PrimitiveTest, EveryTriangleWindsAboutItsOutwardNormal) {
  for (int i = 0; i < static_cast<int>(Primitive::Count); ++i) {
    SCOPED_TRACE(i);
    desktop::MeshData m = desktop::BuildPrimitive(static_cast<Primitive>(i));
    int checked = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const desktop::Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
      // The cross product's direction follows the order of the indices: edges (1,0,0) and (0,1,0)
      // give (0,0,1), and swapping them gives (0,0,-1). Only the sign of its dot product with the
      // summed normals matters, so nothing is normalised.
      Vec3 face = platform::Cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
      if (face.Length() < 1e-7f) continue;  // the sphere's poles
      ++checked;
      ASSERT_GT(platform::Dot(face, Nrm(a) + Nrm(b) + Nrm(c)), 0) << "triangle " << t / 3;
    }
    // Without this, a mesh whose triangles were all skipped as having no area would pass.
    EXPECT_GT(checked, 0);
  }
}

// What the renderer culls: a closed solid's faces turned to the camera must show on screen
// with the winding it treats as the front (and those turned away with the other one), from
// any side and through any mirroring the renderer corrects for.
TEST(PrimitiveTest, FacesTurnedToTheCameraWindAsTheRendererCullsThem) {
  const struct {
    const char* name;
    Vec3 eye;
    Quat look;
    Vec3 scale;
  } kCases[] = {
      {"FromTheSouth", {0, 0.3f, -4}, Quat::Identity(), {1, 1, 1}},
      {"FromTheEastAbove", {4, 2.5f, 0}, Quat::AngleAxis(-90, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()), {1, 1, 1}},
      {"FromBelow", {0, -4, 0.2f}, Quat::AngleAxis(-90, Vec3::Right()), {1, 1, 1}},
      {"MirroredFromTheSouth", {0, 0.3f, -4}, Quat::Identity(), {-1, 1, 1}},
      {"StretchedAndMirroredTwice", {3, 1, -3}, Quat::AngleAxis(-45, Vec3::Up()), {-2, 0.5f, -3}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Mat4 model = Mat4::Scaling(c.scale);
    Mat4 vp = Mat4::Perspective(60, 16.0f / 9.0f, 0.1f, 100) * Mat4::View(c.eye, c.look);
    // The solid's centre must be in front of the camera, or the screen positions below would mean
    // nothing.
    ASSERT_GT(vp.ClipW({0, 0, 0}), 0);
    bool mirrored = desktop::Mirrors(model);
    // An odd number of negative factors mirrors: -1 * 1 * 1 is -1, a mirror, while -2 * 0.5 * -3
    // is 3, two flips that cancel out.
    EXPECT_EQ(mirrored, c.scale.x * c.scale.y * c.scale.z < 0);
    for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Sphere}) {
      SCOPED_TRACE(static_cast<int>(p));
      ASSERT_TRUE(desktop::IsClosed(p));
      desktop::MeshData m = desktop::BuildPrimitive(p);
      int front = 0, back = 0;
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        // The triangle's corners in the world (w), which tell where the face points, and on screen
        // after the perspective divide (s), which tell how it winds.
        Vec3 w[3], s[3];
        for (int k = 0; k < 3; ++k) {
          w[k] = model.TransformPoint(Pos(m.vertices[m.indices[t + static_cast<size_t>(k)]]));
          s[k] = vp.TransformPoint(w[k]);
        }
        Vec3 worldFace = platform::Cross(w[1] - w[0], w[2] - w[0]);
        if (worldFace.Length() < 1e-6f) continue;
        // Outward in the world: the mesh's normal carried through the model (flipped by a mirror).
        Vec3 outward = mirrored ? worldFace * -1.0f : worldFace;
        // Positive when the eye is on the outer side of the face's plane. This is worked out in
        // the world, independently of the winding on screen that it is checked against.
        float towards = platform::Dot(outward, c.eye - w[0]);
        if (std::fabs(towards) < 1e-4f) continue;  // seen edge-on
        // Twice the signed area on screen, with y up: (0,0), (0,1), (1,0) gives -1, so a negative
        // value is clockwise.
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        bool drawnAsFront = (area < 0) == desktop::kFrontFacesClockwise;
        // A mirror reverses the winding on screen, and the renderer corrects for it, so the
        // expectation is reversed too.
        if (mirrored) drawnAsFront = !drawnAsFront;
        if (towards > 0) {
          ++front;
          ASSERT_TRUE(drawnAsFront) << "a face turned to the camera would be culled, triangle " << t / 3;
        } else {
          ++back;
          ASSERT_FALSE(drawnAsFront) << "a face turned away would be drawn, triangle " << t / 3;
        }
      }
      // Both kinds of face must have turned up, or one of the two assertions above was not
      // exercised.
      EXPECT_GT(front, 0);
      EXPECT_GT(back, 0);
    }
  }
  // Flat shapes enclose nothing, so a face turned away from the camera need not be hidden behind a
  // nearer one, as it is on a closed solid.
  EXPECT_FALSE(desktop::IsClosed(Primitive::Plane));
  EXPECT_FALSE(desktop::IsClosed(Primitive::Ring));
}

TEST(ProjectionTest, ACameraSeesWhatIsInFrontOfItAtTheRightDepth) {
  // A camera at (0, 2, -10) turned 90 degrees to look along +X.
  Quat turn = Quat::AngleAxis(90, Vec3::Up());
  // The right-hand matrix applies first: the world is brought into the camera's space, then
  // projected.
  Mat4 vp = Mat4::Perspective(60, 16.0f / 9.0f, 0.5f, 100) * Mat4::View({0, 2, -10}, turn);
  Vec3 ahead = vp.TransformPoint({10, 2, -10});
  EXPECT_NEAR(ahead.x, 0, 1e-4f);
  EXPECT_NEAR(ahead.y, 0, 1e-4f);
  // Depth is not linear: 10 ahead, with planes at 0.5 and 100, comes out at about 0.91.
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  // The sign of w tells front from behind. Dividing by w loses that sign, so it has to be asked
  // for separately.
  EXPECT_GT(vp.ClipW({10, 2, -10}), 0);
  EXPECT_LT(vp.ClipW({-10, 2, -10}), 0);  // behind
  // Up is up on screen; the near and far planes map to -1 and 1.
  EXPECT_GT(vp.TransformPoint({10, 4, -10}).y, 0);
  // The camera stands at x = 0 and looks along +X, so a point's x is its distance ahead: 0.5 is
  // the near plane and 100 the far one.
  EXPECT_NEAR(vp.TransformPoint({0.5f, 2, -10}).z, -1, 1e-4f);
  EXPECT_NEAR(vp.TransformPoint({100, 2, -10}).z, 1, 1e-4f);
  // The right of the camera (its local +X, which is world -Z here) is right on screen.
  EXPECT_GT(vp.TransformPoint({10, 2, -12}).x, 0);
  // The inverse undoes it.
  Vec3 back = vp.Inverse().TransformPoint(ahead);
  EXPECT_TRUE(platform::Near(back, {10, 2, -10}, 1e-3f));
}

}  // namespace

namespace {

TEST(SeeThroughTest, OnlyWhatStandsBetweenTheCameraAndItsTargetIsFound) {
  // A wall 10 m wide, 4 m high and 0.5 m thick, centred at (0, 2, 5), turned 30 degrees.
  Mat4 wall = Mat4::Pose({0, 2, 5}, Quat::AngleAxis(30, Vec3::Up()), {10, 4, 0.5f});
  // In the wall's own space it is a box from -0.5 to 0.5, whatever its size and turn, so the
  // segment is taken there instead of testing a turned box.
  Mat4 toLocal = wall.Inverse();
  // Turned by 30 degrees, the wall meets the line x = 0 from about z = 4.71 to 5.29, so the
  // segment ending at z = 4 stops short. Its ends reach about 4.46 to either side, well clear of x
  // = 9. A segment that starts inside counts as a hit.
  const struct {
    const char* name;
    Vec3 from, to;
    bool hit;
  } cases[] = {
      {"through the middle", {0, 2, 0}, {0, 2, 10}, true},
      {"stops short", {0, 2, 0}, {0, 2, 4}, false},
      {"over the top", {0, 5, 0}, {0, 5, 10}, false},
      {"beside it", {9, 2, 0}, {9, 2, 10}, false},
      {"starts inside", {0, 2, 5}, {0, 2, 20}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop::SegmentHitsUnitBox(toLocal, c.from, c.to), c.hit) << c.name;
}

}  // namespace

namespace {

TEST(FigureMotionTest, TheAnimatorsStateOrItsFlagsOrTheStrongestClipChooseTheMotion) {
  // The flags decide when the state is a resting one: "talk" holds against a raised walk flag,
  // while "idle" gives way to it. Among raised flags run goes before walk, and a flag set to false
  // counts for nothing.
  const struct {
    const char* name;
    const char* state;
    std::vector<std::pair<const char*, bool>> flags;
    Motion motion;
  } cases[] = {
      {"resting", "idle", {}, Motion::Idle},
      {"the state says", "talk", {{"walk", true}}, Motion::Talk},
      {"walk flag", "idle", {{"walk", true}, {"idle", true}}, Motion::Walk},
      {"run beats walk", "idle", {{"walk", true}, {"run", true}}, Motion::Run},
      {"flags off", "idle", {{"walk", false}, {"run", false}}, Motion::Idle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    platform::GameObject& o = w.Make("Figure");
    auto* animator = o.AddComponent<platform::Animator>();
    animator->states = {"idle", "walk", "run", "talk"};
    w.Frames(1);
    animator->Play(c.state);
    for (const auto& [flag, on] : c.flags) animator->SetBool(flag, on);
    // MotionFrom also reports a time through this argument. It starts at -1 so that the check for
    // zero or more fails if it was left unwritten.
    float time = -1;
    EXPECT_EQ(desktop::MotionName(desktop::MotionFrom(o, time)), desktop::MotionName(c.motion));
    EXPECT_GE(time, 0.0f);
  }
  // This object has no Animator, so the motion has to come from the clip that is playing.
  testing_support::TestWorld w;
  platform::GameObject& o = w.Make("Clips");
  auto* clips = o.AddComponent<platform::LegacyAnimation>();
  clips->clips = {{"idle", 1, true}, {"run", 1, true}};
  w.Frames(1);
  clips->Play("run");
  float time = 0;
  EXPECT_EQ(desktop::MotionName(desktop::MotionFrom(o, time)), desktop::MotionName(Motion::Run));
}

}  // namespace

namespace {

// Over the Animator's own state: the highest layer it raised to half weight or more that
// names a state (a task's).
TEST(FigureMotionTest, ARaisedLayerThatNamesAStateShowsOverTheControllersState) {
  // A layer's number is its index in layerStates. Weights are applied in order, so {2, 1.0}
  // followed by {2, 0.0} leaves layer 2 lowered. A weight of 0.5 is enough and 0.4 is not. Raising
  // layer 2 with two names listed must fall back to the state below, not read past the list.
  const struct {
    const char* name;
    std::vector<std::string> layerStates;
    std::vector<std::pair<int, float>> weights;
    Motion motion;
  } cases[] = {
      {"task layer up", {"", "", "wash_hands"}, {{2, 1.0f}}, Motion::Act},
      {"task layer half up", {"", "", "wash_hands"}, {{2, 0.5f}}, Motion::Act},
      {"task layer barely up", {"", "", "wash_hands"}, {{2, 0.4f}}, Motion::Walk},
      {"task layer down again", {"", "", "wash_hands"}, {{2, 1.0f}, {2, 0.0f}}, Motion::Walk},
      {"raised layer names nothing", {"", "", "wash_hands"}, {{1, 1.0f}}, Motion::Walk},
      {"layer past the list", {"", "kick"}, {{2, 1.0f}}, Motion::Walk},
      {"highest raised layer wins", {"", "kick", "wash_hands"}, {{1, 1.0f}, {2, 1.0f}}, Motion::Act},
      {"a lower one shows under a lowered one", {"", "kick", "wash_hands"}, {{1, 1.0f}, {2, 0.0f}}, Motion::Kick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    platform::GameObject& o = w.Make("Figure");
    auto* animator = o.AddComponent<platform::Animator>();
    animator->states = {"idle", "walk"};
    animator->layerStates = c.layerStates;
    w.Frames(1);
    // The state underneath is walk, not idle, so a fallback to it can be told from a figure for
    // which no motion was found.
    animator->Play("walk");
    for (const auto& [layer, weight] : c.weights) animator->SetLayerWeight(layer, weight);
    float time = -1;
    EXPECT_EQ(desktop::MotionName(desktop::MotionFrom(o, time)), desktop::MotionName(c.motion));
    EXPECT_GE(time, 0.0f);
  }
}

}  // namespace
