// The physics looks again only at colliders whose object (or a parent) was moved: every
// way a static collider can change its place must still reach the trigger pass and the
// queries, and what stood still must come out exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Registration.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using testing_support::CaseName;
using testing_support::TestWorld;

constexpr double kStep = 0.02;

// Counts the trigger events its object hears.
class PoseTestCounter final : public Component {
  GAME_COMPONENT(PoseTestCounter)
  int enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider&) override { ++exits; }
};
GAME_REGISTER(PoseTestCounter) {}

// A still body at the origin, and a trigger zone 20 m away under two levels of parents
// (district > block > zone, all at the origin but the zone), with standing boxes around so
// the static grid is in use. Everything has settled into the grid when a case begins.
struct Town {
  TestWorld w;
  GameObject* ball = nullptr;
  PoseTestCounter* heard = nullptr;  // what the ball hears
  GameObject* district = nullptr;
  GameObject* block = nullptr;
  GameObject* zone = nullptr;
  BoxCollider* zoneBox = nullptr;
  GameObject* post = nullptr;  // an empty root 20 m the other way

  Town() {
    ball = &w.Make("Ball");
    ball->SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    heard = ball->AddComponent<PoseTestCounter>();
    district = &w.Make("District");
    block = &w.Make("Block", district);
    zone = &w.Make("Zone", block);
    zone->SetLocalPosition({20, 1, 0});
    zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->size = {2, 2, 2};
    zoneBox->isTrigger = true;
    post = &w.Make("Post");
    post->SetPosition({-20, 0, 0});
    for (int i = 0; i < 8; ++i) {
      GameObject& filler = w.Make("Filler" + std::to_string(i));
      filler.SetPosition({40.0f + 6.0f * static_cast<float>(i), 1, 30});
      auto* box = filler.AddComponent<BoxCollider>();
      box->isTrigger = i % 2 == 0;
    }
    Frames(40);  // settled: the zone is in the static grid
  }
  void Frames(int n) { w.Frames(n, kStep); }
};

struct MoveCase {
  const char* name;
  std::function<void(Town&)> act;  // may step frames itself
  int enters;                      // heard by the ball in the frame after `act`, and in all
  int exits;
};

