// Physics: shape overlaps, trigger events (once each, in a fixed order, surviving
// callbacks that change the scene), the character controller, rigid bodies, ray casts and
// the broadphase against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::TestWorld;

// Used for direct physics steps and as the frame length alike, so a speed of 5 m/s means 0.1 m per
// step in all the numbers below.
constexpr float kStep = 0.02f;

using testing_support::CaseName;

// One log for the whole process, so events from different objects keep their relative order and
// can still be read after the objects are gone. It must be cleared before each scenario.
std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

// Counts the trigger events its object hears and logs them as "enter Self<-Other".
class PhysTestCounter final : public Component {
  GAME_COMPONENT(PhysTestCounter)
  int enters = 0, stays = 0, exits = 0;
  // Lets a test change the scene in the middle of the event dispatch. Empty by default.
  std::function<void(Collider&)> onEnter;

  void OnTriggerEnter(Collider& other) override {
    ++enters;
    Record("enter", other);
    // Runs last: the hook may destroy the other object at once, and Record still needs its name.
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override {
    ++stays;
    Record("stay", other);
  }
  void OnTriggerExit(Collider& other) override {
    ++exits;
    Record("exit", other);
  }

 private:
  // The hearer comes first: "enter Trigger<-Body" means that Trigger was told about Body.
  void Record(const char* what, Collider& other) {
    EventLog().push_back(std::string(what) + " " + gameObject().name() + "<-" + other.gameObject().name());
  }
};
// Registration makes the type available by name, which the scene text at the end of the tests
// relies on to put a counter on its gate.
GAME_REGISTER(PhysTestCounter) {}

// Moves its object every Update: through its CharacterController when it has one,
// otherwise by setting the position.
class PhysTestWalker final : public Component {
  GAME_COMPONENT(PhysTestWalker)
  Vec3 velocity;
  // Runs once per frame, so a walker moves under Frames but not under Steps, which advances the
  // physics alone.
  void Update() override {
    Vec3 step = velocity * Time::deltaTime();
    if (auto* cc = GetComponent<CharacterController>()) {
      // A controller has to go through Move to be stopped by obstacles; setting the position would
      // carry it straight through.
      cc->Move(step);
    } else {
      gameObject().SetPosition(gameObject().position() + step);
    }
  }
};
GAME_REGISTER(PhysTestWalker) {}

class PhysicsTest : public ::testing::Test {
 protected:
  // The log is shared with earlier tests in the same process, so counts taken from it need a clean
  // start.
  PhysicsTest() { EventLog().clear(); }

  PhysicsWorld& physics() { return w->physics(); }

  // The size is the full extent and the position is the centre. Without a Rigidbody the box is
  // static, so on its own it starts no trigger events.
  GameObject& Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false, Vec3 euler = {}) {
    GameObject& o = w.Make(name);
    o.SetPosition(pos);
    o.SetEulerAngles(euler);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
  }
  // A sphere body without gravity.
  GameObject& Ball(const std::string& name, Vec3 pos, Vec3 velocity = {}, float radius = 0.5f) {
    GameObject& o = w.Make(name);
    o.SetPosition(pos);
    o.AddComponent<SphereCollider>()->radius = radius;
    auto* rb = o.AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = velocity;
    return o;
  }
  // The controller is 2 high with its position at the middle, so y = 1 stands it on the ground at
  // 0.
  GameObject& Controller(const std::string& name, Vec3 pos) {
    GameObject& o = w.Make(name);
    o.SetPosition(pos);
    o.AddComponent<CharacterController>();
    return o;
  }
  // Calls the physics directly: no component updates and no end-of-frame removals. Tests that need
  // those use Frames.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) physics().Step(kStep);
  }
  void Frames(int n) { w.Frames(n, static_cast<double>(kStep)); }

  TestWorld w;
};

// --- Shapes ---------------------------------------------------------------------------------

struct ShapeSpec {
  // The kind decides how size is read: three extents for a box, x as the radius of a sphere, x and
  // y as radius and height of a capsule.
  enum Kind { kBox, kSphere, kCapsule } kind;
  Vec3 position;
  Vec3 euler;
  Vec3 size{1, 1, 1};  // box size, or (radius, height, 0)
  Vec3 scale{1, 1, 1};
  Vec3 center;
};
ShapeSpec BoxAt(Vec3 p, Vec3 euler = {}, Vec3 size = {1, 1, 1}) {
  return {ShapeSpec::kBox, p, euler, size, {1, 1, 1}, {}};
}
ShapeSpec SphereAt(Vec3 p, float r = 0.5f) { return {ShapeSpec::kSphere, p, {}, {r, 0, 0}, {1, 1, 1}, {}}; }
ShapeSpec CapsuleAt(Vec3 p, Vec3 euler = {}) { return {ShapeSpec::kCapsule, p, euler, {0.5f, 2, 0}, {1, 1, 1}, {}}; }

struct OverlapCase {
  const char* name;
  ShapeSpec a, b;
  bool overlap;
};

class ShapeOverlap : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {
 protected:
  // Builds a real object so that position, rotation, scale and centre offset all pass through the
  // collider's own world shape.
  Collider& Make(const ShapeSpec& s, const char* name) {
    GameObject& o = w.Make(name);
    o.SetPosition(s.position);
    o.SetEulerAngles(s.euler);
    o.SetLocalScale(s.scale);
    // Sets the centre through the base class, so the three branches need not repeat it.
    auto place = [&](Collider& c) -> Collider& {
      c.center = s.center;
      return c;
    };
    if (s.kind == ShapeSpec::kBox) {
      auto* box = o.AddComponent<BoxCollider>();
      box->size = s.size;
      return place(*box);
    }
    if (s.kind == ShapeSpec::kSphere) {
      auto* sphere = o.AddComponent<SphereCollider>();
      sphere->radius = s.size.x;
      return place(*sphere);
    }
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = s.size.x;
    capsule->height = s.size.y;
    return place(*capsule);
  }
};

TEST_P(ShapeOverlap, MatchesGeometry) {
  const OverlapCase& k = GetParam();
  Collider& a = Make(k.a, "A");
  Collider& b = Make(k.b, "B");
  EXPECT_EQ(PhysicsWorld::Overlaps(a, b), k.overlap);
  // Asked both ways round, since a test between two different shapes can depend on which comes
  // first.
  EXPECT_EQ(PhysicsWorld::Overlaps(b, a), k.overlap);
}

// The spec is taken by value, so the change applies to a copy and the calls can be nested inside
// the table.
ShapeSpec Scaled(ShapeSpec s, Vec3 scale) {
  s.scale = scale;
  return s;
}
ShapeSpec Offset(ShapeSpec s, Vec3 center) {
  s.center = center;
  return s;
}

