#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/scene/WorldInternal.h"

namespace platform {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go first, while their object is still whole.
  components_.clear();
}

std::string Describe(const GameObject& object) {
  return "'" + (object.contentId().empty() ? object.name() : object.contentId()) + "'";
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

// The walk down keeps its own stack (one entry per object being walked, with the copy of
// its children it goes through), so any depth is walked without recursion. Callbacks may
// add or remove components and children, or flip an object back: an object whose state
// changed again under a callback has been walked by that change, and its walk stops.
void GameObject::RefreshActive(bool parentActive) {
  struct Pending {
    GameObject* object;
    bool now;
    std::vector<GameObject*> kids;
    size_t next = 0;
  };
  std::vector<Pending> stack;
  // Sets `o`'s state and notifies its components; when it changed, its children follow.
  auto enter = [&stack](GameObject& o, bool above) {
    const bool now = above && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    if (o.adopted_) {
      std::vector<Component*> comps;
      comps.reserve(o.components_.size());
      for (const auto& c : o.components_) comps.push_back(c.get());
      for (Component* c : comps) {
        if (o.activeInHierarchy_ != now) return;  // a callback flipped it back; it has done the work
        if (now) {
          WorldInternal::ActivateComponent(*o.world_, *c);
        } else {
          WorldInternal::DeactivateComponent(*o.world_, *c);
        }
      }
    }
    stack.push_back({&o, now, o.children_});
  };
  enter(*this, parentActive);
  while (!stack.empty()) {
    Pending& top = stack.back();
    if (top.object->activeInHierarchy_ != top.now || top.next == top.kids.size()) {
      stack.pop_back();
      continue;
    }
    GameObject* child = top.kids[top.next++];
    const bool now = top.now;
    enter(*child, now);  // may grow the stack: `top` is not used after this
  }
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) {
      LogError("SetParent: " + Describe(*this) + " cannot go under its own child " + Describe(*parent));
      return;
    }
  }
  // The world pose is looked up only when it is kept: each lookup walks every parent.
  Vec3 worldPos = keepWorldPose ? position() : Vec3{};
  Quat worldRot = keepWorldPose ? rotation() : Quat::Identity();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  WorldInternal::HierarchyChanged(*world_);
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  PoseChanged();  // the chain of parents changed even when the world pose did not
  RefreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::AttachBuilt(GameObject& parent) {
  assert(parent_ == nullptr && !adopted_ && !parent.adopted_);
  parent_ = &parent;
  parent.children_.push_back(this);
  WorldInternal::HierarchyChanged(*world_);
  PoseChanged();
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    LogError("GetChild: " + Describe(*this) + " has no child " + std::to_string(index));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (GameObject* child : children_) {
    if (child->name_ == childName) return child;
  }
  return nullptr;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = this; p != nullptr; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

Vec3 GameObject::position() const {
  Vec3 p = localPosition_;
  for (const GameObject* a = parent_; a != nullptr; a = a->parent_) {
    p = a->localRotation_ * Scale(p, a->localScale_) + a->localPosition_;
  }
  return p;
}

Quat GameObject::rotation() const {
  Quat r = localRotation_;
  for (const GameObject* a = parent_; a != nullptr; a = a->parent_) r = a->localRotation_ * r;
  return r;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* a = parent_; a != nullptr; a = a->parent_) s = Scale(s, a->localScale_);
  return s;
}

void GameObject::SetPosition(Vec3 p) {
  localPosition_ = parent_ == nullptr ? p : parent_->InverseTransformPoint(p);
  PoseChanged();
}

void GameObject::SetRotation(Quat r) {
  r = r.Normalized();
  localRotation_ = parent_ == nullptr ? r : (parent_->rotation().Inverse() * r).Normalized();
  PoseChanged();
}

void GameObject::QueuePoseChange() {
  poseQueued_ = true;
  WorldInternal::QueueMoved(*world_, *this);
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const GameObject* a = this; a != nullptr; a = a->parent_) {
    p = a->localRotation_ * Scale(p, a->localScale_) + a->localPosition_;
  }
  return p;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  // From the root down to this object; the chain is kept on the stack for the usual few
  // levels and on the heap past them.
  constexpr size_t kShallow = 16;
  const GameObject* shallow[kShallow];
  std::vector<const GameObject*> deep;
  size_t count = 0;
  for (const GameObject* a = this; a != nullptr; a = a->parent_, ++count) {
    if (count < kShallow) {
      shallow[count] = a;
      continue;
    }
    if (deep.empty()) deep.assign(shallow, shallow + kShallow);
    deep.push_back(a);
  }
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  Vec3 p = world;
  for (size_t i = count; i-- > 0;) {
    const GameObject* a = count <= kShallow ? shallow[i] : deep[i];
    p = a->localRotation_.Inverse() * (p - a->localPosition_);
    p = {safeDiv(p.x, a->localScale_.x), safeDiv(p.y, a->localScale_.y), safeDiv(p.z, a->localScale_.z)};
  }
  return p;
}

void GameObject::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (dir.LengthSquared() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

void GameObject::Translate(Vec3 delta, bool localAxes) {
  SetPosition(position() + (localAxes ? rotation() * delta : delta));
}

void GameObject::Rotate(Vec3 eulerDegrees, bool localAxes) {
  Quat q = Quat::Euler(eulerDegrees);
  if (localAxes) {
    localRotation_ = (localRotation_ * q).Normalized();
    PoseChanged();
  } else {
    SetRotation(q * rotation());
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  if (adopted_) {
    WorldInternal::RegisterComponent(*world_, *c);
    if (activeInHierarchy_) WorldInternal::ActivateComponent(*world_, *c);
  }
  return c;
}

}  // namespace platform