const MoveCase kMoveCases[] = {
    {"ParentMoved", [](Town& t) { t.block->SetLocalPosition({-20, 0, 0}); }, 1, 0},
    {"GrandparentMoved", [](Town& t) { t.district->SetPosition({-20, 0, 0}); }, 1, 0},
    {"ParentTurned",
     [](Town& t) {
       // The block turns half round about its own origin 10 m out: the zone swings onto the ball.
       t.block->SetLocalPosition({10, 0, 0});
       t.zone->SetLocalPosition({10, 1, 0});
       t.Frames(1);
       t.block->Rotate({0, 180, 0});
     },
     1, 0},
    {"GrandparentTurnedInWorldAxes",
     [](Town& t) {
       t.district->SetPosition({10, 0, 0});
       t.zone->SetLocalPosition({10, 1, 0});
       t.Frames(1);
       t.district->Rotate({0, 180, 0}, false);
     },
     1, 0},
    {"ParentScaled", [](Town& t) { t.block->SetLocalScale({0.02f, 1, 1}); }, 1, 0},
    {"ParentGivenAWorldRotation",
     [](Town& t) {
       t.block->SetLocalPosition({10, 0, 0});
       t.zone->SetLocalPosition({10, 1, 0});
       t.Frames(1);
       t.block->SetEulerAngles({0, 180, 0});
     },
     1, 0},
    {"ReparentedKeepingItsLocalPose", [](Town& t) { t.zone->SetParent(t.post, false); }, 1, 0},
    {"ReparentedThenTheNewParentMoved",
     [](Town& t) {
       t.zone->SetParent(t.post, true);
       t.Frames(1);
       t.post->Translate({-20, 0, 0});  // the zone, kept in place at 20, is now at 0
     },
     1, 0},
    {"TheOldParentMovedAfterAReparent",
     [](Town& t) {
       t.zone->SetParent(t.post, true);
       t.Frames(1);
       t.block->SetLocalPosition({-20, 0, 0});
     },
     0, 0},
    {"MovedWhileDisabledThenEnabled",
     [](Town& t) {
       t.zoneBox->SetEnabled(false);
       t.Frames(1);
       t.zone->SetLocalPosition({0, 1, 0});
       t.Frames(1);
       t.zoneBox->SetEnabled(true);
     },
     1, 0},
    {"ParentMovedWhileInactiveThenActivated",
     [](Town& t) {
       t.zone->SetActive(false);
       t.Frames(1);
       t.block->SetLocalPosition({-20, 0, 0});
       t.Frames(1);
       t.zone->SetActive(true);
     },
     1, 0},
    {"MovedUnderAnInactiveParentThenActivated",
     [](Town& t) {
       t.block->SetActive(false);
       t.Frames(1);
       t.zone->SetLocalPosition({0, 1, 0});
       t.Frames(1);
       t.block->SetActive(true);
     },
     1, 0},
    {"MovedAndBackWithinOneFrame",
     [](Town& t) {
       t.block->SetLocalPosition({-20, 0, 0});
       t.block->SetLocalPosition({0, 0, 0});
     },
     0, 0},
    {"MovedThereAndBackAcrossFrames",
     [](Town& t) {
       t.block->SetLocalPosition({-20, 0, 0});
       t.Frames(1);
       t.block->SetLocalPosition({0, 0, 0});
     },
     1, 1},
    {"LeftAfterSettlingBackIntoTheGrid",
     [](Town& t) {
       t.district->SetPosition({-20, 0, 0});
       t.Frames(40);  // back in the grid at its new place
       t.district->SetPosition({0, 0, 0});
     },
     1, 1},
    {"InstantiatedCopy", [](Town& t) { t.w->Instantiate(*t.block, {-20, 0, 0}, Quat::Identity()); }, 1, 0},
    {"InstantiatedCopyMovedLater",
     [](Town& t) {
       GameObject& copy = t.w->Instantiate(*t.block, {0, 0, 50}, Quat::Identity(), t.district);
       t.Frames(40);
       copy.SetLocalPosition({-20, 0, 0});
     },
     1, 0},
    {"ShapeChangedByItsFields",
     [](Town& t) {
       t.zoneBox->size = {50, 2, 2};
       t.zoneBox->ShapeChanged();
     },
     1, 0},
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class StaticColliderMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(StaticColliderMove, ReachesTheTriggerPass) {
  Town t;
  ASSERT_EQ(t.heard->enters, 0);
  GetParam().act(t);
  t.Frames(1);
  EXPECT_EQ(t.heard->enters, GetParam().enters);
  EXPECT_EQ(t.heard->exits, GetParam().exits);
  // Whatever overlaps now keeps overlapping: stays, and nothing more.
  const int enters = t.heard->enters, stays = t.heard->stays;
  t.Frames(30);
  EXPECT_EQ(t.heard->enters, enters);
  EXPECT_EQ(t.heard->exits, GetParam().exits);
  EXPECT_EQ(t.heard->stays - stays, t.w->physics().triggerPairCount() > 0 ? 30 : 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, StaticColliderMove, ::testing::ValuesIn(kMoveCases), CaseName{});

// Random moves, turns, scalings, reparentings and toggles of a small town's hierarchy,
// frame after frame: the trigger pairs, ray casts and overlap queries always give what
// the colliders' current world shapes give.
TEST(PhysicsPoseTracking, RandomEditsAgreeWithFreshShapes) {
  TestWorld w;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-30, 30), unit(0, 1), turn(0, 360), scale(0.5f, 2.0f);
  std::vector<GameObject*> nodes;
  std::vector<Collider*> statics;
  for (int i = 0; i < 60; ++i) {
    GameObject* parent = i < 6 ? nullptr : nodes[static_cast<size_t>(rng() % nodes.size())];
    GameObject& o = w.Make("N" + std::to_string(i), parent);
    o.SetLocalPosition({place(rng) * (parent ? 0.3f : 1.0f), unit(rng) * 2, place(rng) * (parent ? 0.3f : 1.0f)});
    nodes.push_back(&o);
    if (i % 3 == 0) continue;  // some nodes only group others
    auto* box = o.AddComponent<BoxCollider>();
    box->size = {1 + 3 * unit(rng), 2, 1 + 3 * unit(rng)};
    box->isTrigger = i % 2 == 0;
    statics.push_back(box);
  }
  std::vector<GameObject*> bodies;
  std::vector<Collider*> bodyColliders;
  for (int i = 0; i < 12; ++i) {
    GameObject& b = w.Make("Body" + std::to_string(i));
    b.SetPosition({place(rng), 1, place(rng)});
    auto* sphere = b.AddComponent<SphereCollider>();
    sphere->radius = 1.5f;
    b.AddComponent<Rigidbody>()->isKinematic = true;  // moved by the test, not the step
    bodies.push_back(&b);
    bodyColliders.push_back(sphere);
  }
  auto live = [](const Collider* c) { return c->isActiveAndEnabled(); };
  for (int frame = 0; frame < 300; ++frame) {
    const int edits = static_cast<int>(rng() % 4);
    for (int k = 0; k < edits; ++k) {
      GameObject& o = *nodes[static_cast<size_t>(rng() % nodes.size())];
      switch (rng() % 8) {
        case 0: o.SetLocalPosition(o.localPosition() + Vec3{place(rng), 0, place(rng)} * 0.2f); break;
        case 1: o.Rotate({0, turn(rng), 0}); break;
        case 2: o.SetLocalScale({scale(rng), 1, scale(rng)}); break;
        case 3: o.SetPosition({place(rng), o.position().y, place(rng)}); break;
        case 4: {
          GameObject* to = unit(rng) < 0.3f ? nullptr : nodes[static_cast<size_t>(rng() % nodes.size())];
          if (to == nullptr || !to->IsChildOf(o)) o.SetParent(to, unit(rng) < 0.5f);
          break;
        }
        case 5: o.SetActive(!o.activeSelf()); break;
        case 6:
          if (auto* c = o.GetComponent<Collider>()) c->SetEnabled(!c->enabled());
          break;
        case 7: {
          // Moved and moved back before the next step.
          Vec3 p = o.localPosition();
          o.SetLocalPosition(p + Vec3{5, 0, 5});
          o.SetLocalPosition(p);
          break;
        }
      }
    }
    GameObject& b = *bodies[static_cast<size_t>(rng() % bodies.size())];
    b.SetPosition(b.position() + Vec3{place(rng), 0, place(rng)} * 0.1f);
    w.Frames(1, kStep);

    size_t expectedPairs = 0;
    for (const Collider* bc : bodyColliders) {
      for (const Collider* s : statics) {
        if (live(s) && s->isTrigger && PhysicsWorld::Overlaps(*bc, *s)) ++expectedPairs;
      }
    }
    ASSERT_EQ(w->physics().triggerPairCount(), expectedPairs) << "frame " << frame;

    Vec3 center{place(rng), 1, place(rng)};
    std::vector<Collider*> expected;
    std::vector<Collider*> everything = statics;
    everything.insert(everything.end(), bodyColliders.begin(), bodyColliders.end());
    std::sort(everything.begin(), everything.end(),
              [](const Collider* a, const Collider* c) { return a->serial() < c->serial(); });
    GameObject& probe = w.Make("Probe");
    probe.SetPosition(center);
    auto* sphere = probe.AddComponent<SphereCollider>();
    sphere->radius = 4;
    sphere->SetEnabled(false);
    for (Collider* c : everything) {
      if (live(c) && PhysicsWorld::Overlaps(*c, *sphere)) expected.push_back(c);
    }
    ASSERT_EQ(w->physics().OverlapSphere(center, 4), expected) << "frame " << frame;
    w->DestroyImmediate(probe);

    Vec3 origin{place(rng), 1, place(rng)};
    Vec3 d = Vec3{place(rng), 0, place(rng)}.Normalized();
    const Collider* nearest = nullptr;
    float best = 80;
    for (Collider* c : everything) {
      if (!live(c) || c->isTrigger) continue;
      auto h = physics::Raycast(c->WorldShape(), origin, d, best);
      if (h && (nearest == nullptr || h->distance < best)) {
        best = h->distance;
        nearest = c;
      }
    }
    auto hit = w->physics().Raycast(origin, d, 80);
    if (hit && hit->isGround()) continue;
    ASSERT_EQ(hit.has_value(), nearest != nullptr) << "frame " << frame;
    if (hit) {
      EXPECT_EQ(hit->collider, nearest) << "frame " << frame;
      EXPECT_NEAR(hit->distance, best, 1e-3f) << "frame " << frame;
    }
  }
}

// A static collider's new fields count from the next query on, in the same frame too.
TEST(PhysicsPoseTracking, ShapeChangedIsSeenByTheNextQuery) {
  Town t;
  auto* wall = t.zone->AddComponent<BoxCollider>();  // solid, around the zone at (20, 1, 0)
  t.Frames(2);
  auto hit = t.w->physics().Raycast({0, 1, 0}, {1, 0, 0}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 19.5f, 1e-4f);
  wall->size = {10, 1, 1};
  wall->ShapeChanged();
  hit = t.w->physics().Raycast({0, 1, 0}, {1, 0, 0}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 15.0f, 1e-4f);
}

}  // namespace
}  // namespace platform