// Exact contact counts as overlap: two spheres of radius 0.5 touch at distance 1. A 2 m box turned
// by 45 degrees reaches √2 = 1.414, and with the sphere's 0.5 the limit is 1.914, between 1.8 and
// 1.95. Two unit boxes, one turned, meet up to 0.5 + 0.707 = 1.207, between 1.2 and 1.25. Edge
// against edge the limit is 2 × 0.707 = 1.414, between 1.4 and 1.43.
INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"SphereSphereTouching", SphereAt({0, 0, 0}), SphereAt({1, 0, 0}), true},
        OverlapCase{"SphereSphereApart", SphereAt({0, 0, 0}), SphereAt({1.01f, 0, 0}), false},
        OverlapCase{"SphereBoxFaceApart", BoxAt({0, 0, 0}, {}, {2, 2, 2}), SphereAt({1.8f, 0, 0}), false},
        OverlapCase{"SphereBoxRotatedCornerReaches", BoxAt({0, 0, 0}, {0, 45, 0}, {2, 2, 2}), SphereAt({1.8f, 0, 0}),
                    true},
        OverlapCase{"SphereBoxRotatedCornerShort", BoxAt({0, 0, 0}, {0, 45, 0}, {2, 2, 2}), SphereAt({1.95f, 0, 0}),
                    false},
        OverlapCase{"SphereBoxTouchingFace", BoxAt({0, 0, 0}), SphereAt({0, 1, 0}), true},
        OverlapCase{"SphereInsideBox", BoxAt({0, 0, 0}, {}, {4, 4, 4}), SphereAt({0.5f, 0, 0}), true},
        OverlapCase{"CapsuleBoxAbove", CapsuleAt({0, 0, 0}), BoxAt({0, 1.6f, 0}), false},
        OverlapCase{"CapsuleBoxTop", CapsuleAt({0, 0, 0}), BoxAt({0, 1.45f, 0}), true},
        OverlapCase{"CapsuleLyingReachesBox", CapsuleAt({0, 0, 0}, {0, 0, 90}), BoxAt({1.4f, 0, 0}), true},
        OverlapCase{"CapsuleStandingMissesBox", CapsuleAt({0, 0, 0}), BoxAt({1.4f, 0, 0}), false},
        OverlapCase{"CapsuleSphereSide", CapsuleAt({0, 0, 0}), SphereAt({0.99f, 0.5f, 0}), true},
        OverlapCase{"CapsuleSphereApart", CapsuleAt({0, 0, 0}), SphereAt({1.01f, 0.5f, 0}), false},
        OverlapCase{"CapsulesCrossing", CapsuleAt({0, 0, 0}), CapsuleAt({0, 0, 0.99f}, {0, 0, 90}), true},
        OverlapCase{"CapsulesCrossingApart", CapsuleAt({0, 0, 0}), CapsuleAt({0, 0, 1.01f}, {0, 0, 90}), false},
        OverlapCase{"BoxBoxApart", BoxAt({0, 0, 0}), BoxAt({1.2f, 0, 0}), false},
        OverlapCase{"BoxBoxTouching", BoxAt({0, 0, 0}), BoxAt({1, 0, 0}), true},
        OverlapCase{"BoxBoxRotatedCornerReaches", BoxAt({0, 0, 0}), BoxAt({1.2f, 0, 0}, {0, 45, 0}), true},
        OverlapCase{"BoxBoxRotatedCornerShort", BoxAt({0, 0, 0}), BoxAt({1.25f, 0, 0}, {0, 45, 0}), false},
        OverlapCase{"BoxBoxEdgesCross", BoxAt({0, 0, 0}, {0, 0, 45}), BoxAt({0, 1.4f, 0}, {45, 0, 0}), true},
        OverlapCase{"BoxBoxEdgesApart", BoxAt({0, 0, 0}, {0, 0, 45}), BoxAt({0, 1.43f, 0}, {45, 0, 0}), false},
        OverlapCase{"ScaledSphereGrows", Scaled(SphereAt({0, 0, 0}), {2, 2, 2}), SphereAt({1.45f, 0, 0}), true},
        OverlapCase{"ScaledBoxStretches", Scaled(BoxAt({0, 0, 0}), {4, 1, 1}), SphereAt({2.4f, 0, 0}), true},
        OverlapCase{"CenterOffsetMovesShape", Offset(BoxAt({0, 0, 0}), {0, 3, 0}), SphereAt({0, 3, 0}), true},
        OverlapCase{"CenterOffsetLeavesOrigin", Offset(BoxAt({0, 0, 0}), {0, 3, 0}), SphereAt({0, 0, 0}), false}),
    CaseName());

// --- Trigger events -------------------------------------------------------------------------

enum class MoverKind { BodySphere, BodyWithChildBox, Controller, KinematicMovedByCode };
// Each kind is a different way for a collider to count as moving; the events expected are the same
// for all of them.
struct WalkCase {
  const char* name;
  MoverKind kind;
};

class TriggerWalk : public PhysicsTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(TriggerWalk, EnterStayExitOncePerPassage) {
  GameObject& trigger = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* triggerCounter = trigger.AddComponent<PhysTestCounter>();
  const Vec3 start{-5, 1, 0}, velocity{5, 0, 0};
  GameObject* mover = nullptr;
  // The object that carries the collider. It differs from the mover only when the shape sits on a
  // child, and then both the child and the body's object must hear the events.
  GameObject* shapeObject = nullptr;
  switch (GetParam().kind) {
    case MoverKind::BodySphere: mover = shapeObject = &Ball("Mover", start, velocity); break;
    case MoverKind::BodyWithChildBox: {
      mover = &w.Make("Mover");
      mover->SetPosition(start);
      auto* rb = mover->AddComponent<Rigidbody>();
      rb->useGravity = false;
      rb->velocity = velocity;
      shapeObject = &w.Make("Hull", mover);
      shapeObject->AddComponent<BoxCollider>();
      break;
    }
    case MoverKind::Controller:
      mover = shapeObject = &Controller("Mover", start);
      mover->AddComponent<PhysTestWalker>()->velocity = velocity;
      break;
    case MoverKind::KinematicMovedByCode:
      mover = shapeObject = &Ball("Mover", start);
      mover->GetComponent<Rigidbody>()->isKinematic = true;
      // The walker sets the position itself, so the trigger pass has to notice a body that the
      // step did not move.
      mover->AddComponent<PhysTestWalker>()->velocity = velocity;
      break;
  }
  auto* moverCounter = mover->AddComponent<PhysTestCounter>();
  PhysTestCounter* shapeCounter = shapeObject != mover ? shapeObject->AddComponent<PhysTestCounter>() : nullptr;
  Collider& triggerCollider = *trigger.GetComponent<Collider>();
  Collider& moverCollider = *shapeObject->GetComponent<Collider>();

  int overlappingFrames = 0;
  // 150 frames at 0.1 m carry the mover from x = -5 to x = 10, well clear of the far side, so the
  // exit falls inside the loop.
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    // The expected count comes from the geometry after each frame, not from a formula, so it holds
    // for the box as well as for the round shapes. With a radius of 0.5 the overlap lasts 3 m,
    // about 30 frames.
    if (PhysicsWorld::Overlaps(triggerCollider, moverCollider)) ++overlappingFrames;
  }
  ASSERT_GT(mover->position().x, 5.0f) << "the mover went all the way through";
  ASSERT_GT(overlappingFrames, 20);
  for (PhysTestCounter* c : {triggerCounter, moverCounter, shapeCounter}) {
    if (c == nullptr) continue;
    SCOPED_TRACE(c->gameObject().name());
    EXPECT_EQ(c->enters, 1);
    EXPECT_EQ(c->exits, 1);
    // The first overlapping frame gives the enter and the remaining ones a stay each, so 30 frames
    // of overlap mean 29 stays.
    EXPECT_EQ(c->stays, overlappingFrames - 1);
  }
  // Each side hears the other collider.
  EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "enter Trigger<-" + shapeObject->name()), 1);
  EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "exit Mover<-Trigger"), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerWalk,
                         ::testing::Values(WalkCase{"BodySphere", MoverKind::BodySphere},
                                           WalkCase{"BodyWithChildBox", MoverKind::BodyWithChildBox},
                                           WalkCase{"Controller", MoverKind::Controller},
                                           WalkCase{"KinematicMovedByCode", MoverKind::KinematicMovedByCode}),
                         CaseName());

