// The registry by name. For each component class (and each record held by value, such as
// a dialogue line) it lists the fields (name, type, default) and the operations (name and
// an argument of none, int, float, string or bool). The scene loader sets fields through
// it, button bindings and timed calls find operations through it, Instantiate copies
// fields through it, and the scene dump prints them.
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
// member declarations.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Data.h"
#include "platform/scene/GameObject.h"

namespace platform {

enum class ArgKind { None, Int, Float, String, Bool };
using OpArg = std::variant<std::monostate, int, float, std::string, bool>;
const char* ArgKindName(ArgKind kind);

// Maps handles inside a copied tree to the handles of the copy; others stay as they are.
using HandleRemap = std::function<Handle(Handle)>;

// What reading a value may need: the error list, pending references and the assets.
class ReadContext {
 public:
  struct Fixup {
    SourcePlace place;
    std::string objectId;   // the id after '@'
    std::string kind;       // the component kind after '#', or ""
    // Assigns the found object; returns "" or what is wrong (no such component).
    std::function<std::string(GameObject& target, const std::string& kind)> assign;
    // Where what `assign` finds wrong is reported (the binding's op, say); else `place`.
    SourcePlace assignPlace;
  };
  std::vector<ContentError> errors;
  std::vector<Fixup> fixups;
  const AssetCatalog* assets = nullptr;

  void Error(const SourcePlace& place, std::string message) {
    errors.push_back({place, std::move(message)});
  }
};

class ValueCodec {
 public:
  virtual ~ValueCodec() = default;
  // "int", "list of object", "GameManager", ...
  virtual std::string TypeName() const = 0;
  virtual void Read(void* dst, const DataValue& value, ReadContext& ctx) const = 0;
  virtual void Copy(void* dst, const void* src, const HandleRemap& remap) const = 0;
  virtual void WriteJson(const void* src, std::string& out) const = 0;
  // When `address` lies within the value, appends its path ("", "[3]", "[2].target").
  virtual bool Locate(const void* value, const void* address, std::string& path) const {
    (void)path;
    return value == address;
  }
};

template <class T> const ValueCodec& CodecFor();

struct FieldInfo {
  std::string name;
  const ValueCodec* codec = nullptr;
  std::function<void*(void*)> address;  // from the instance (as its own class) to the field
  std::string defaultJson;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

// One entry of the world's Update (or LateUpdate) list: the component and its class, kept
// side by side so that runs of one class are found without touching the components.
struct UpdateSlot {
  Component* component;
  const TypeInfo* type;
};

struct TypeInfo {
  std::string name;
  bool isComponent = false;
  std::function<std::unique_ptr<Component>()> create;  // components only
  std::function<void*(Component&)> self;              // a component as its own class
  std::function<bool(const Component&)> isInstance;   // of this class or one derived from it
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> ops;
  bool hasUpdate = false;      // overrides Update
  bool hasLateUpdate = false;  // overrides LateUpdate
  // Runs Update (or LateUpdate) of list[begin, end), all of this exact class, each guarded,
  // skipping those not started or not enabled-and-active. Direct calls, no virtual dispatch.
  using BatchFn = void (*)(World& world, const std::vector<UpdateSlot>& list, size_t begin, size_t end);
  BatchFn updateBatch = nullptr;
  BatchFn lateUpdateBatch = nullptr;

  const FieldInfo* FindField(std::string_view field) const;
  // The field names in declaration order.
  std::vector<std::string> FieldNames() const;
  const OperationInfo* FindOp(std::string_view op) const;
  // "Levels[3]" when `address` lies within a field of `instance`, else "".
  std::string LocateField(void* instance, const void* address) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  const TypeInfo* Find(std::string_view name) const;
  void Add(const TypeInfo& info);
  const std::map<std::string, const TypeInfo*, std::less<>>& All() const { return types_; }

 private:
  std::map<std::string, const TypeInfo*, std::less<>> types_;
};

// Calls an operation by name with its argument; false (and a log line) when the component
// has no such operation or the argument does not fit.
bool CallOperation(Component& component, std::string_view op, const OpArg& arg = {});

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
void RunBatch(World& world, const std::vector<UpdateSlot>& list, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    Component* c = list[i].component;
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

#include "platform/scene/FieldCodecs.h"
