// The world: the running scene, its objects and components, the clocks, timed calls,
// routines, removals and scene changes, and the fixed order of one frame:
//
//   1. The frame-start hook (the session pumps the ad networks there); input snapshot
//      (axes, buttons, keys; UI clicks).
//   2. Start for components that became enabled and active since the last frame.
//   3. Physics steps at a fixed rate in game time (at most a few per frame), each followed
//      by its trigger enter / stay / exit events.
//   4. UI clicks of this frame: the click handlers of the pressed button, in order.
//   5. Update of every enabled component on an active object, in creation order.
//   6. Due timed calls and delayed removals; then routines whose wait is over.
//   7. LateUpdate.
//   8. End of frame: removals take effect (OnDisable, OnDestroy; their timed calls and
//      routines dropped); then background scene loads advance by one slice each (a
//      finished one replaces the scene); then a scene asked for with LoadScene is loaded
//      and replaces the scene.
//   9. The end-of-frame hook (the runner records there).
//
// Every callback into component code runs inside a guard: an empty required reference (or
// any other error a component throws) aborts that one callback with one log line naming
// the object, the component and the field, and the frame goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/core/Input.h"
#include "platform/scene/Scheduler.h"
#include "platform/core/Time.h"

namespace platform {

class PhysicsWorld;
struct UpdateRun;
class Collider;
class SceneLibrary;
class SceneStager;
struct StagedScene;

// A scene being loaded in the background.
class SceneLoadOperation {
 public:
  // 0 to 1; reaches 1 when the new scene is in place.
  float progress() const { return progress_; }
  // True once the new scene has replaced the old one.
  bool isDone() const { return done_; }
  // True when the load stopped on content errors (the running scene stays as it was).
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class World;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::shared_ptr<SceneStager> stager_;  // the loader's state between frames
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose frame loop is running (the most recently created one).
  static World& Current();
  static bool HasCurrent();

  // --- Objects -------------------------------------------------------------------------
  // Creates an active object under `parent` (nullptr: the scene root).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Removal at the end of this frame, or after `delay` seconds of game time.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component);
  // Removes at once, outside the frame order (tests and tools only).
  void DestroyImmediate(GameObject& object);
  // Deep copy of `original` with its children, components and fields; references that
  // point inside the original point into the copy. The copy is placed at the given pose,
  // under `parent`, and takes the original's own active flag.
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  GameObject& Instantiate(const GameObject& original) {
    return Instantiate(original, original.position(), original.rotation(), nullptr);
  }

  // --- Finding -------------------------------------------------------------------------
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  GameObject* FindById(std::string_view contentId) const;
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* FindByName(std::string_view name) const;
  // Every live object, in creation order.
  const std::vector<GameObject*>& objects() const { return objects_; }
  // Objects without a parent, in creation order.
  std::vector<GameObject*> Roots() const;

  // --- Frames --------------------------------------------------------------------------
  // Runs one frame of `frameSeconds` real seconds.
  void Step(double frameSeconds);
  // Hook called first in each frame with its real seconds, before the input snapshot
  // (the session drives the simulated ad networks from here).
  void SetFrameStartHook(std::function<void(double)> hook) { frameStart_ = std::move(hook); }
  // Hook called at the very end of each frame (the runner records there).
  void SetEndOfFrameHook(std::function<void()> hook) { endOfFrame_ = std::move(hook); }

  // --- Timed calls and routines (used through Component) -------------------------------
  CallScheduler& scheduler() { return scheduler_; }
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component& owner);
  size_t RoutineCount() const;