// Three nested trigger volumes and two bodies inside all of them; then body P leaves.
std::vector<std::string> RunOrderScenario(bool reverseCreation) {
  // Called several times within one test and without the fixture, so it clears the shared log
  // itself.
  EventLog().clear();
  TestWorld w;
  auto trigger = [&](const std::string& name, float size) {
    GameObject& o = w.Make(name);
    o.SetPosition({0, 1, 0});
    auto* box = o.AddComponent<BoxCollider>();
    box->size = {size, size, size};
    box->isTrigger = true;
    o.AddComponent<PhysTestCounter>();
  };
  // Only the order of creation changes. Names, sizes and places stay the same, so any difference
  // in the log comes from that order.
  if (reverseCreation) {
    trigger("C", 4);
    trigger("B", 3);
    trigger("A", 2);
  } else {
    trigger("A", 2);
    trigger("B", 3);
    trigger("C", 4);
  }
  GameObject* bodies[2];
  const char* names[2] = {"P", "Q"};
  for (int i = 0; i < 2; ++i) {
    GameObject& o = w.Make(names[i]);
    // P at x = 0 and Q at x = 0.2, both with radius 0.25, lie well within the smallest box, which
    // reaches 1 from the centre. All six pairs therefore begin in the same step.
    o.SetPosition({0.2f * static_cast<float>(i), 1, 0});
    o.AddComponent<SphereCollider>()->radius = 0.25f;
    o.AddComponent<Rigidbody>()->useGravity = false;
    o.AddComponent<PhysTestCounter>();
    bodies[i] = &o;
  }
  w->physics().Step(kStep);
  // Divides the enters of the first step from the exits and stays of the second.
  EventLog().push_back("--");
  bodies[0]->SetPosition({50, 1, 0});
  w->physics().Step(kStep);
  return EventLog();
}

// The pairs come by trigger and then by body, both in order of creation. Within a pair the
// collider created first hears first, here the trigger. The log is returned by value, so the later
// runs that clear it do not touch the first result.
TEST(PhysicsTriggerOrder, FollowsCreationOrderAndRepeats) {
  std::vector<std::string> first = RunOrderScenario(false);
  const std::vector<std::string> expected = {
      "enter A<-P", "enter P<-A", "enter A<-Q", "enter Q<-A", "enter B<-P", "enter P<-B",
      "enter B<-Q", "enter Q<-B", "enter C<-P", "enter P<-C", "enter C<-Q", "enter Q<-C",
      "--",
      // Exits first, then the pairs that stay.
      "exit A<-P", "exit P<-A", "exit B<-P", "exit P<-B", "exit C<-P", "exit P<-C",
      "stay A<-Q", "stay Q<-A", "stay B<-Q", "stay Q<-B", "stay C<-Q", "stay Q<-C"};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(RunOrderScenario(false), first);
  std::vector<std::string> reversed = RunOrderScenario(true);
  // Checked before indexing, so a short log fails the test instead of reading past its end.
  ASSERT_GE(reversed.size(), 2u);
  EXPECT_EQ(reversed[0], "enter C<-P");
  EXPECT_EQ(reversed[1], "enter P<-C");
}

enum class Forget { DisableTriggerCollider, DeactivateTrigger, DisableBodyCollider, DeactivateBody, DestroyTrigger,
                    DestroyBody, RemoveTriggerCollider };
// The destroying actions cannot be undone, so those cases are marked as not restorable and stop
// after the first half.
struct ForgetCase {
  const char* name;
  Forget action;
  bool restorable;
};

class TriggerForget : public PhysicsTest, public ::testing::WithParamInterface<ForgetCase> {};

TEST_P(TriggerForget, NoExitAndANewEnterWhenBack) {
  GameObject& trigger = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* triggerCounter = trigger.AddComponent<PhysTestCounter>();
  GameObject& body = Ball("Body", {0, 1, 0});
  auto* bodyCounter = body.AddComponent<PhysTestCounter>();
  // The counters are plain pointers and dangle once their object is destroyed. The handles, taken
  // while both are alive, tell later whether it still exists.
  Handle triggerHandle = trigger.GetHandle(), bodyHandle = body.GetHandle();
  Frames(2);
  ASSERT_EQ(triggerCounter->enters, 1);
  ASSERT_EQ(bodyCounter->enters, 1);

  // Takes the state wanted: false takes the collider out, true brings it back. The destroying
  // cases ignore the argument and must be called once only.
  auto act = [&](bool on) {
    switch (GetParam().action) {
      case Forget::DisableTriggerCollider: trigger.GetComponent<Collider>()->SetEnabled(on); break;
      case Forget::DeactivateTrigger: trigger.SetActive(on); break;
      case Forget::DisableBodyCollider: body.GetComponent<Collider>()->SetEnabled(on); break;
      case Forget::DeactivateBody: body.SetActive(on); break;
      case Forget::DestroyTrigger: w->Destroy(trigger); break;
      case Forget::DestroyBody: w->Destroy(body); break;
      case Forget::RemoveTriggerCollider: w->Destroy(*trigger.GetComponent<Collider>()); break;
    }
  };
  act(false);
  Frames(5);
  bool triggerAlive = HandleTable::Get().Resolve(triggerHandle) != nullptr;
  bool bodyAlive = HandleTable::Get().Resolve(bodyHandle) != nullptr;
  // When just the collider was removed, its object and counter remain, so the absence of an exit
  // is checked there too.
  if (triggerAlive) {
    EXPECT_EQ(triggerCounter->exits, 0);
  }
  if (bodyAlive) {
    EXPECT_EQ(bodyCounter->exits, 0);
  }
  // The pair must be gone from the physics as well; a leftover would come back as a stay instead
  // of a new enter.
  EXPECT_EQ(physics().triggerPairCount(), 0u);
  if (!GetParam().restorable) return;
  act(true);
  Frames(2);
  // One enter from before and one after the return. A pair that had been kept would leave this at
  // 1.
  EXPECT_EQ(triggerCounter->enters, 2);
  EXPECT_EQ(bodyCounter->enters, 2);
  EXPECT_EQ(triggerCounter->exits, 0);
  EXPECT_EQ(bodyCounter->exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerForget,
    ::testing::Values(ForgetCase{"DisableTriggerCollider", Forget::DisableTriggerCollider, true},
                      ForgetCase{"DeactivateTrigger", Forget::DeactivateTrigger, true},
                      ForgetCase{"DisableBodyCollider", Forget::DisableBodyCollider, true},
                      ForgetCase{"DeactivateBody", Forget::DeactivateBody, true},
                      ForgetCase{"DestroyTrigger", Forget::DestroyTrigger, false},
                      ForgetCase{"DestroyBody", Forget::DestroyBody, false},
                      ForgetCase{"RemoveTriggerCollider", Forget::RemoveTriggerCollider, false}),
    CaseName());

// Off and on again between two steps: still a new enter, and never an exit.
TEST_F(PhysicsTest, ColliderToggledBetweenStepsEntersAgain) {
  GameObject& trigger = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* counter = trigger.AddComponent<PhysTestCounter>();
  Ball("Body", {0, 1, 0});
  // The first frame gives the enter, the second the one stay expected at the end.
  Frames(2);
  // Both colliders look unchanged at the next step, so the pair has to be dropped at the moment of
  // deactivation; comparing one step with the next would miss it.
  trigger.SetActive(false);
  trigger.SetActive(true);
  Frames(1);
  EXPECT_EQ(counter->enters, 2);
  EXPECT_EQ(counter->stays, 1);
  EXPECT_EQ(counter->exits, 0);
}

// A body whose Rigidbody is disabled is static: the pair ends (an exit, as both colliders
// are still there) and comes back as an enter.
TEST_F(PhysicsTest, DisablingTheBodyEndsThePairWithAnExit) {
  GameObject& trigger = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* counter = trigger.AddComponent<PhysTestCounter>();
  GameObject& body = Ball("Body", {0, 1, 0});
  Frames(1);
  body.GetComponent<Rigidbody>()->SetEnabled(false);
  // The exit comes in the first of these frames. The other two show that it is not repeated.
  Frames(3);
  EXPECT_EQ(counter->exits, 1);
  body.GetComponent<Rigidbody>()->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(counter->enters, 2);
}

enum class Mutation { DeactivateOther, DestroyOther, DestroyOtherNow, DestroySelf, DisableOtherCollider, MoveOtherAway };
struct MutationCase {
  const char* name;
  Mutation mutation;
  int bodyEnters;  // the body's side comes after the trigger's (created later)
  int exits;       // heard afterwards
};

class TriggerCallbackMutation : public PhysicsTest, public ::testing::WithParamInterface<MutationCase> {};

// The body starts at x = -3 and touches the trigger at -1.5, after about 15 frames of 0.1 m. The
// hook then changes the scene while the body's own side of the same enter is still waiting.
TEST_P(TriggerCallbackMutation, SurvivesAndReportsOnce) {
  GameObject& trigger = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* counter = trigger.AddComponent<PhysTestCounter>();
  GameObject& body = Ball("Body", {-3, 1, 0}, {5, 0, 0});
  auto* bodyCounter = body.AddComponent<PhysTestCounter>();
  World& world = *w;
  const Mutation mutation = GetParam().mutation;
  // The hook runs on the first enter heard. Captures stay valid because the world and the counter
  // outlive the call: the case that destroys the counter's own object uses the deferred removal.
  counter->onEnter = [&world, mutation, counter](Collider& other) {
    GameObject& o = other.gameObject();
    switch (mutation) {
      case Mutation::DeactivateOther: o.SetActive(false); break;
      case Mutation::DestroyOther: world.Destroy(o); break;
      case Mutation::DestroyOtherNow: world.DestroyImmediate(o); break;
      case Mutation::DestroySelf: world.Destroy(counter->gameObject()); break;
      case Mutation::DisableOtherCollider: other.SetEnabled(false); break;
      case Mutation::MoveOtherAway: o.SetPosition({100, 1, 0}); break;
    }
  };
  Handle counterHandle = counter->GetHandle(), bodyCounterHandle = bodyCounter->GetHandle();
  Frames(60);
  // Either counter may have been destroyed by now, so each is read only while its handle still
  // resolves.
  if (HandleTable::Get().Resolve(counterHandle) != nullptr) {
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, GetParam().exits);
  }
  if (HandleTable::Get().Resolve(bodyCounterHandle) != nullptr) {
    EXPECT_EQ(bodyCounter->enters, GetParam().bodyEnters);
    EXPECT_EQ(bodyCounter->exits, GetParam().exits);
  }
  // The log does not depend on the objects, so this check also covers the cases where the counter
  // itself is gone.
  EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "enter Trigger<-Body"), 1);
}

