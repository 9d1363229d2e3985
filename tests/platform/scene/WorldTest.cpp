// Lifecycle order, activation, removal at the end of the frame and spawning copies.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Registration.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Shared by the CoreProbe objects of a test as one list, so it shows the order of callbacks across
// objects; the fixture empties it before each test.
std::vector<std::string> gEvents;

class CoreProbe final : public Component {
  GAME_COMPONENT(CoreProbe)
  std::string label = "probe";
  int updates = 0;
  int lateUpdates = 0;
  Ref<GameObject> other;
  std::vector<Ref<GameObject>> others;
  void Awake() override { gEvents.push_back(label + ".Awake"); }
  void OnEnable() override { gEvents.push_back(label + ".OnEnable"); }
  void Start() override { gEvents.push_back(label + ".Start"); }
  void Update() override {
    // Logs the first Update only, so that the event list does not grow with the number of frames;
    // updates holds the full count.
    if (updates++ == 0) gEvents.push_back(label + ".Update");
  }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { gEvents.push_back(label + ".OnDisable"); }
  void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
  void Ping() { gEvents.push_back(label + ".Ping"); }
};

GAME_REGISTER(CoreProbe) {
  type.Field("label", &CoreProbe::label)
      .Field("other", &CoreProbe::other)
      .Field("others", &CoreProbe::others)
      .Op("Ping", &CoreProbe::Ping);
}

// Switches its own object off as soon as it is enabled.
class CoreSelfOff final : public Component {
  GAME_COMPONENT(CoreSelfOff)
  void OnEnable() override { gameObject().SetActive(false); }
};
GAME_REGISTER(CoreSelfOff) {}

// A class others derive from, and a final one of its kind: looked up by the type's address
// (final) and by the run-time cast (the base).
class CoreBase : public Component {
  GAME_COMPONENT(CoreBase)
};
GAME_REGISTER(CoreBase) {}
class CoreKind final : public CoreBase {
  GAME_COMPONENT(CoreKind)
};
GAME_REGISTER(CoreKind) {}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents.clear(); }
  // The label is set after AddComponent returns. On an active object Awake and OnEnable have
  // already been logged by then, under the default "probe"; tests that expect their own label
  // there add the probe to an inactive object.
  CoreProbe& Probe(GameObject& o, const std::string& label) {
    auto* p = o.AddComponent<CoreProbe>();
    p->label = label;
    return *p;
  }
  TestWorld w;
};

