/*
 * Owns the scene's objects and drives them through each frame: starts, physics, clicks, updates,
 * timed calls, routines, late updates, then removals and scene changes. Objects enter through
 * AdoptTree, which registers a whole tree before waking it, and leave through DestroyNow, which
 * runs the last callbacks before taking them out of the lists. Callbacks may create, destroy or
 * load at nearly any point, so Destroy and the scene loads queue their work for the end of the
 * frame, and queues hold handles that are resolved again before use. Coroutines live in entries of
 * their own and are resumed once their wait is over.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldCodecs.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

namespace {
World* gCurrent = nullptr;

// The Update lists: components in creation order, cut into runs of one class.
void AppendToUpdateList(std::vector<Component*>& list, std::vector<UpdateRun>& runs, Component& c, const TypeInfo& type) {
  // The last run grows only if it has the same class and ends just before the new component. With
  // three components and a last run [1, 3), the push makes the size 4, 3 + 1 matches, and the run
  // becomes [1, 4). Another class would open a run [3, 4).
  list.push_back(&c);
  if (!runs.empty() && runs.back().type == &type && runs.back().end + 1 == list.size()) {
    ++runs.back().end;
  } else {
    runs.push_back({list.size() - 1, list.size(), &type});
  }
}

template <class Dead>
void RemoveFromUpdateList(std::vector<Component*>& list, std::vector<UpdateRun>& runs, Dead&& dead) {
  // Compacts the list in place and rebuilds the runs to match, keeping creation order. `out` never
  // passes `i`, so no component is overwritten before it has been looked at. For runs A[0, 2),
  // B[2, 3), A[3, 5) with B's component dead, the second A run lands at [2, 4) and joins the first
  // as A[0, 4).
  size_t out = 0;
  std::vector<UpdateRun> kept;
  kept.reserve(runs.size());
  for (const UpdateRun& run : runs) {
    const size_t begin = out;
    for (size_t i = run.begin; i < run.end; ++i) {
      // `dead` is asked about the pointer's value, so the test need not read the component.
      if (!dead(list[i])) list[out++] = list[i];
    }
    if (out == begin) continue;
    if (!kept.empty() && kept.back().type == run.type && kept.back().end == begin) {
      kept.back().end = out;  // the run between two of one class is gone: they join
    } else {
      kept.push_back({begin, out, run.type});
    }
  }
  list.resize(out);
  runs = std::move(kept);
}
// Bounds the catching up after a slow frame, so that slow physics cannot make the next frames
// slower still.
constexpr int kMaxPhysicsStepsPerFrame = 5;
// Bounds the chain of OnDisable or OnDestroy callbacks that destroy further things, which could
// otherwise keep one frame from ending.
constexpr int kMaxRemovalRounds = 16;
}  // namespace

// One started coroutine and its bookkeeping. `state.leaf` is the frame to resume, at first that of
// `root`. `running` is set while its code is on the stack; a stop during that time sets
// `cancelled` instead of destroying the frame. `dead` marks an entry whose frame is gone and which
// RunRoutines will erase.
struct World::RoutineEntry {
  RoutineId id;
  Handle owner;
  Routine root;
  RoutineState state;
  bool running = false;
  bool cancelled = false;
  bool dead = false;
};

// The new world becomes the current one and remembers the one before it, which the destructor puts
// back. Time and Input are shared static state, so creating a world resets them for everyone.
World::World() : physics_(std::make_unique<PhysicsWorld>(*this)), previous_(gCurrent) {
  gCurrent = this;
  Time::Reset();
  Input::Reset();
  DebugLog::Get().SetClock([] { return Time::time(); });
}

// Coroutine frames go first, while the components and objects that their locals may refer to still
// exist. The lists of plain pointers are emptied before `owned_` deletes the objects behind them.
World::~World() {
  // Everything goes, survivors included; no callbacks reach a half-destroyed world.
  for (auto& entry : routines_) entry->root.Reset();
  routines_.clear();
  scheduler_.Clear();
  components_.clear();
  updaters_.clear();
  updateRuns_.clear();
  lateUpdaters_.clear();
  lateUpdateRuns_.clear();
  objects_.clear();
  owned_.clear();
  // Colliders and bodies leave the physics world in their destructors: it goes last.
  physics_.reset();
  // Restores the previous world only if no later one has taken over in the meantime.
  if (gCurrent == this) gCurrent = previous_;
}

// Needs a current world; ask HasCurrent first where there may be none.
World& World::Current() { return *gCurrent; }
bool World::HasCurrent() { return gCurrent != nullptr; }

// --- Objects ------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  // The parent is set before adoption, so AdoptTree sees it and takes the new object's active
  // state from it.
  if (parent != nullptr) ref.SetParent(parent, false);
  std::vector<std::unique_ptr<GameObject>> one;
  one.push_back(std::move(object));
  AdoptTree(std::move(one));
  return ref;
}

void World::AdoptTree(std::vector<std::unique_ptr<GameObject>> objects) {
  std::vector<GameObject*> added;
  added.reserve(objects.size());
  // Register everything first, so that an Awake can find any object of the tree.
  for (auto& object : objects) {
    GameObject* o = object.get();
    o->world_ = this;
    o->adopted_ = true;
    // Starts out as inactive, so that the RefreshActive below sees a change and wakes what should
    // be active.
    o->activeInHierarchy_ = false;
    objects_.push_back(o);
    owned_.push_back(std::move(object));
    for (const auto& c : o->components_) RegisterComponent(*c);
    added.push_back(o);
  }
  // RefreshActive is called on the tops of the tree only. A top may still have a parent outside
  // the tree, whose active state then counts; without a parent it is treated as under an active
  // one.
  std::unordered_set<GameObject*> inTree(added.begin(), added.end());
  for (GameObject* o : added) {
    if (o->parent_ != nullptr && inTree.count(o->parent_) != 0) continue;  // woken by its parent
    o->RefreshActive(o->parent_ == nullptr || o->parent_->activeInHierarchy_);
  }
}

// A component enters an update list only if its class has that callback, so the frame loops do not
// visit the others. A class with both callbacks is in both lists.
void World::RegisterComponent(Component& component) {
  components_.push_back(&component);
  const TypeInfo& type = component.Type();
  if (type.hasUpdate) AppendToUpdateList(updaters_, updateRuns_, component, type);
  if (type.hasLateUpdate) AppendToUpdateList(lateUpdaters_, lateUpdateRuns_, component, type);
}

// Awake runs once, even for a disabled component. Each flag is set before its callback, so a
// callback that leads back here does not run it a second time.
void World::ActivateComponent(Component& c) {
  if (c.destroyPending_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  }
  // Tested after Awake, which may itself have disabled the component or its object.
  if (c.enabled_ && !c.enableNotified_ && c.owner_->activeInHierarchy_) {
    c.enableNotified_ = true;
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
    QueueStart(c);
  }
}

// OnDisable is sent only if OnEnable was, so the two stay paired. Routines are stopped afterwards,
// which also catches one that OnDisable started.
void World::DeactivateComponent(Component& c) {
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  if (c.routineCount_ > 0) StopRoutines(c);
}

// `startQueued_` keeps a component that is switched off and on again before its Start from
// entering the queue twice.
void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(c.GetHandle());
}

void World::Destroy(GameObject& object, float delay) {
  // A delayed destroy is only noted and leaves the object unmarked until it is due: a delay of 2
  // at game time 10 gives 12. A delay of zero or less queues the removal for the end of the frame.
  if (delay > 0) {
    delayedDestroys_.push_back({Time::time() + static_cast<double>(delay), object.GetHandle()});
    return;
  }
  // Makes repeated calls harmless, including several delayed ones that come due for the same
  // object.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingObjectRemovals_.push_back(object.GetHandle());
}

void World::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  pendingComponentRemovals_.push_back(component.GetHandle());
}

// Removes the object and everything below it before returning, so pointers into that subtree are
// invalid afterwards. Destroy, by contrast, leaves them usable until the end of the frame.
void World::DestroyImmediate(GameObject& object) {
  std::vector<GameObject*> subtree;
  object.CollectSubtree(subtree);
  std::vector<Component*> comps;
  for (GameObject* o : subtree) {
    for (const auto& c : o->components_) comps.push_back(c.get());
  }
  DestroyNow(subtree, comps);
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  VisitSubtree([&out](GameObject& o) { out.push_back(&o); });
}

// Removes a batch in a fixed order: OnDisable for all components, then OnDestroy for all, then the
// lists, then the memory. So by the time an OnDestroy runs, the rest of the batch has been
// disabled and its routines stopped. `objects` must hold whole subtrees and `comps` all their
// components, plus those that leave an object that stays.
void World::DestroyNow(const std::vector<GameObject*>& objects, const std::vector<Component*>& comps) {
  // Handles first: from here on nothing can reach these through a Ref or a queue.
  std::vector<Handle> compHandles;
  for (Component* c : comps) compHandles.push_back(c->GetHandle());
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    // A callback earlier in the loop may have removed this component already; its handle then no
    // longer resolves to it.
    if (HandleTable::Get().Resolve(compHandles[i]) != c) continue;
    c->destroyPending_ = true;
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->routineCount_ > 0) StopRoutines(*c);
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    if (HandleTable::Get().Resolve(compHandles[i]) != c) continue;
    // A component that never had its Awake gets no OnDestroy either.
    if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  // Done after the callbacks, so that cancel records made in an OnDisable or OnDestroy go as well.
  // Calls still pending need no search: they are skipped when due, because their target's handle
  // reads as empty.
  for (Handle h : compHandles) scheduler_.Forget(h);
  std::unordered_set<const Component*> deadComps(comps.begin(), comps.end());
  std::unordered_set<const GameObject*> deadObjects(objects.begin(), objects.end());
  auto isDead = [&](Component* c) { return deadComps.count(c) != 0; };
  std::erase_if(components_, isDead);
  RemoveFromUpdateList(updaters_, updateRuns_, isDead);
  RemoveFromUpdateList(lateUpdaters_, lateUpdateRuns_, isDead);
  // Components removed on their own (their object stays).
  for (Component* c : comps) {
    GameObject* owner = c->owner_;
    if (deadObjects.count(owner) != 0) continue;
    // Erasing the owning pointer deletes the component, which is why the update lists were cleared
    // of it first.
    std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  if (objects.empty()) return;
  // Each surviving parent drops all its removed children in one pass: a frame that removes
  // many siblings stays linear in their number.
  std::unordered_set<GameObject*> parents;
  for (GameObject* o : objects) {
    if (o->parent_ != nullptr && deadObjects.count(o->parent_) == 0) parents.insert(o->parent_);
  }
  for (GameObject* parent : parents) {
    std::erase_if(parent->children_, [&](GameObject* child) { return deadObjects.count(child) != 0; });
  }
  std::erase_if(objects_, [&](GameObject* o) { return deadObjects.count(o) != 0; });
  // Children are destroyed after their parents' components are gone: destroy leaves first.
  std::vector<std::unique_ptr<GameObject>> doomed;
  // The owners are moved aside first, so that the destructors run when `owned_` and `objects_` are
  // already consistent.
  std::erase_if(owned_, [&](std::unique_ptr<GameObject>& p) {
    if (deadObjects.count(p.get()) == 0) return false;
    doomed.push_back(std::move(p));
    return true;
  });
  doomed.clear();
}

// Copies a subtree in passes: create all objects and components, link the parents, then copy the
// fields. The fields come last because a reference can be mapped only when every copy has its
// handle. Nothing wakes before AdoptTree, so an Awake finds its fields filled in.
GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  std::vector<GameObject*> sources;
  const_cast<GameObject&>(original).CollectSubtree(sources);
  std::vector<std::unique_ptr<GameObject>> copies;
  std::map<Handle, Handle> remap;
  std::vector<std::pair<const Component*, Component*>> compPairs;
  std::map<const GameObject*, GameObject*> objectMap;
  for (const GameObject* src : sources) {
    auto copy = std::make_unique<GameObject>(*this, src->name_);
    copy->tag_ = src->tag_;
    copy->activeSelf_ = src->activeSelf_;
    copy->localPosition_ = src->localPosition_;
    copy->localRotation_ = src->localRotation_;
    copy->localScale_ = src->localScale_;
    remap[src->GetHandle()] = copy->GetHandle();
    objectMap[src] = copy.get();
    for (const auto& c : src->components_) {
      const TypeInfo& type = c->Type();
      if (!type.create) {
        LogError("Instantiate: " + type.name + " on " + Describe(*src) + " cannot be copied");
        // The copy goes on without this component. Having no entry in `remap`, references to it in
        // the copied fields keep pointing to the original one.
        continue;
      }
      std::unique_ptr<Component> made = type.create();
      made->enabled_ = c->enabled_;
      made->owner_ = copy.get();
      remap[c->GetHandle()] = made->GetHandle();
      compPairs.emplace_back(c.get(), made.get());
      copy->components_.push_back(std::move(made));
    }
    copies.push_back(std::move(copy));
  }
  for (const GameObject* src : sources) {
    GameObject* copy = objectMap[src];
    // The original's own parent is not part of the copy, so the root is linked to `parent` further
    // down instead.
    if (src == &original) continue;
    copy->parent_ = objectMap[src->parent_];
    copy->parent_->children_.push_back(copy);
  }
  // A reference to something inside the subtree is turned to its copy; one to anything outside
  // keeps its target.
  HandleRemap mapHandle = [&remap](Handle h) {
    auto it = remap.find(h);
    return it == remap.end() ? h : it->second;
  };
  for (auto [src, dst] : compPairs) {
    const TypeInfo& type = src->Type();
    // The field addresses work on an object as its own class, so both sides go through `self`
    // first.
    void* from = type.self(const_cast<Component&>(*src));
    void* to = type.self(*dst);
    for (const FieldInfo& field : type.fields) {
      field.codec->Copy(field.address(to), field.address(from), mapHandle);
    }
  }
  // Relies on CollectSubtree listing the original before its descendants.
  GameObject& root = *copies.front();
  if (parent != nullptr) {
    root.parent_ = parent;
    parent->children_.push_back(&root);
  }
  root.SetPosition(position);
  root.SetRotation(rotation);
  AdoptTree(std::move(copies));
  return root;
}

// Hands over the objects queued as moved and empties the queue. Clearing `poseQueued_` lets an
// object be queued again at its next move; removed objects drop out because their handles do not
// resolve.
void World::TakeMovedObjects(std::vector<GameObject*>& out) {
  out.clear();
  for (Handle h : movedObjects_) {
    if (auto* o = static_cast<GameObject*>(HandleTable::Get().Resolve(h))) {
      o->poseQueued_ = false;
      out.push_back(o);
    }
  }
  movedObjects_.clear();
}

// --- Finding --------------------------------------------------------------------------------

GameObject* World::FindById(std::string_view contentId) const {
  for (GameObject* o : objects_) {
    if (o->contentId_ == contentId) return o;
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (GameObject* o : objects_) {
    if (o->activeInHierarchy_ && o->tag_ == tag) return o;
  }
  return nullptr;
}

GameObject* World::FindByName(std::string_view name) const {
  for (GameObject* o : objects_) {
    if (o->activeInHierarchy_ && o->name_ == name) return o;
  }
  return nullptr;
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> roots;
  for (GameObject* o : objects_) {
    if (o->parent_ == nullptr) roots.push_back(o);
  }
  return roots;
}

// --- The frame ------------------------------------------------------------------------------

void World::Step(double frameSeconds) {
  // A negative frame time counts as zero, so the clock is not driven backwards.
  if (frameSeconds < 0) frameSeconds = 0;
  inFrame_ = true;
  Time::AdvanceFrame(frameSeconds);

  if (frameStart_) frameStart_(frameSeconds);                    // 1: frame-start hook, then input
  std::vector<Input::PendingClick> clicks = Input::BeginFrame();
  RunStarts();                                                   // 2
  RunPhysics();                                                  // 3
  RunClicks(std::move(clicks));                                  // 4
  RunUpdates();                                                  // 5
  RunTimedCalls();                                               // 6
  RunRoutines();
  RunLateUpdates();                                              // 7
  FlushRemovals();                                               // 8
  // Comes after the removals, so something a new scene's Awake destroys stays until the next
  // frame's flush. A LoadScene asked for in such an Awake is still carried out below in this
  // frame.
  AdvanceAsyncLoads();
  RunSceneChange();
  inFrame_ = false;
  if (endOfFrame_) endOfFrame_();                                // 9
}

void World::RunStarts() {
  // Goes by index and reads the size anew, because a Start may enable or create components; those
  // join the queue and are started in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    auto* c = static_cast<Component*>(HandleTable::Get().Resolve(startQueue_[i]));
    if (c == nullptr) continue;
    // Cleared even if the component is inactive now, so that enabling it later can queue it again.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guard(*c, "Start", [c] { c->Start(); });
  }
  startQueue_.clear();
}

// Runs physics in steps of fixed length and carries the rest over. With a step of 0.02 and a frame
// of 0.05, two steps run and 0.01 is left for the next frame.
void World::RunPhysics() {
  const double dt = static_cast<double>(Time::fixedDeltaTime());
  physicsAccumulator_ += Time::clock().deltaTime;
  int steps = 0;
  while (physicsAccumulator_ + kTimeEpsilon >= dt && steps < kMaxPhysicsStepsPerFrame) {
    physics_->Step(static_cast<float>(dt));
    physicsAccumulator_ -= dt;
    ++steps;
  }
  // After the largest number of steps, a backlog of more than one step is dropped: a frame of 0.25
  // with steps of 0.02 runs five, and the remaining 0.15 is forgotten.
  if (steps == kMaxPhysicsStepsPerFrame && physicsAccumulator_ > dt) physicsAccumulator_ = 0;  // a stall
}

void World::RunClicks(std::vector<Input::PendingClick> clicks) {
  for (const Input::PendingClick& click : clicks) {
    // A click names its object by handle or, without one, by content id. A handle whose object has
    // gone is not looked up by id and ends in the log.
    GameObject* target = click.object ? static_cast<GameObject*>(HandleTable::Get().Resolve(click.object))
                                      : FindById(click.contentId);
    if (target == nullptr) {
      LogError("Click: no object '" + click.contentId + "'");
      continue;
    }
    ClickObject(*target);
  }
}

void World::ClickObject(GameObject& object) {
  if (!object.activeInHierarchy_) return;
  // Handles are collected first because a click handler may add or remove components of this
  // object. Those added get no part of this click, and those removed are skipped.
  std::vector<Handle> targets;
  for (const auto& c : object.components_) targets.push_back(c->GetHandle());
  for (Handle h : targets) {
    auto* c = static_cast<Component*>(HandleTable::Get().Resolve(h));
    if (c != nullptr && c->isActiveAndEnabled()) Guard(*c, "OnPointerClick", [c] { c->OnPointerClick(); });
  }
}

void World::RunUpdates() { RunUpdateList(updaters_, updateRuns_, false); }

void World::RunLateUpdates() { RunUpdateList(lateUpdaters_, lateUpdateRuns_, true); }

// Creation order; runs of components of one final class go through that class's batch,
// which calls Update directly instead of through the virtual table. The runs are read
// again at each step: a callback may add components (they join the last run or a new one,
// and wait for their Start, so this pass skips them anyway).
void World::RunUpdateList(const std::vector<Component*>& list, const std::vector<UpdateRun>& runs, bool late) {
  for (size_t r = 0; r < runs.size(); ++r) {
    // A copy, since a callback that adds components may make the vector of runs reallocate.
    const UpdateRun run = runs[r];
    TypeInfo::BatchFn batch = late ? run.type->lateUpdateBatch : run.type->updateBatch;
    if (batch != nullptr) {
      batch(*this, list, run.begin, run.end);
      continue;
    }
    // The list can get shorter during the loop, if a callback removes something at once, so the
    // end of the copied run is not enough as a bound.
    for (size_t i = run.begin; i < run.end && i < list.size(); ++i) {
      Component* c = list[i];
      if (!c->RunsThisFrame()) continue;
      if (late) {
        Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
      } else {
        Guard(*c, "Update", [c] { c->Update(); });
      }
    }
  }
}

void World::RunTimedCalls() {
  // With time stopped, delayed destroys wait along with the timed calls.
  if (Time::timeScale() <= 0) return;
  const double now = Time::time();
  scheduler_.RunDue(now, [this](Component& target, const CallScheduler::Entry& entry) {
    Guard(target, CallScheduler::NameOf(entry), [&] { scheduler_.Call(target, entry); });
  });
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> due;
    // Uses the same tolerance as RunDue, so a destroy and a call due at the same time fall in the
    // same frame, the call first.
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      if (d.due > now + kTimeEpsilon) return false;
      due.push_back(d);
      return true;
    });
    for (const DelayedDestroy& d : due) {
      if (auto* o = static_cast<GameObject*>(HandleTable::Get().Resolve(d.object))) Destroy(*o);
    }
  }
}

// --- Routines -------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner.owner_->activeInHierarchy_ || owner.destroyPending_) {
    LogError("StartRoutine: " + owner.Type().name + " on " + Describe(*owner.owner_) +
        " is not active; the routine does not start");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = RoutineId{nextRoutineId_++};
  entry->owner = owner.GetHandle();
  entry->root = std::move(routine);
  // Links the coroutine to its entry's state, which must not move in memory; the entry is
  // therefore allocated on its own and stays put when `routines_` grows.
  entry->root.Frame().promise().state = &entry->state;
  entry->state.leaf = entry->root.Frame();
  RoutineEntry& ref = *entry;
  routines_.push_back(std::move(entry));
  ++owner.routineCount_;
  ResumeRoutine(ref);
  return ref.id;
}

// Continues the innermost waiting frame, then sees whether the whole routine has ended, failed or
// been stopped meanwhile. A routine whose owner is gone is ended instead of resumed.
void World::ResumeRoutine(RoutineEntry& entry) {
  auto* owner = static_cast<Component*>(HandleTable::Get().Resolve(entry.owner));
  if (owner == nullptr) {
    KillRoutine(entry);
    return;
  }
  entry.running = true;
  entry.state.wait = RoutineState::Wait::None;
  entry.state.leaf.resume();
  // Must be cleared before the KillRoutine calls below, which would otherwise just mark the entry
  // as cancelled.
  entry.running = false;
  if (entry.root.Done()) {
    // The exception is kept in the coroutine's promise, so it is taken out before KillRoutine
    // resets the coroutine.
    std::exception_ptr error = entry.root.Frame().promise().exception;
    KillRoutine(entry);
    if (error) ReportFailure(owner, "routine", error);
    return;
  }
  if (entry.cancelled) KillRoutine(entry);
}

void World::KillRoutine(RoutineEntry& entry) {
  if (entry.dead) return;
  // A coroutine frame must not be destroyed while its code runs, as when a routine stops itself or
  // disables its owner. ResumeRoutine finishes the job once control comes back.
  if (entry.running) {
    entry.cancelled = true;  // it ends when it next waits
    return;
  }
  entry.dead = true;
  ++deadRoutines_;
  // The entry stays in `routines_`, marked dead, so that loops over the vector keep their places;
  // RunRoutines erases it later.
  entry.root.Reset();
  if (auto* owner = static_cast<Component*>(HandleTable::Get().Resolve(entry.owner))) --owner->routineCount_;
}

void World::StopRoutine(RoutineId id) {
  for (auto& entry : routines_) {
    if (entry->id == id) KillRoutine(*entry);
  }
}

void World::StopRoutines(const Component& owner) {
  const Handle h = owner.GetHandle();
  for (auto& entry : routines_) {
    if (entry->owner == h && !entry->dead) KillRoutine(*entry);
  }
}

// Dead entries wait in the vector to be erased and are not counted.
size_t World::RoutineCount() const { return routines_.size() - deadRoutines_; }

void World::RunRoutines() {
  const bool frozen = Time::timeScale() <= 0;
  const uint64_t frame = Time::frameCount();
  const double now = Time::time();
  const size_t count = routines_.size();  // routines started during this pass wait a frame
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& entry = *routines_[i];
    if (entry.dead || entry.running) continue;
    const RoutineState& s = entry.state;
    bool ready = false;
    switch (s.wait) {
      case RoutineState::Wait::None:
      case RoutineState::Wait::Frame: ready = frame > s.waitFrame; break;
      case RoutineState::Wait::Seconds:
        // Also needs a later frame, so a wait of 0 seconds still lasts until the next one. A wait
        // of 0.5 begun at 3.0 is over at 3.5. With time stopped it does not end, while waits for a
        // frame go on.
        ready = !frozen && frame > s.waitFrame && now - s.waitStart + kTimeEpsilon >= s.waitSeconds;
        break;
    }
    if (ready) ResumeRoutine(entry);
  }
  if (deadRoutines_ > 0) {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->dead; });
    deadRoutines_ = 0;
  }
}

// --- End of frame ---------------------------------------------------------------------------

void World::FlushRemovals() {
  for (int round = 0; round < kMaxRemovalRounds; ++round) {
    if (pendingObjectRemovals_.empty() && pendingComponentRemovals_.empty()) return;
    std::vector<Handle> objectHandles = std::exchange(pendingObjectRemovals_, {});
    std::vector<Handle> compHandles = std::exchange(pendingComponentRemovals_, {});
    std::vector<GameObject*> objects;
    std::unordered_set<GameObject*> seen;
    for (Handle h : objectHandles) {
      auto* o = static_cast<GameObject*>(HandleTable::Get().Resolve(h));
      if (o == nullptr || seen.count(o) != 0) continue;
      std::vector<GameObject*> subtree;
      o->CollectSubtree(subtree);
      for (GameObject* s : subtree) {
        // An object may be queued both by itself and through a parent; `seen` lets it into the
        // batch once.
        if (seen.insert(s).second) objects.push_back(s);
      }
    }
    std::vector<Component*> comps;
    for (GameObject* o : objects) {
      for (const auto& c : o->components_) comps.push_back(c.get());
    }
    for (Handle h : compHandles) {
      auto* c = static_cast<Component*>(HandleTable::Get().Resolve(h));
      // Components of an object in the batch were gathered above, so only those whose object stays
      // are added.
      if (c != nullptr && seen.count(c->owner_) == 0) comps.push_back(c);
    }
    DestroyNow(objects, comps);
  }
  LogWarning("Removals kept causing removals; the rest waits for the next frame");
}

// Only the flag on a root counts: everything below a surviving root stays, and a flagged child of
// an ordinary root goes with it.
void World::ClearScene() {
  std::vector<GameObject*> objects;
  for (GameObject* root : Roots()) {
    if (!root->survivesLoad_) root->CollectSubtree(objects);
  }
  std::vector<Component*> comps;
  for (GameObject* o : objects) {
    for (const auto& c : o->components_) comps.push_back(c.get());
  }
  DestroyNow(objects, comps);
}

void World::ReplaceScene(StagedScene scene) {
  // The old scene's OnDestroy callbacks still see the old scene name, the new scene's Awakes the
  // new one.
  ClearScene();
  sceneName_ = scene.name;
  AdoptTree(std::move(scene.objects));
}

// Only notes the name, so the running scene lives to the end of the frame; of several calls before
// then, the last one counts.
void World::LoadScene(std::string name) { pendingScene_ = std::move(name); }

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = name;
  if (library_ == nullptr) {
    LogError("LoadSceneAsync: no scenes to load '" + name + "' from");
    // The caller gets an operation marked as failed, not a null pointer.
    op->failed_ = true;
    return op;
  }
  op->stager_ = library_->Begin(name);
  asyncLoads_.push_back(op);
  return op;
}

void World::AdvanceAsyncLoads() {
  if (asyncLoads_.empty()) return;
  // A copy, because a new scene's Awake may start another load and change `asyncLoads_`. Such a
  // load takes its first step in the next frame.
  auto ops = asyncLoads_;
  for (auto& op : ops) {
    if (!op->stager_->Step()) {
      // Staging fills the first 0.9, so half staged reads as 0.45; the value 1 is kept for a scene
      // that has been put in place.
      op->progress_ = std::min(0.9f, op->stager_->Progress() * 0.9f);
      continue;
    }
    std::erase(asyncLoads_, op);
    if (!FinishLoad(op->sceneName_, *op->stager_)) {
      op->failed_ = true;
      continue;
    }
    op->progress_ = 1;
    op->done_ = true;
    op->stager_.reset();
  }
}

void World::RunSceneChange() {
  if (pendingScene_.empty()) return;
  // The request is taken out before loading, so a LoadScene from an Awake of the new scene is kept
  // for the next frame.
  std::string name = std::exchange(pendingScene_, {});
  if (library_ == nullptr) {
    LogError("LoadScene: no scenes to load '" + name + "' from");
    return;
  }
  std::unique_ptr<SceneStager> stager = library_->Begin(name);
  // Stages the whole scene within this frame, where AdvanceAsyncLoads takes one step per frame.
  while (!stager->Step()) {
  }
  FinishLoad(name, *stager);
}

// A scene with content errors is reported and dropped before ReplaceScene, so the current scene
// keeps running untouched.
bool World::FinishLoad(const std::string& name, SceneStager& stager) {
  if (stager.Failed()) {
    ++contentErrorCount_;
    for (const ContentError& e : stager.Errors()) LogError(e.Text());
    Log("Scene '" + name + "' was not loaded: " + std::to_string(stager.Errors().size()) + " content error(s)");
    return false;
  }
  ReplaceScene(stager.TakeResult());
  return true;
}

// --- Services -------------------------------------------------------------------------------

void World::OpenURL(std::string url) {
  Log("OpenURL " + url);
  // Recorded whether or not an opener is set.
  openedUrls_.push_back(url);
  if (urlOpener_) urlOpener_(url);
}

// Rethrows the stored exception to sort it by type and writes one log line. `component` may be
// null, in which case only `what` names the place.
void World::ReportFailure(Component* component, const char* what, std::exception_ptr error) {
  std::string where = component != nullptr
                          ? std::string(what) + " of " + component->Type().name + " on " + Describe(component->gameObject())
                          : std::string(what);
  try {
    std::rethrow_exception(error);
  } catch (const MissingReference& missing) {
    // Find the field that holds the empty reference: first on the component whose callback
    // failed, then anywhere in the scene (it may be a field of a component it reached into).
    auto locate = [&](Component& c) -> std::string {
      const TypeInfo& type = c.Type();
      if (!type.self) return "";
      std::string field = type.LocateField(type.self(c), missing.where());
      if (field.empty()) return "";
      return "field '" + field + "' of " + type.name + " on " + Describe(c.gameObject());
    };
    std::string field = component != nullptr ? locate(*component) : "";
    // The search ends at the first component with a field at that address.
    for (size_t i = 0; field.empty() && i < components_.size(); ++i) field = locate(*components_[i]);
    if (field.empty()) field = "a reference that is not a field";
    LogError("Missing reference: " + field + " is empty (" + where + " stopped)");
  } catch (const std::exception& e) {
    LogError("Error in " + where + ": " + e.what());
  } catch (...) {
    LogError("Error in " + where);
  }
}

// `where` is the address of the empty reference, which ReportFailure later matches against the
// fields.
void ThrowMissingReference(const void* where) { throw MissingReference(where); }

// To be called from inside a catch block, since it reports the exception being handled there.
void ReportCallbackFailure(World& world, Component& component, const char* what) {
  world.ReportFailure(&component, what, std::current_exception());
}

}  // namespace platform