// A body that is merely moved away still hears the enter already due to it, and the next step
// finds the shapes apart and sends both sides their exit. The other cases expect no exit, as one
// of the colliders is gone or off.
INSTANTIATE_TEST_SUITE_P(Physics, TriggerCallbackMutation,
                         // A deferred removal leaves the object in place until the end of
                         // the frame, so its side still hears the enter.
                         ::testing::Values(MutationCase{"DeactivateOther", Mutation::DeactivateOther, 0, 0},
                                           MutationCase{"DestroyOther", Mutation::DestroyOther, 1, 0},
                                           MutationCase{"DestroyOtherNow", Mutation::DestroyOtherNow, 0, 0},
                                           MutationCase{"DestroySelf", Mutation::DestroySelf, 1, 0},
                                           MutationCase{"DisableOtherCollider", Mutation::DisableOtherCollider, 0, 0},
                                           MutationCase{"MoveOtherAway", Mutation::MoveOtherAway, 1, 1}),
                         CaseName());

// Two bodies enter in the same step; the first enter deactivates the second body before its
// own enter is sent. That enter is dropped, and the body is new when it comes back.
TEST_F(PhysicsTest, EventPendingForADeactivatedColliderIsDropped) {
  GameObject& trigger = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* counter = trigger.AddComponent<PhysTestCounter>();
  Ball("First", {0, 1, 0});
  GameObject& second = Ball("Second", {0.3f, 1, 0});
  // First was created before Second, so its enter is sent first and the hook runs while Second's
  // is still pending.
  counter->onEnter = [&](Collider& other) {
    if (other.gameObject().name() == "First") second.SetActive(false);
  };
  Frames(3);
  EXPECT_EQ(counter->enters, 1);
  EXPECT_EQ(counter->exits, 0);
  counter->onEnter = nullptr;
  second.SetActive(true);
  Frames(1);
  // One enter for First and one for Second on its return. Had the dropped enter been remembered as
  // delivered, Second would only get a stay here.
  EXPECT_EQ(counter->enters, 2);
  EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), "enter Trigger<-Second"), 1);
}

// A callback enabling another trigger: it joins at the next step, with one enter.
TEST_F(PhysicsTest, ColliderEnabledDuringDispatchEntersNextStep) {
  GameObject& first = Box("First", {0, 1, 0}, {2, 2, 2}, true);
  GameObject& late = Box("Late", {0, 1, 0}, {3, 3, 3}, true);
  late.GetComponent<Collider>()->SetEnabled(false);
  auto* lateCounter = late.AddComponent<PhysTestCounter>();
  auto* firstCounter = first.AddComponent<PhysTestCounter>();
  // Late overlaps the body from the start but is switched on after the pairs of this step were
  // found, so it cannot take part until the next one.
  firstCounter->onEnter = [&](Collider&) { late.GetComponent<Collider>()->SetEnabled(true); };
  Ball("Body", {0, 1, 0});
  Frames(1);
  EXPECT_EQ(lateCounter->enters, 0);
  Frames(3);
  EXPECT_EQ(lateCounter->enters, 1);
  // Three more frames: an enter and two stays.
  EXPECT_EQ(lateCounter->stays, 2);
  EXPECT_EQ(lateCounter->exits, 0);
}

TEST_F(PhysicsTest, StepFromInsideACallbackIsIgnored) {
  auto* counter = Box("Trigger", {0, 1, 0}, {2, 2, 2}, true).AddComponent<PhysTestCounter>();
  GameObject& body = Ball("Body", {0, 1, 0}, {1, 0, 0});
  // The nested call must return without doing anything. If it ran, the step would walk its pairs
  // again in the middle of dispatching them.
  counter->onEnter = [&](Collider&) { physics().Step(kStep); };
  Steps(1);
  EXPECT_EQ(counter->enters, 1);
  EXPECT_EQ(counter->stays, 0);
  // One step at 1 m/s is 0.02 m; a second, nested step would have made it 0.04 and turned the pair
  // into a stay.
  EXPECT_NEAR(body.position().x, 0.02f, 1e-6f);
  EXPECT_EQ(DebugLog::Get().Count("Physics step called from inside a trigger callback"), 1);
}