TEST_F(WorldTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  GameObject& o = w.Make("o");
  gEvents.clear();
  CoreProbe& p = *o.AddComponent<CoreProbe>();
  p.label = "a";
  // AddComponent on an active object wakes it at once (with the default label).
  EXPECT_EQ(gEvents, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
  gEvents.clear();
  w.Frames(2);
  // Start was held back until the first frame, so it sees the new label; the second frame adds to
  // the counters but logs nothing.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Start", "a.Update"}));
  EXPECT_EQ(p.updates, 2);
  EXPECT_EQ(p.lateUpdates, 2);
}

TEST_F(WorldTest, StartOnceOnEnableEachTime) {
  GameObject& o = w.Make("o");
  CoreProbe& p = Probe(o, "p");
  w.Frames(1);
  gEvents.clear();
  // Each round switches off and on twice, once by the component and once by its object, so two
  // rounds give four pairs. Start and Update are missing from the list because both were logged in
  // the frame before the clear.
  for (int i = 0; i < 2; ++i) {
    p.SetEnabled(false);
    p.SetEnabled(true);
    o.SetActive(false);
    o.SetActive(true);
  }
  w.Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.OnDisable", "p.OnEnable",
                                               "p.OnDisable", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST_F(WorldTest, InactiveObjectSleepsUntilActivated) {
  GameObject& parent = w.Make("parent");
  // The child's own flag stays on, but an inactive parent keeps it from waking: not even Awake
  // runs until the parent is activated, and then Awake and OnEnable come at once, without a frame.
  parent.SetActive(false);
  GameObject& child = w.Make("child", &parent);
  CoreProbe& p = Probe(child, "c");
  w.Frames(3);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(p.updates, 0);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  w.Frames(1);
  EXPECT_EQ(p.updates, 1);
}

TEST_F(WorldTest, DisabledComponentIsAwokenButNotStarted) {
  GameObject& o = w.Make("o");
  o.SetActive(false);
  CoreProbe& p = Probe(o, "p");
  // Awake depends on the object being active, OnEnable and Start also on the component being
  // enabled. The probe is disabled while its object is still off, so that OnEnable has no chance
  // to run first.
  p.SetEnabled(false);
  o.SetActive(true);
  w.Frames(2);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"p.Awake"}));
  p.SetEnabled(true);
  w.Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(WorldTest, RemovalTakesEffectAtEndOfFrame) {
  GameObject& o = w.Make("o");
  CoreProbe& p = Probe(o, "p");
  Ref<GameObject> ref(&o);
  Ref<CoreProbe> probeRef(&p);
  w.Frames(1);
  gEvents.clear();
  w->Destroy(o);
  // Until the end of the frame the object still exists.
  EXPECT_TRUE(ref);
  EXPECT_EQ(w->FindByName("o"), &o);
  w.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(w->FindByName("o"), nullptr);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(WorldTest, DestroyingParentRemovesChildrenAndDelayedDestroyWaits) {
  GameObject& parent = w.Make("parent");
  GameObject& child = w.Make("child", &parent);
  Ref<GameObject> childRef(&child);
  GameObject& later = w.Make("later");
  Ref<GameObject> laterRef(&later);
  w->Destroy(later, 0.5f);
  w->Destroy(parent);
  w.Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(laterRef);
  // The frame above plus 0.45 s must stay under the 0.5 s delay; the further 0.1 s brings the
  // total past 0.55 s.
  w.Seconds(0.45);
  EXPECT_TRUE(laterRef);
  w.Seconds(0.1);
  EXPECT_FALSE(laterRef);
}

TEST_F(WorldTest, RemovingSomeSiblingsKeepsTheOthersInOrder) {
  GameObject& parent = w.Make("parent");
  GameObject& other = w.Make("other");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(&w.Make("kid" + std::to_string(i), &parent));
  GameObject& cousin = w.Make("cousin", &other);
  GameObject& grandchild = w.Make("grandchild", kids[3]);
  w.Frames(1);
  // Out of order, with one of them also under a removed parent, and one from another family.
  for (int i : {4, 1, 3}) w->Destroy(*kids[static_cast<size_t>(i)]);
  // The grandchild is queued by itself and also goes with its parent kid3, so the removal has to
  // cope with an object reached twice.
  w->Destroy(grandchild);
  w.Frames(1);
  EXPECT_EQ(parent.children(), (std::vector<GameObject*>{kids[0], kids[2], kids[5]}));
  EXPECT_EQ(other.children(), (std::vector<GameObject*>{&cousin}));
  // A second round takes the last and the first of the remaining three, again out of order.
  w->Destroy(*kids[5]);
  w->Destroy(*kids[0]);
  w.Frames(1);
  EXPECT_EQ(parent.children(), (std::vector<GameObject*>{kids[2]}));
}

TEST_F(WorldTest, DestroyingAComponentKeepsItsObject) {
  GameObject& o = w.Make("o");
  CoreProbe& p = Probe(o, "p");
  Ref<CoreProbe> ref(&p);
  // Removal has two stages: lookups pass over the component at once, and by the end of the frame
  // the reference to it and its entry in the object's list are gone.
  w->Destroy(p);
  EXPECT_EQ(o.GetComponent<CoreProbe>(), nullptr) << "a component being removed is no longer found";
  w.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(o.components().empty());
}

TEST_F(WorldTest, ComponentsAddedDuringUpdateStartNextFrame) {
  GameObject& o = w.Make("o");
  Probe(o, "first");
  w.Frames(1);
  CoreProbe& late = Probe(o, "late");
  EXPECT_EQ(late.updates, 0);
  w.Frames(1);
  EXPECT_EQ(late.updates, 1);
}

TEST_F(WorldTest, SetParentKeepsWorldPose) {
  GameObject& a = w.Make("a");
  a.SetPosition({10, 0, 0});
  a.SetRotation(Quat::Euler({0, 90, 0}));
  GameObject& b = w.Make("b");
  b.SetPosition({10, 0, 5});
  b.SetParent(&a);
  EXPECT_TRUE(Near(b.position(), {10, 0, 5}));
  // a is turned 90 degrees about y, so its local z points along world x and its local x along
  // world -z. The world offset from a to b, (0, 0, 5), is therefore -5 on the local x axis.
  EXPECT_TRUE(Near(b.localPosition(), {-5, 0, 0}, 1e-3f));
  a.SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(b.position(), {0, 0, 5}, 1e-3f));
  EXPECT_TRUE(Near(a.forward(), {1, 0, 0}, 1e-3f));
}

TEST_F(WorldTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
  GameObject& root = w.Make("enemy");
  GameObject& body = w.Make("body", &root);
  GameObject& outside = w.Make("outside");
  CoreProbe& p = Probe(root, "orig");
  p.other = Ref<GameObject>(&body);
  // One reference of each kind: to a child in the copied tree, to an object outside it, and to the
  // root itself. The inner ones must point into the copy, the outer one must keep its target.
  p.others = {Ref<GameObject>(&body), Ref<GameObject>(&outside), Ref<GameObject>(&root)};
  gEvents.clear();
  GameObject& copy = w->Instantiate(root, {5, 0, 0}, Quat::Identity());
  auto* cp = copy.GetComponent<CoreProbe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->label, "orig");
  ASSERT_EQ(copy.childCount(), 1);
  EXPECT_EQ(cp->other.Get(), copy.GetChild(0));
  ASSERT_EQ(cp->others.size(), 3u);
  EXPECT_EQ(cp->others[0].Get(), copy.GetChild(0));
  EXPECT_EQ(cp->others[1].Get(), &outside);
  EXPECT_EQ(cp->others[2].Get(), &copy);
  EXPECT_TRUE(Near(copy.position(), {5, 0, 0}));
  // The events carry "orig", not the default "probe", so the fields are filled in before the copy
  // is woken.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"orig.Awake", "orig.OnEnable"}));
}

TEST_F(WorldTest, OnEnableThatDeactivatesItsObjectLeavesItInactive) {
  GameObject& parent = w.Make("parent");
  parent.SetActive(false);
  GameObject& o = w.Make("o", &parent);
  // CoreSelfOff is added before the probe, so when the parent is activated it switches o off while
  // the rest of the tree is still being enabled. The later component must end up not enabled, and
  // the sibling must still get its turn.
  o.AddComponent<CoreSelfOff>();
  CoreProbe& after = Probe(o, "after");
  GameObject& sibling = w.Make("sibling", &parent);
  CoreProbe& s = Probe(sibling, "s");
  parent.SetActive(true);
  EXPECT_FALSE(o.activeInHierarchy());
  EXPECT_FALSE(after.isActiveAndEnabled());
  EXPECT_TRUE(s.isActiveAndEnabled());
  w.Frames(1);
  EXPECT_EQ(after.updates, 0);
  EXPECT_EQ(s.updates, 1);
}

// --- Update order -----------------------------------------------------------------------------

std::vector<std::string> gOrder;

// Records its label each Update; `onUpdate` lets a case act from inside the loop.
class OrderFinal final : public Component {
  GAME_COMPONENT(OrderFinal)
  std::string label;
  std::function<void()> onUpdate;
  void Update() override {
    // Recorded before the hook runs, so a hook that throws still leaves its label in the order.
    gOrder.push_back(label);
    if (onUpdate) onUpdate();
  }
};
GAME_REGISTER(OrderFinal) {}

class OrderOther final : public Component {
  GAME_COMPONENT(OrderOther)
  std::string label;
  void Update() override { gOrder.push_back(label); }
};
GAME_REGISTER(OrderOther) {}

// Not final: its Update is reached through the virtual table, one component at a time.
class OrderOpen : public Component {
  GAME_COMPONENT(OrderOpen)
  std::string label;
  void Update() override { gOrder.push_back(label); }
};
GAME_REGISTER(OrderOpen) {}

