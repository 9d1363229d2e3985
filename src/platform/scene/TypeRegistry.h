// The registry by name, as it is read. For each component class (and each record held by
// value, such as a dialogue line) it lists the fields (name, type, default) and the
// operations (name and an argument of none, int, float, string or bool). The scene loader
// sets fields through it, button bindings and timed calls find operations through it,
// Instantiate copies fields through it, and the scene dump prints them.
//
// Classes enter the registry with GAME_REGISTER (Registration.h), in their own .cpp file;
// the readers and printers of field values are in FieldCodecs.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

class ValueCodec;

enum class ArgKind { None, Int, Float, String, Bool };
using OpArg = std::variant<std::monostate, int, float, std::string, bool>;
const char* ArgKindName(ArgKind kind);

// An operation bound in the scene data, such as a button's click handler:
//   { target = "@hub#GameManager", op = "LevelSelect", arg = 3 }
// Without "#Kind" the first component of the object that has the operation is taken. The
// operation and its argument are checked when the scene loads.
struct OperationBinding {
  Ref<Component> target;
  std::string op;
  OpArg arg;
  // Calls the operation; false (nothing happens) when the target is gone.
  bool Call() const;
};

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

// A run of the world's Update (or LateUpdate) list: list[begin, end) are components of
// one class. The list itself holds only the components (in creation order), so the frame
// loop reads as little as it can; the runs say which batch runs which part of it.
struct UpdateRun {
  size_t begin, end;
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
  // What the scene dump lists of a component of this class under "state", beyond its kind,
  // enabled flag and text: the text of one JSON object worked out from its state (what a
  // reader of the dump cannot tell from the scene, such as where a minimap draws its
  // markers). Optional.
  std::function<std::string(const Component&)> dumpState;
  // What the scene dump writes as the component's "text" instead of its field "text": what
  // a person sees of it (a masked entry shows only its mask, so a secret typed there never
  // reaches a dump). Optional.
  std::function<std::string(const Component&)> dumpText;
  bool hasUpdate = false;      // overrides Update
  bool hasLateUpdate = false;  // overrides LateUpdate
  // Runs Update (or LateUpdate) of list[begin, end), all of this exact class, each guarded,
  // skipping those not started or not enabled-and-active. Direct calls, no virtual dispatch.
  using BatchFn = void (*)(World& world, const std::vector<Component*>& list, size_t begin, size_t end);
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

}  // namespace platform