TEST_F(PhysicsTest, NoEventsWithoutAMovingBody) {
  auto* a = Box("A", {0, 1, 0}, {2, 2, 2}, true).AddComponent<PhysTestCounter>();
  auto* b = Box("B", {0.5f, 1, 0}, {2, 2, 2}, true).AddComponent<PhysTestCounter>();
  auto* solid = Box("Solid", {-0.5f, 1, 0}, {2, 2, 2}).AddComponent<PhysTestCounter>();
  GameObject& parked = Ball("Parked", {0, 1, 0});
  // With its Rigidbody disabled the ball counts as static, so every overlapping pair in the scene
  // is static against static.
  parked.GetComponent<Rigidbody>()->SetEnabled(false);
  Frames(5);
  for (PhysTestCounter* c : {a, b, solid}) EXPECT_EQ(c->enters + c->stays + c->exits, 0) << c->gameObject().name();
  // The same scene with the body enabled does send events.
  parked.GetComponent<Rigidbody>()->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(a->enters, 1);
  EXPECT_EQ(b->enters, 1);
  // Neither the ball nor this box is a trigger, so they overlap without trigger events even once
  // the body moves.
  EXPECT_EQ(solid->enters, 0);
}

TEST_F(PhysicsTest, ControllerIgnoresItsOwnChildTrigger) {
  GameObject& player = Controller("Player", {0, 1, 0});
  auto* playerCounter = player.AddComponent<PhysTestCounter>();
  GameObject& reach = w.Make("Reach", &player);
  auto* sphere = reach.AddComponent<SphereCollider>();
  // The reach sphere covers both the player and the pickup. The player's own capsule extends 0.5
  // and the pickup begins at 1.25, so any event heard would have to come from the child trigger.
  sphere->radius = 2;
  sphere->isTrigger = true;
  auto* pickup = Box("Pickup", {1.5f, 1, 0}, {0.5f, 0.5f, 0.5f}, true).AddComponent<PhysTestCounter>();
  Frames(3);
  EXPECT_EQ(playerCounter->enters, 0);
  EXPECT_EQ(pickup->enters, 0) << "a static trigger under a controller is static";
}

TEST_F(PhysicsTest, MovedStaticTriggerIsSeenAndSettlesBack) {
  GameObject& zone = Box("Zone", {20, 1, 0}, {2, 2, 2}, true);
  auto* counter = zone.AddComponent<PhysTestCounter>();
  Ball("Body", {0, 1, 0});
  // Further static triggers, far enough away to stay out of the events, so the zone is not alone
  // in the static grid.
  for (int i = 0; i < 5; ++i) Box("Filler" + std::to_string(i), {40.0f + 5.0f * static_cast<float>(i), 1, 0}, {1, 1, 1}, true);
  Frames(2);
  EXPECT_EQ(counter->enters, 0);
  zone.SetPosition({0, 1, 0});
  Frames(1);
  EXPECT_EQ(counter->enters, 1);
  Frames(40);  // long enough to be back in the grid
  // The zone passes from moved to settled during these frames. Exactly one stay per frame shows
  // that the pair is neither lost nor started anew by the change.
  EXPECT_EQ(counter->stays, 40);
  zone.SetPosition({0, 1, 30});
  Frames(1);
  EXPECT_EQ(counter->exits, 1);
  // Settles at the new place too, so the last move starts again from a static zone.
  Frames(40);
  zone.SetPosition({0, 1, 0});
  Frames(1);
  EXPECT_EQ(counter->enters, 2);
}

// --- Character controller -------------------------------------------------------------------

struct BoxSpec {
  Vec3 center, size, euler;
  bool trigger = false;
};
struct ControllerCase {
  const char* name;
  std::vector<BoxSpec> boxes;
  Vec3 start;
  // The displacement handed to each single Move call, not a speed.
  Vec3 perMove;
  int moves;
  bool gravity;  // game-style: fall speed grows in the air, is reset when grounded
  Vec3 expected;
  float tolerance;
  // The flags returned by the last move alone; contacts from earlier moves do not add up here.
  CollisionFlags lastFlags;
};

class ControllerMove : public PhysicsTest, public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(ControllerMove, EndsWhereExpected) {
  const ControllerCase& k = GetParam();
  int n = 0;
  for (const BoxSpec& b : k.boxes) Box("Box" + std::to_string(n++), b.center, b.size, b.trigger, b.euler);
  GameObject& player = Controller("Player", k.start);
  auto* cc = player.GetComponent<CharacterController>();
  float fall = 0;
  CollisionFlags flags = CollisionFlags::None;
  for (int i = 0; i < k.moves; ++i) {
    Vec3 d = k.perMove;
    if (k.gravity) {
      // On the ground a small downward speed remains, 0.02 m per move, so the next move still
      // presses against the floor and reports Below. With no push down, the controller would not
      // touch the floor and would count as airborne.
      fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kStep;
      d.y += fall * kStep;
    }
    flags = cc->Move(d);
  }
  Vec3 p = player.position();
  EXPECT_NEAR(p.x, k.expected.x, k.tolerance);
  EXPECT_NEAR(p.y, k.expected.y, k.tolerance);
  EXPECT_NEAR(p.z, k.expected.z, k.tolerance);
  // Compared as numbers so that a failure prints the flag bits.
  EXPECT_EQ(static_cast<unsigned>(flags), static_cast<unsigned>(k.lastFlags));
  EXPECT_EQ(cc->collisionFlags(), flags);
  EXPECT_EQ(cc->isGrounded(), HasFlag(flags, CollisionFlags::Below));
}

// The controller and the ball both have radius 0.5, so their centres stop at x = 1 in front of
// this wall.
const BoxSpec kWall{{2, 2, 0}, {1, 4, 10}, {}};  // near face at x = 1.5
// What a controller reports when it is pushed into an obstacle while gravity keeps it on the
// floor.
constexpr CollisionFlags kSidesBelow = CollisionFlags::Sides | CollisionFlags::Below;

INSTANTIATE_TEST_SUITE_P(
    Physics, ControllerMove,
    ::testing::Values(
        ControllerCase{"StandsOnGround", {}, {0, 1, 0}, {0, -0.05f, 0}, 1, false, {0, 1, 0}, 1e-4f, CollisionFlags::Below},
        ControllerCase{"FallsInTheAir", {}, {0, 3, 0}, {0, -0.05f, 0}, 1, false, {0, 2.95f, 0}, 1e-4f, CollisionFlags::None},
        ControllerCase{"LandsFromAFall", {}, {0, 3, 0}, {0, 0, 0}, 60, true, {0, 1, 0}, 1e-3f, CollisionFlags::Below},
        ControllerCase{"StopsAtAWall", {kWall}, {0, 1, 0}, {3, 0, 0}, 1, false, {1, 1, 0}, 1e-3f, CollisionFlags::Sides},
        ControllerCase{"SlidesAlongAWall", {kWall}, {0, 1, 0}, {2, 0, 2}, 1, false, {1, 1, 2}, 1e-3f, CollisionFlags::Sides},
        ControllerCase{"SlidesInSmallMoves", {kWall}, {0, 1, 0}, {0.1f, 0, 0.1f}, 20, true, {1, 1, 2}, 1e-3f, kSidesBelow},
        // Contact at x - z = 2 - sqrt(2); the rest of the push slides along the wall at half speed.
        ControllerCase{"SlidesAlongATurnedWall", {{{2, 2, 0}, {1, 4, 10}, {0, 45, 0}}}, {0, 1, 0}, {0.1f, 0, 0}, 30,
                       true, {1.793f, 1, 1.207f}, 0.02f, kSidesBelow},
        ControllerCase{"StopsUnderACeiling", {{{0, 4, 0}, {4, 1, 4}, {}}}, {0, 1, 0}, {0, 3, 0}, 1, false, {0, 2.5f, 0},
                       1e-3f, CollisionFlags::Above},
        ControllerCase{"StandsOnABox", {{{0, 0.5f, 0}, {2, 1, 2}, {}}}, {0, 2.05f, 0}, {0, -0.1f, 0}, 1, false, {0, 2, 0},
                       1e-3f, CollisionFlags::Below},
        ControllerCase{"BlockedByAStepAboveStepOffset", {{{3, 0.175f, 0}, {2, 0.35f, 4}, {}}}, {0, 1, 0},
                       {0.05f, 0, 0}, 70, true, {1.523f, 1, 0}, 0.01f, kSidesBelow},
        ControllerCase{"BlockedByAKneeHighBox", {{{3, 0.25f, 0}, {2, 0.5f, 4}, {}}}, {0, 1, 0}, {0.05f, 0, 0}, 70, true,
                       {1.5f, 1, 0}, 0.01f, kSidesBelow},
        ControllerCase{"WalksThroughATrigger", {{{2, 1, 0}, {1, 2, 4}, {}, true}}, {0, 1, 0}, {0.05f, 0, 0}, 60, true,
                       {3, 1, 0}, 1e-3f, CollisionFlags::Below}),
    CaseName());

