// Registration: how a class enters the registry by name (TypeRegistry.h). Include it only
// in the .cpp file that holds the class's GAME_REGISTER; a class's header needs only
// GAME_COMPONENT or GAME_RECORD (Component.h).
//
// A class declares GAME_COMPONENT(Class) in its body and lists its members next to its
// definition:
//
//   GAME_REGISTER(DirectionCheckpoint) {
//     type.Field("GM", &DirectionCheckpoint::GM)
//         .Field("Justtrigger", &DirectionCheckpoint::Justtrigger)
//         .Op("ShowGameGUI", &DirectionCheckpoint::ShowGameGUI);
//   }
//
// Defaults are read from a default-constructed instance, so they live only with the
// member declarations. The entry is made by a static initialiser of that .cpp file, before
// main (see the components library in CMakeLists.txt).
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/scene/FieldCodecs.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  TypeBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    info_.fields.push_back({std::move(name), &CodecFor<F>(),
                            [member](void* instance) -> void* {
                              return &(static_cast<C*>(static_cast<T*>(instance))->*member);
                            },
                            {}});
    return *this;
  }

  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)()) {
    return AddOp(std::move(name), ArgKind::None, [fn](T& t, const OpArg&) { (t.*fn)(); });
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(int)) {
    return AddOp(std::move(name), ArgKind::Int, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<int>(a)); });
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(float)) {
    return AddOp(std::move(name), ArgKind::Float, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<float>(a)); });
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(bool)) {
    return AddOp(std::move(name), ArgKind::Bool, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<bool>(a)); });
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(std::string)) {
    return AddOp(std::move(name), ArgKind::String,
                 [fn](T& t, const OpArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(const std::string&)) {
    return AddOp(std::move(name), ArgKind::String,
                 [fn](T& t, const OpArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }

  // What the scene dump lists of the component under "state" (TypeInfo::dumpState).
  TypeBuilder& DumpState(std::function<std::string(const T&)> fn) {
    if constexpr (std::is_base_of_v<Component, T>) {
      info_.dumpState = [fn = std::move(fn)](const Component& c) { return fn(static_cast<const T&>(c)); };
    }
    return *this;
  }

  // What the scene dump writes as the component's text (TypeInfo::dumpText).
  TypeBuilder& DumpText(std::function<std::string(const T&)> fn) {
    if constexpr (std::is_base_of_v<Component, T>) {
      info_.dumpText = [fn = std::move(fn)](const Component& c) { return fn(static_cast<const T&>(c)); };
    }
    return *this;
  }

  // Takes over the fields and operations of a registered base class.
  template <class Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo& base = Base::StaticType();
    for (const FieldInfo& f : base.fields) {
      FieldInfo copy = f;
      copy.address = [inner = f.address](void* instance) -> void* {
        return inner(static_cast<Base*>(static_cast<T*>(instance)));
      };
      info_.fields.push_back(std::move(copy));
    }
    for (const OperationInfo& op : base.ops) info_.ops.push_back(op);
    return *this;
  }

 private:
  TypeBuilder& AddOp(std::string name, ArgKind arg, std::function<void(T&, const OpArg&)> fn) {
    if constexpr (std::is_base_of_v<Component, T>) {
      info_.ops.push_back({std::move(name), arg, [fn = std::move(fn)](Component& c, const OpArg& a) {
                             fn(static_cast<T&>(c), a);
                           }});
    }
    return *this;
  }
  TypeInfo& info_;
};

void FinishType(TypeInfo& info, void* prototype);

// The world's side of a batch: error reports.
void ReportCallbackFailure(World& world, Component& component, const char* what);

template <class T, bool kLate>
void RunBatch(World& world, const std::vector<Component*>& list, size_t begin, size_t end) {
  // The list's size is read again at each step: a removal at once (tests and tools) may
  // shorten it.
  for (size_t i = begin; i < end && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c->RunsThisFrame()) continue;
    try {
      if constexpr (kLate) {
        static_cast<T*>(c)->T::LateUpdate();
      } else {
        static_cast<T*>(c)->T::Update();
      }
    } catch (...) {
      ReportCallbackFailure(world, *c, kLate ? "LateUpdate" : "Update");
    }
  }
}

template <class T>
const TypeInfo& DefineType(const char* name, void (*build)(TypeBuilder<T>&)) {
  static TypeInfo info;
  info.name = name;
  TypeBuilder<T> builder(info);
  build(builder);
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent = true;
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    // Only a final class is sure to be the one whose Update runs.
    if constexpr (std::is_final_v<T>) {
      if (info.hasUpdate) info.updateBatch = &RunBatch<T, false>;
      if (info.hasLateUpdate) info.lateUpdateBatch = &RunBatch<T, true>;
    }
    if constexpr (!std::is_abstract_v<T>) {
      info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (!std::is_abstract_v<T>) {
      T prototype;
      FinishType(info, &prototype);
    } else {
      FinishType(info, nullptr);
    }
  } else {
    T prototype{};
    FinishType(info, &prototype);
  }
  TypeRegistry::Get().Add(info);
  return info;
}

}  // namespace platform

// Defines the registry entry of a class declared with GAME_COMPONENT or GAME_RECORD; the
// braces that follow fill `type` (a TypeBuilder<Class>).
#define GAME_REGISTER(Class)                                                                  \
  static void GameRegister_##Class(::platform::TypeBuilder<Class>& type);                     \
  const ::platform::TypeInfo& Class::StaticType() {                                           \
    static const ::platform::TypeInfo& info = ::platform::DefineType<Class>(#Class, &GameRegister_##Class); \
    return info;                                                                              \
  }                                                                                           \
  [[maybe_unused]] static const ::platform::TypeInfo& kGameType_##Class = Class::StaticType(); \
  static void GameRegister_##Class([[maybe_unused]] ::platform::TypeBuilder<Class>& type)
