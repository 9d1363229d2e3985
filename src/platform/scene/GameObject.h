// GameObject: a scene object. It has a name, a tag, an own active flag, a parent and
// ordered children, a transform (local position, rotation and scale relative to the parent)
// and its components. It is active in the hierarchy when its own flag and those of all its
// ancestors are set. Objects are created and owned by a World; removal (World::Destroy)
// takes effect at the end of the frame.
//
// Every write to the transform or the parent queues the object, once, in its world's list
// of moved objects (WorldInternal::TakeMovedObjects); the physics takes that list each step and
// looks again only at the colliders at and below those objects, so what stands still
// costs nothing per step.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace platform {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // The id given in the scene data ("" for objects made at run time).
  const std::string& contentId() const { return contentId_; }
  void SetContentId(std::string id) { contentId_ = std::move(id); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Sets the own active flag; components below that start or stop being active get their
  // Awake / OnEnable / OnDisable, and the routines of those that stop end.
  void SetActive(bool active);
  bool IsBeingDestroyed() const { return destroyPending_; }
  // Kept when the scene is replaced (only for objects without a parent).
  void DontDestroyOnLoad() { survivesLoad_ = true; }
  bool SurvivesSceneLoad() const { return survivesLoad_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: the scene root). With `keepWorldPose` the
  // object stays where it is in the world; otherwise its local pose is kept.
  void SetParent(GameObject* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`, or nullptr (logged) when there is none.
  GameObject* GetChild(int index) const;
  const std::vector<GameObject*>& children() const { return children_; }
  // Child (not grandchild) with this name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  bool IsChildOf(const GameObject& ancestor) const;
  // What a visitor of VisitSubtree asks for next.
  enum class Visit { Continue, SkipChildren, Stop };
  // Calls `visit` on this object and on everything below it, each parent before its
  // children and children in order. The walk keeps its own stack, so a hierarchy of any
  // depth is walked without recursion. `visit` returns nothing (go on) or a Visit; it must
  // not change the hierarchy below this object.
  template <class F> void VisitSubtree(F&& visit) { Walk(*this, visit); }
  template <class F> void VisitSubtree(F&& visit) const { Walk(*this, visit); }
  // Keeps the component API of a transform: `Player->gameObject().SetActive(...)`.
  GameObject& gameObject() { return *this; }

  // Transform.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    PoseChanged();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat r) {
    localRotation_ = r.Normalized();
    PoseChanged();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    PoseChanged();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) {
    localRotation_ = Quat::Euler(degrees);
    PoseChanged();
  }
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat r);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // World scale, ignoring rotation of the parents (their scales multiplied).
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  // Turns the object so that its forward points at `target`.
  void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());
  void LookAt(const GameObject& target) { LookAt(target.position()); }
  // Moves by `delta`, in world axes or (localAxes) in the object's own axes.
  void Translate(Vec3 delta, bool localAxes = true);
  // Rotates by Euler degrees about the own axes (or the world axes).
  void Rotate(Vec3 eulerDegrees, bool localAxes = true);
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

  // Components.
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  // First T on this object or below it, depth first; inactive objects only when asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  // Adds a new component; if the object is active it is awoken (and enabled) at once.
  template <class T> T* AddComponent();
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class WorldInternal;
  friend class Component;
  friend class PhysicsWorld;
  void AttachBuilt(GameObject& parent);
  void RefreshActive(bool parentActive);
  // This object's world pose (or its parent) changed: queued for the physics, once.
  void PoseChanged() {
    if (!poseQueued_) QueuePoseChange();
  }
  void QueuePoseChange();
  // Display name for log lines: the content id, else the name.
  friend std::string Describe(const GameObject& object);
  void CollectSubtree(std::vector<GameObject*>& out);
  template <class Self, class F> static void Walk(Self& root, F& visit);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string contentId_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // computed once the world adopts the object
  bool adopted_ = false;            // in the world's lists (scene loads build objects first)
  bool destroyPending_ = false;
  bool survivesLoad_ = false;
  bool poseQueued_ = false;      // in the world's list of moved objects
  bool physicsMoved_ = false;    // among the moved objects the physics is taking now
  uint32_t physicsColliders_ = 0;  // its colliders registered in the physics (kept there)
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  std::vector<std::unique_ptr<Component>> components_;
};

std::string Describe(const GameObject& object);

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = ComponentAs<T>(c.get())) {
      if (!c->IsBeingDestroyed()) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class Self, class F>
void GameObject::Walk(Self& root, F& visit) {
  std::vector<Self*> stack{&root};
  while (!stack.empty()) {
    Self* o = stack.back();
    stack.pop_back();
    if constexpr (std::is_void_v<decltype(visit(*o))>) {
      visit(*o);
    } else {
      const Visit next = visit(*o);
      if (next == Visit::Stop) return;
      if (next == Visit::SkipChildren) continue;
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitSubtree([&](const GameObject& o) {
    // Below an inactive object everything is inactive.
    if (!includeInactive && !o.activeInHierarchy_) return Visit::SkipChildren;
    found = o.GetComponent<T>();
    return found != nullptr ? Visit::Stop : Visit::Continue;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitSubtree([&](const GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy_) return Visit::SkipChildren;
    for (const auto& c : o.components_) {
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    return Visit::Continue;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace platform