// A 0.2 m step (below the 0.3 m step offset) is climbed; the climb costs some of the
// forward motion, so only "past the edge and on top" is checked.
TEST_F(PhysicsTest, ControllerClimbsAStepBelowStepOffset) {
  Box("Step", {3, 0.1f, 0}, {2, 0.2f, 4});  // from x = 2 to 4, top at 0.2
  GameObject& player = Controller("Player", {0, 1, 0});
  auto* cc = player.GetComponent<CharacterController>();
  float fall = 0;
  // 70 moves of 0.05 m are 3.5 m in all, enough to reach the step at x = 2 and get well onto it,
  // but not to walk off its end at x = 4.
  for (int i = 0; i < 70; ++i) {
    fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kStep;
    cc->Move({0.05f, fall * kStep, 0});
  }
  EXPECT_GT(player.position().x, 2.5f);
  // The centre stands 1 above the feet, and the feet are on the step's top at 0.2.
  EXPECT_NEAR(player.position().y, 1.2f, 1e-3f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsTest, ControllerBlockedByAnotherController) {
  Controller("Other", {2, 1, 0});
  GameObject& player = Controller("Player", {0, 1, 0});
  player.GetComponent<CharacterController>()->Move({3, 0, 0});
  // The two radii of 0.5 add up to a gap of 1 between the centres, so the player stops 1 short of
  // the other at x = 2.
  EXPECT_NEAR(player.position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, InactiveControllerDoesNotMove) {
  GameObject& player = Controller("Player", {0, 1, 0});
  auto* cc = player.GetComponent<CharacterController>();
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  // Called a second time to show that the message is logged once, not on every call.
  cc->Move({1, 0, 0});
  EXPECT_TRUE(Near(player.position(), {0, 1, 0}));
  EXPECT_EQ(DebugLog::Get().Count("CharacterController.Move"), 1);
}

// --- Rigid bodies ---------------------------------------------------------------------------

struct DragCase {
  const char* name;
  float drag;
  int steps;
};
class BodyDrag : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(BodyDrag, VelocityDecaysByTheFactorEachStep) {
  const DragCase& k = GetParam();
  // Placed at height 10, clear of the ground, so drag is the one thing that changes its velocity.
  GameObject& body = Ball("Body", {0, 10, 0}, {10, 0, 0});
  auto* rb = body.GetComponent<Rigidbody>();
  rb->drag = k.drag;
  Steps(k.steps);
  // The velocity is scaled by 1 - drag × step, held at zero or above. A drag of 10 gives 0.8 per
  // step, 50 gives exactly 0, and 200 would give -3 and throw the body backwards without the
  // limit.
  const double factor = std::max(0.0, 1.0 - static_cast<double>(k.drag) * static_cast<double>(kStep));
  double v = 10, x = 0;
  for (int i = 0; i < k.steps; ++i) {
    v *= factor;
    // The position uses the velocity after damping. With a drag of 50 the body therefore does not
    // move at all, not even in the first step.
    x += v * static_cast<double>(kStep);
  }
  EXPECT_NEAR(rb->velocity.x, v, 1e-3);
  EXPECT_NEAR(body.position().x, x, 1e-3);
  EXPECT_NEAR(body.position().y, 10.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, BodyDrag,
                         ::testing::Values(DragCase{"NoDrag", 0, 25}, DragCase{"Light", 1, 25}, DragCase{"Heavy", 10, 25},
                                           DragCase{"StopsAtOnce", 50, 3}, DragCase{"NeverReverses", 200, 3}),
                         CaseName());

TEST_F(PhysicsTest, GravityComesBeforeDrag) {
  GameObject& body = Ball("Body", {0, 100, 0});
  auto* rb = body.GetComponent<Rigidbody>();
  rb->useGravity = true;
  rb->drag = 2;
  Steps(10);
  double v = 0, y = 100;
  for (int i = 0; i < 10; ++i) {
    // Gravity is added first and then damped with the rest: the first step gives -0.1962 × 0.96 =
    // -0.1884. The other way round it would be -0.1962, far outside the tolerance.
    v = (v - 9.81 * 0.02) * (1 - 2 * 0.02);
    y += v * 0.02;
  }
  EXPECT_NEAR(rb->velocity.y, v, 1e-4);
  EXPECT_NEAR(body.position().y, y, 1e-3);
}

TEST_F(PhysicsTest, BodyFallsAndRestsOnTheGroundAndOnBoxes) {
  GameObject& onGround = w.Make("Crate");
  onGround.SetPosition({0, 3, 0});
  onGround.AddComponent<BoxCollider>();
  onGround.AddComponent<Rigidbody>();
  Box("Table", {5, 0.5f, 0}, {2, 1, 2});
  GameObject& onTable = w.Make("Cup");
  onTable.SetPosition({5, 3, 0});
  onTable.AddComponent<SphereCollider>()->radius = 0.25f;
  onTable.AddComponent<Rigidbody>();
  // 2.4 s, while the longer fall of 2.5 m takes about 0.7 s, so both bodies have had time to come
  // to rest.
  Frames(120);
  EXPECT_NEAR(onGround.position().y, 0.5f, 1e-3f);
  EXPECT_NEAR(onGround.GetComponent<Rigidbody>()->velocity.y, 0.0f, 1e-3f);
  // The table's top is at 1 and the ball's radius is 0.25.
  EXPECT_NEAR(onTable.position().y, 1.25f, 1e-3f);
}

TEST_F(PhysicsTest, BodyIsStoppedByAWallAndKeepsItsSlide) {
  Box("Wall", kWall.center, kWall.size);
  GameObject& body = Ball("Body", {0, 1, 0}, {5, 0, 2});
  // 0.6 s at 2 m/s along the wall is the expected 1.2 m. Contact removes the speed into the wall
  // and leaves the rest as it was.
  Steps(30);
  auto* rb = body.GetComponent<Rigidbody>();
  EXPECT_NEAR(body.position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(body.position().z, 1.2f, 1e-3f);
  EXPECT_NEAR(rb->velocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity.z, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, FastBodyDoesNotPassThroughAThinWall) {
  Box("Sheet", {5, 1, 0}, {0.1f, 4, 4});
  // At 100 m/s the ball moves 2 m per step, from x = 4 to x = 6 across a sheet 0.1 thick. Checking
  // the overlap at the end of each step would never see the contact; the path between has to be
  // tested.
  GameObject& body = Ball("Bullet", {0, 1, 0}, {100, 0, 0}, 0.2f);
  Steps(20);
  EXPECT_LT(body.position().x, 4.95f);
}

struct StillCase {
  const char* name;
  bool kinematic;
  bool frozen;
  bool viaConstraints;
};
class BodyStaysStill : public PhysicsTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(BodyStaysStill, DoesNotMove) {
  // Given both a velocity and gravity, so that a body which does not hold still is certain to show
  // it.
  GameObject& body = Ball("Body", {0, 5, 0}, {3, 1, 0});
  auto* rb = body.GetComponent<Rigidbody>();
  rb->useGravity = true;
  rb->isKinematic = GetParam().kinematic;
  if (GetParam().viaConstraints) {
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    // Freezing through the constraints must set the same field that the other case sets directly.
    EXPECT_TRUE(rb->freezeAll);
  } else {
    rb->freezeAll = GetParam().frozen;
  }
  Frames(50);
  EXPECT_TRUE(Near(body.position(), {0, 5, 0}));
}

INSTANTIATE_TEST_SUITE_P(Physics, BodyStaysStill,
                         ::testing::Values(StillCase{"Kinematic", true, false, false}, StillCase{"Frozen", false, true, false},
                                           StillCase{"FrozenByConstraints", false, false, true}),
                         CaseName());

// --- Ray casts ------------------------------------------------------------------------------

struct RayCase {
  const char* name;
  Vec3 origin, direction;
  float maxDistance;
  bool hitTriggers;
  const char* expected;  // object name, "ground", or "" for no hit
  float distance;
  Vec3 normal;
};

class RaycastTable : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// One scene serves all rays: two solid boxes and a trigger along +x, a sphere on +z and a standing
// capsule on -z.
TEST_P(RaycastTable, HitsTheNearest) {
  Box("Near", {5, 1, 0}, {1, 1, 1});
  Box("Far", {10, 1, 0}, {1, 1, 1});
  Box("Zone", {3, 1, 0}, {1, 1, 1}, true);
  GameObject& ball = w.Make("Ball");
  ball.SetPosition({0, 1, 8});
  ball.AddComponent<SphereCollider>()->radius = 1;
  GameObject& post = w.Make("Post");
  post.SetPosition({0, 1, -8});
  post.AddComponent<CapsuleCollider>();
  const RayCase& k = GetParam();
  auto hit = physics().Raycast(k.origin, k.direction, k.maxDistance, k.hitTriggers);
  // An empty name means that no hit is expected, and the remaining fields of the case are not
  // looked at.
  if (std::string(k.expected).empty()) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  if (std::string(k.expected) == "ground") {
    EXPECT_TRUE(hit->isGround());
    // The ground is a plane without an object, so callers have to check isGround before using the
    // object.
    EXPECT_EQ(hit->object, nullptr);
  } else {
    ASSERT_NE(hit->collider, nullptr);
    EXPECT_EQ(hit->object->name(), k.expected);
    EXPECT_EQ(hit->object, &hit->collider->gameObject());
  }
  EXPECT_NEAR(hit->distance, k.distance, 1e-4f);
  EXPECT_TRUE(Near(hit->normal, k.normal, 1e-4f));
  // The direction is normalised here because a case passes (-2, 0, 0): distances are in metres,
  // not in multiples of the given vector.
  EXPECT_TRUE(Near(hit->point, k.origin + k.direction.Normalized() * k.distance, 1e-4f));
}

// The distances run to the near surface. The box at x = 5 begins at 4.5, just beyond the short
// ray's 4. From inside that box the ray skips it and reaches the far one at 9.5 - 5 = 4.5. The
// capsule's top is at 2, 3 below an origin at 5. The ray from y = -1 upward passes the ground
// plane unhit and meets the box's underside at 0.5, after 1.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastTable,
    ::testing::Values(RayCase{"SkipsTriggers", {0, 1, 0}, {1, 0, 0}, 100, false, "Near", 4.5f, {-1, 0, 0}},
                      RayCase{"HitsTriggersWhenAsked", {0, 1, 0}, {1, 0, 0}, 100, true, "Zone", 2.5f, {-1, 0, 0}},
                      RayCase{"TooShort", {0, 1, 0}, {1, 0, 0}, 4, false, "", 0, {}},
                      RayCase{"StartsInsideAndSkipsIt", {5, 1, 0}, {1, 0, 0}, 100, false, "Far", 4.5f, {-1, 0, 0}},
                      RayCase{"FromTheOtherSide", {20, 1, 0}, {-2, 0, 0}, 100, false, "Far", 9.5f, {1, 0, 0}},
                      RayCase{"Sphere", {0, 1, 0}, {0, 0, 1}, 100, false, "Ball", 7, {0, 0, -1}},
                      RayCase{"CapsuleTop", {0, 5, -8}, {0, -1, 0}, 100, false, "Post", 3, {0, 1, 0}},
                      RayCase{"CapsuleSide", {3, 1.2f, -8}, {-1, 0, 0}, 100, false, "Post", 2.5f, {1, 0, 0}},
                      RayCase{"Ground", {0, 5, 0}, {0, -1, 0}, 100, false, "ground", 5, {0, 1, 0}},
                      RayCase{"NoGroundFromBelow", {5, -1, 0}, {0, 1, 0}, 100, false, "Near", 1.5f, {0, -1, 0}},
                      RayCase{"Nothing", {0, 1, 0}, {0, 1, 0}, 100, false, "", 0, {}}),
    CaseName());

TEST_F(PhysicsTest, RaycastMissesTheGroundWhenItIsOff) {
  physics().SetGround(false);
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 100).has_value());
  // Raised to height 2, the ground is 3 below the origin at 5.
  physics().SetGround(true, 2);
  auto hit = physics().Raycast({0, 5, 0}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, RaycastSeesAStaticMovedByCode) {
  GameObject& door = Box("Door", {5, 1, 0}, {1, 2, 1});
  // Lets the door be taken in at its first place, so the ray would report 4.5 if that place were
  // still used after the move.
  Frames(2);
  door.SetPosition({8, 1, 0});
  Frames(1);
  auto hit = physics().Raycast({0, 1, 0}, {1, 0, 0}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
}

// The grid and the ray walk give what testing every collider gives.
TEST_F(PhysicsTest, QueriesAgreeWithBruteForce) {
  // A fixed seed, so a failing ray or sphere number points to the same case when the test is run
  // again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> place(-100, 100), size(0.5f, 6), turn(0, 360), height(0, 4);
  std::vector<Collider*> all;
  for (int i = 0; i < 300; ++i) {
    Vec3 p{place(rng), height(rng), place(rng)};
    GameObject& o = Box("B" + std::to_string(i), p, {size(rng), size(rng), size(rng)}, i % 3 == 0, {0, turn(rng), 0});
    all.push_back(o.GetComponent<Collider>());
  }
  // Large enough to cover many cells, where a collider could be reported twice or be missed by a
  // ray that starts in one of its inner cells.
  GameObject& big = Box("Plaza", {0, -0.5f, 0}, {150, 1, 150});  // spans many cells
  all.push_back(big.GetComponent<Collider>());
  // The loop below knows about colliders only, so a hit on the ground plane would count as a
  // disagreement.
  physics().SetGround(false);
  Frames(1);
  std::uniform_real_distribution<float> dir(-1, 1);
  for (int i = 0; i < 200; ++i) {
    Vec3 origin{place(rng), height(rng) + 0.5f, place(rng)};
    Vec3 d = Vec3{dir(rng), dir(rng) * 0.2f, dir(rng)}.Normalized();
    // A unit vector has a squared length of 1, so a smaller value means the random draw was too
    // short to give a direction.
    if (d.LengthSquared() < 0.5f) continue;
    const float length = 150;
    const Collider* expected = nullptr;
    float best = length;
    for (Collider* c : all) {
      if (c->isTrigger) continue;
      auto h = physics::Raycast(c->WorldShape(), origin, d, best);
      // The best distance so far is also the limit for the next cast, so the search narrows as it
      // goes. The null test lets the first hit count even when it lies exactly at the full length.
      if (h && (expected == nullptr || h->distance < best)) {
        best = h->distance;
        expected = c;
      }
    }
    auto hit = physics().Raycast(origin, d, length);
    ASSERT_EQ(hit.has_value(), expected != nullptr) << "ray " << i;
    if (!hit) continue;
    EXPECT_EQ(hit->collider, expected) << "ray " << i;
    EXPECT_NEAR(hit->distance, best, 1e-4f) << "ray " << i;
  }
  for (int i = 0; i < 100; ++i) {
    Vec3 center{place(rng), height(rng), place(rng)};
    float radius = size(rng);
    std::vector<Collider*> expected;
    GameObject& probe = w.Make("Probe");
    probe.SetPosition(center);
    auto* sphere = probe.AddComponent<SphereCollider>();
    sphere->radius = radius;
    // Disabled so that OverlapSphere does not find the probe itself. The direct shape test used
    // below still works on it.
    sphere->SetEnabled(false);
    for (Collider* c : all) {
      if (PhysicsWorld::Overlaps(*c, *sphere)) expected.push_back(c);
    }
    // Compares the order as well as the content: the result has to list the colliders as they were
    // created.
    EXPECT_EQ(physics().OverlapSphere(center, radius), expected) << "sphere " << i;
    // Removed at once, since a deferred removal waits for the end of a frame and no frame runs in
    // this loop.
    w->DestroyImmediate(probe);
  }
}

// --- Helpers and scene data -----------------------------------------------------------------

TEST_F(PhysicsTest, ColliderHelpers) {
  GameObject& turned = Box("Turned", {0, 1, 0}, {2, 2, 2}, false, {0, 45, 0});
  Bounds b = turned.GetComponent<Collider>()->bounds();
  // The bounds are aligned to the world axes, so turning the box by 45 degrees widens them from 1
  // to √2 along x and z and leaves the height alone.
  EXPECT_NEAR(b.max.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.min.z, -std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.max.y, 2.0f, 1e-5f);

  GameObject& ball = w.Make("Ball");
  ball.SetPosition({10, 0, 0});
  auto* sphere = ball.AddComponent<SphereCollider>();
  EXPECT_TRUE(Near(sphere->ClosestPoint({20, 0, 0}), {10.5f, 0, 0}));
  // A point already inside the shape is returned unchanged instead of being pushed out to the
  // surface.
  EXPECT_TRUE(Near(sphere->ClosestPoint({10.1f, 0, 0}), {10.1f, 0, 0}));
  EXPECT_TRUE(Near(turned.GetComponent<Collider>()->ClosestPoint({0, 5, 0}), {0, 2, 0}));

  GameObject& cart = w.Make("Cart");
  cart.SetPosition({-10, 0, 0});
  auto* rb = cart.AddComponent<Rigidbody>();
  GameObject& wheel = w.Make("Wheel", &cart);
  auto* wheelCollider = wheel.AddComponent<SphereCollider>();
  // The body is found on a parent of the collider's object. A collider with no body above it gives
  // null.
  EXPECT_EQ(wheelCollider->attachedRigidbody(), rb);
  EXPECT_EQ(sphere->attachedRigidbody(), nullptr);

  // The ball and the wheel are 10 m away, and the ground plane is not a collider, so the turned
  // box is the one result. It encloses the sphere completely, which counts as overlap.
  auto found = physics().OverlapSphere({0, 1, 0}, 0.5f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], turned.GetComponent<Collider>());
  Box("Zone", {0, 1, 0}, {1, 1, 1}, true);
  EXPECT_EQ(physics().OverlapSphere({0, 1, 0}, 0.5f).size(), 2u);
  // The last argument leaves out triggers; by default they are included, as the line before shows.
  EXPECT_EQ(physics().OverlapSphere({0, 1, 0}, 0.5f, false).size(), 1u);
}

TEST_F(PhysicsTest, SceneDataPlacesAndSetsPhysicsComponents) {
  auto library = std::make_shared<SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  const std::string text = R"(
[[node]]
id = "gate"
position = [0.0, 1.0, 0.0]
[node.BoxCollider]
isTrigger = true
size = [2.0, 2.0, 2.0]
center = [0.0, 0.5, 0.0]
[node.PhysTestCounter]

[[node]]
id = "crate"
position = [0.0, 1.0, 0.0]
[node.SphereCollider]
radius = 0.25
[node.Rigidbody]
useGravity = false
drag = 0.5
velocity = [1.0, 0.0, 0.0]

[[node]]
id = "hero"
position = [10.0, 1.0, 0.0]
[node.CharacterController]
radius = 0.4
stepOffset = 0.2
)";
  auto stager = library->BeginFromText("PhysicsScene", text, "scenes/PhysicsScene.toml");
  // The scene is built piece by piece: Step returns false while work remains, so the loop needs no
  // body.
  while (!stager->Step()) {
  }
  // Reports all errors before the assertion below ends the test, so a broken scene text shows
  // everything that is wrong with it at once.
  for (const ContentError& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  w->ReplaceScene(stager->TakeResult());
  auto find = [&](const char* id) {
    GameObject* o = w->FindById(id);
    // gtest's fatal assertions cannot be used in a function that returns a value. The exception
    // ends the test with a message that names the missing object.
    if (o == nullptr) throw std::runtime_error(std::string("no object ") + id);
    return o;
  };
  auto* gate = find("gate")->GetComponent<BoxCollider>();
  auto* crate = find("crate")->GetComponent<Rigidbody>();
  auto* hero = find("hero")->GetComponent<CharacterController>();
  ASSERT_TRUE(gate != nullptr && crate != nullptr && hero != nullptr);
  EXPECT_TRUE(gate->isTrigger);
  EXPECT_TRUE(Near(gate->size, {2, 2, 2}));
  EXPECT_FALSE(crate->useGravity);
  EXPECT_FLOAT_EQ(crate->drag, 0.5f);
  EXPECT_FLOAT_EQ(hero->radius, 0.4f);
  EXPECT_FLOAT_EQ(hero->stepOffset, 0.2f);
  // The scene text gives no height, so the default of 2 must survive the loading of the other
  // fields.
  EXPECT_FLOAT_EQ(hero->height, 2.0f);
  // The gate's box, the crate's sphere and the hero's controller, which counts as a collider as
  // well.
  EXPECT_EQ(physics().colliderCount(), 3u);
  Frames(1);
  auto* counter = find("gate")->GetComponent<PhysTestCounter>();
  ASSERT_NE(counter, nullptr);
  // The centre offset lifts the gate's box to span 0.5 to 2.5 in height. The crate at 1 with
  // radius 0.25 is inside it from the first frame.
  EXPECT_EQ(counter->enters, 1);
}

}  // namespace
}  // namespace platform