// Components of three classes, interleaved, through removals (runs of one class that meet
// again), additions and disabling from inside the loop, and a failing Update: every frame
// runs exactly the started, enabled ones, in creation order.
TEST_F(WorldTest, UpdateKeepsCreationOrderThroughRemovalsAdditionsAndFailures) {
  // SetUp clears gEvents but not gOrder.
  gOrder.clear();
  GameObject& o = w.Make("o");
  std::vector<Component*> made;
  // The comma operator joins creation and labelling into the one statement each if covers; the
  // casts are needed because c has the base type. A kind other than F, O or V gives null.
  auto add = [&](char kind, const std::string& label) -> Component* {
    Component* c = nullptr;
    if (kind == 'F') c = o.AddComponent<OrderFinal>(), static_cast<OrderFinal*>(c)->label = label;
    if (kind == 'O') c = o.AddComponent<OrderOther>(), static_cast<OrderOther*>(c)->label = label;
    if (kind == 'V') c = o.AddComponent<OrderOpen>(), static_cast<OrderOpen*>(c)->label = label;
    return c;
  };
  auto* f1 = static_cast<OrderFinal*>(add('F', "f1"));
  Component* o1 = add('O', "o1");
  auto* f2 = static_cast<OrderFinal*>(add('F', "f2"));
  Component* f3 = add('F', "f3");
  add('V', "v1");
  Component* o2 = add('O', "o2");
  auto* f4 = static_cast<OrderFinal*>(add('F', "f4"));
  add('V', "v2");
  // Returns a copy of one frame's order, so that each expectation covers a single frame.
  auto frame = [&] {
    gOrder.clear();
    w.Frames(1);
    return gOrder;
  };
  using Order = std::vector<std::string>;
  EXPECT_EQ(frame(), (Order{"f1", "o1", "f2", "f3", "v1", "o2", "f4", "v2"}));

  w->Destroy(*o1);  // f1 and f2, f3 become one run
  EXPECT_EQ(frame(), (Order{"f1", "o1", "f2", "f3", "v1", "o2", "f4", "v2"})) << "removal waits for the frame's end";
  EXPECT_EQ(frame(), (Order{"f1", "f2", "f3", "v1", "o2", "f4", "v2"}));

  // From inside f2: f3 is switched off (it does not run now), a new one comes (next frame).
  f2->onUpdate = [&] {
    f3->SetEnabled(false);
    add('F', "f5");
    add('O', "o3");
    f2->onUpdate = nullptr;
  };
  EXPECT_EQ(frame(), (Order{"f1", "f2", "v1", "o2", "f4", "v2"}));
  EXPECT_EQ(frame(), (Order{"f1", "f2", "v1", "o2", "f4", "v2", "f5", "o3"}));
  // f3 returns to its old place after f2, not to the end: the order follows creation, not the time
  // of enabling.
  f3->SetEnabled(true);
  EXPECT_EQ(frame(), (Order{"f1", "f2", "f3", "v1", "o2", "f4", "v2", "f5", "o3"}));

  // A failing Update stops that one callback only, inside a run and at its end.
  f1->onUpdate = [] { throw std::runtime_error("boom"); };
  f4->onUpdate = [] { throw std::runtime_error("bang"); };
  EXPECT_EQ(frame(), (Order{"f1", "f2", "f3", "v1", "o2", "f4", "v2", "f5", "o3"}));
  // Each error is logged once with class, object and message, and the labels that follow f1 and f4
  // in the order above show that the loop went on.
  EXPECT_EQ(DebugLog::Get().Count("Error in Update of OrderFinal on 'o': boom"), 1);
  EXPECT_EQ(DebugLog::Get().Count("Error in Update of OrderFinal on 'o': bang"), 1);
  f1->onUpdate = nullptr;
  f4->onUpdate = nullptr;

  w->Destroy(*o2);
  w->Destroy(*f4);
  // The two destroyed components still run in this frame, so its order is ignored; the next one
  // has v1 and v2 side by side.
  frame();
  EXPECT_EQ(frame(), (Order{"f1", "f2", "f3", "v1", "v2", "f5", "o3"}));
}

}  // namespace

TEST_F(WorldTest, LookupsByTypeFindEachComponentByItsClassAndEveryBaseOfIt) {
  // KnownByType marks the types that can be looked up by address. It has to be false for CoreBase:
  // an object of a derived class such as CoreKind has another type, which an exact match on the
  // base would miss.
  static_assert(KnownByType<CoreKind> && KnownByType<BoxCollider>);
  static_assert(!KnownByType<CoreBase> && !KnownByType<Collider> && !KnownByType<const CoreKind>);
  GameObject& o = w.Make("o");
  CoreProbe& probe = Probe(o, "p");
  auto* kind = o.AddComponent<CoreKind>();
  auto* box = o.AddComponent<BoxCollider>();
  GameObject& plain = w.Make("plain");
  auto* base = plain.AddComponent<CoreBase>();
  EXPECT_EQ(o.GetComponent<CoreProbe>(), &probe);
  EXPECT_EQ(o.GetComponent<CoreKind>(), kind);
  EXPECT_EQ(o.GetComponent<CoreBase>(), kind) << "a base finds the final class's object";
  EXPECT_EQ(o.GetComponent<BoxCollider>(), box);
  EXPECT_EQ(o.GetComponent<Collider>(), box);
  EXPECT_EQ(o.GetComponent<CoreSelfOff>(), nullptr);
  EXPECT_EQ(plain.GetComponent<CoreKind>(), nullptr) << "the base's own object is not of the final class";
  EXPECT_EQ(plain.GetComponent<CoreBase>(), base);
  EXPECT_EQ(w->FindObjectsOfType<CoreKind>(), std::vector<CoreKind*>{kind});
  // The two are kind, matched through its base, and the plain CoreBase object.
  EXPECT_EQ(w->FindObjectsOfType<CoreBase>().size(), 2u);
  // Component matches whatever is attached: the probe, kind and box.
  EXPECT_EQ(o.GetComponents<Component>().size(), 3u);
}