  // --- Scenes --------------------------------------------------------------------------
  // Where scenes come from; without a library, scene loads are logged and ignored.
  void SetSceneLibrary(std::shared_ptr<SceneLibrary> library) { library_ = std::move(library); }
  SceneLibrary* sceneLibrary() const { return library_.get(); }
  // Replaces the scene at the end of this frame (if it loads without errors).
  void LoadScene(std::string name);
  // The scene asked for with LoadScene this frame ("" when none).
  const std::string& pendingScene() const { return pendingScene_; }
  // Loads in the background; the new scene replaces the current one when it is ready.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);
  // Puts a built scene in place now: the current scene's objects (but those that survive
  // scene loads) are removed, the new ones take their place and wake up.
  void ReplaceScene(StagedScene scene);
  const std::string& sceneName() const { return sceneName_; }
  // Scene loads that failed on content errors since the world was made.
  int contentErrorCount() const { return contentErrorCount_; }
  // Changes whenever an object is given another parent. With the set of objects and
  // components, it tells a cache of the hierarchy (the UI's draw list) whether to look again.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // --- Platform services ---------------------------------------------------------------
  PhysicsWorld& physics() { return *physics_; }
  // Ends the frame loop after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Records a URL the game asked to open (the desktop hands safe ones to the system).
  void OpenURL(std::string url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void SetUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

  // --- Guarded callbacks ---------------------------------------------------------------
  // Runs `fn`; an error it throws is logged as "<what> of <Component> on '<object>'" with
  // the empty reference's field, and swallowed. Returns false when it threw.
  template <class F>
  bool Guard(Component& component, const char* what, F&& fn);

 private:
  // The runtime's own objects and components reach the lifecycle below through
  // WorldInternal (WorldInternal.h), the registry's update batches report errors through
  // ReportCallbackFailure (Registration.h); game code has no way to call it.
  friend class WorldInternal;
  friend void ReportCallbackFailure(World& world, Component& component, const char* what);
  void RegisterComponent(Component& component);
  void ActivateComponent(Component& component);    // object became active: Awake, OnEnable
  void DeactivateComponent(Component& component);  // object became inactive: OnDisable, routines end
  void QueueStart(Component& component);
  void QueueMoved(const GameObject& object) { movedObjects_.push_back(object.GetHandle()); }
  void HierarchyChanged() { ++hierarchyVersion_; }
  void TakeMovedObjects(std::vector<GameObject*>& out);
  void ClickObject(GameObject& object);
  // Takes ownership of objects built outside the world (a scene, a copy) and wakes them.
  void AdoptTree(std::vector<std::unique_ptr<GameObject>> objects);
  void ReportFailure(Component* component, const char* what, std::exception_ptr error);

  struct RoutineEntry;
  struct DelayedDestroy {
    double due;
    Handle object;
  };

  void RunStarts();
  void RunPhysics();
  void RunClicks(std::vector<Input::PendingClick> clicks);
  void RunUpdates();
  void RunUpdateList(const std::vector<Component*>& list, const std::vector<UpdateRun>& runs, bool late);
  void RunTimedCalls();
  void RunRoutines();
  void RunLateUpdates();
  void FlushRemovals();
  void RunSceneChange();
  void AdvanceAsyncLoads();
  // A finished load: its scene replaces the current one, or, when it stopped on content
  // errors, every error and a summary are logged, the failure is counted and the running
  // scene stays. False in that case.
  bool FinishLoad(const std::string& name, SceneStager& stager);
  void ResumeRoutine(RoutineEntry& entry);
  void KillRoutine(RoutineEntry& entry);
  void DestroyNow(const std::vector<GameObject*>& objects, const std::vector<Component*>& components);
  void ClearScene();

  std::vector<GameObject*> objects_;
  std::vector<std::unique_ptr<GameObject>> owned_;  // roots and children alike
  std::vector<Component*> components_;
  std::vector<Component*> updaters_;  // with Update, in creation order
  std::vector<UpdateRun> updateRuns_;  // its runs of one class each
  std::vector<Component*> lateUpdaters_;
  std::vector<UpdateRun> lateUpdateRuns_;
  std::vector<Handle> startQueue_;
  std::vector<Handle> pendingObjectRemovals_;
  std::vector<Handle> pendingComponentRemovals_;
  std::vector<DelayedDestroy> delayedDestroys_;
  CallScheduler scheduler_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t nextRoutineId_ = 1;
  size_t deadRoutines_ = 0;  // ended but not yet swept from routines_
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<Handle> movedObjects_;
  uint64_t hierarchyVersion_ = 0;
  double physicsAccumulator_ = 0;
  std::shared_ptr<SceneLibrary> library_;
  std::string sceneName_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
  std::function<void(double)> frameStart_;
  std::function<void()> endOfFrame_;
  std::function<void(const std::string&)> urlOpener_;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
  int contentErrorCount_ = 0;
  bool inFrame_ = false;
  World* previous_ = nullptr;
};

// Shorthands on the current world, so component code reads as one language.
inline void Destroy(GameObject& object, float delay = 0) { World::Current().Destroy(object, delay); }
inline void Destroy(Component& component) { World::Current().Destroy(component); }
inline GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation) {
  return World::Current().Instantiate(original, position, rotation);
}
template <class T> T* FindObjectOfType(bool includeInactive = false) {
  return World::Current().FindObjectOfType<T>(includeInactive);
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (auto* t = ComponentAs<T>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (auto* t = ComponentAs<T>(c)) out.push_back(t);
  }
  return out;
}

template <class F>
bool World::Guard(Component& component, const char* what, F&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    ReportFailure(&component, what, std::current_exception());
    return false;
  }
}

template <class T>
void Component::Invoke(void (T::*op)(), float delay) {
  World& w = world();
  w.scheduler().Schedule(static_cast<T&>(*this), op, Time::time() + (delay > 0 ? static_cast<double>(delay) : 0.0));
}

}  // namespace platform
