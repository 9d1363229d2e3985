// Component: a piece of behaviour or state on one scene object. The world calls its hooks
// in the fixed frame order (see World.h):
//   Awake      once, when its object is first active in the hierarchy;
//   OnEnable   each time it becomes enabled while its object is active;
//   Start      once, before its first Update, the first frame it is enabled and active;
//   Update / LateUpdate   every frame while enabled and active;
//   OnDisable  each time it stops being enabled-and-active;
//   OnDestroy  when its removal takes effect at the end of the frame (if it was awoken);
//   trigger enter / stay / exit from the physics step.
#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/scene/Routine.h"

namespace platform {

class GameObject;
class Collider;
class World;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  World& world() const;
  // The kind of this component, from the registry.
  virtual const TypeInfo& Type() const = 0;

  bool enabled() const { return enabled_; }
  // Enabling or disabling calls OnEnable / OnDisable when the object is active.
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not removed.
  bool isActiveAndEnabled() const;
  bool IsBeingDestroyed() const { return destroyPending_; }
  // Whether the frame loop runs its Update this frame: started, and enabled on an active
  // object (OnEnable delivered, OnDisable not yet).
  bool RunsThisFrame() const { return started_ && enableNotified_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Runs operation `op` of this component once after `delay` seconds of game time.
  // An unknown name (or one that takes an argument) is one error line naming the class and
  // the name, and nothing is scheduled.
  void Invoke(std::string_view op, float delay);
  // The same for an operation given as a member function of this component's class.
  template <class T> void Invoke(void (T::*op)(), float delay);
  // Drops every pending timed call of this component (or those of one operation).
  void CancelInvoke();
  void CancelInvoke(std::string_view op);
  bool IsInvoking(std::string_view op) const;

  // Starts a stepped routine owned by this component: it runs at once up to its first
  // wait, then resumes from the frame loop. It ends when this component is removed or its
  // object becomes inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // A click (or tap) on this component's object in the UI.
  virtual void OnPointerClick() {}

  // Components of one size are kept side by side, so the frame loop reads them in order
  // (ComponentPool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyPending_ = false;
  bool startQueued_ = false;
  int routineCount_ = 0;
};

// A final component class that declares its own registry hooks (GAME_COMPONENT) is known by
// the address of its type alone: no other class can be it or derive from it.
template <class T>
concept KnownByType = std::is_final_v<T> && requires { typename T::GameComponentSelf; } &&
                      std::same_as<typename T::GameComponentSelf, T>;

// `c` as a T, or null: what dynamic_cast answers, without its walk up the class hierarchy
// (a string comparison a step when the types differ) for a class KnownByType. The lookups by
// type run over the components of an object, or of the whole world, many times a frame.
template <class T, class C>
T* ComponentAs(C* c) {
  if constexpr (KnownByType<T>) {
    return &c->Type() == &T::StaticType() ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace platform

// Declares the registry hooks of a component or record class; put it first in the body.
// What follows it is public.
#define GAME_COMPONENT(Class)                                                       \
 public:                                                                            \
  using GameComponentSelf = Class;                                                  \
  static const ::platform::TypeInfo& StaticType();                                  \
  const ::platform::TypeInfo& Type() const override { return StaticType(); }        \
                                                                                    \
 public:

#define GAME_RECORD(Class)                         \
 public:                                           \
  static const ::platform::TypeInfo& StaticType(); \
                                                   \
 public:
