/*
 * Looks up component classes, their fields and their operations by name, and calls an operation
 * with an argument checked against its declared kind. The registry is one map from name to a type
 * record owned elsewhere; the searches inside a record are linear and report a miss as null or an
 * empty text. CallOperation builds on FindOp, and FinishType fills in the field defaults from a
 * sample instance.
 */
#include "platform/scene/TypeRegistry.h"

#include "platform/core/Log.h"
#include "platform/scene/FieldCodecs.h"

namespace platform {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a string";
    case ArgKind::Bool: return "a boolean";
  }
  return "an argument";
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

std::vector<std::string> TypeInfo::FieldNames() const {
  std::vector<std::string> names;
  names.reserve(fields.size());
  for (const FieldInfo& f : fields) names.push_back(f.name);
  return names;
}

const OperationInfo* TypeInfo::FindOp(std::string_view op) const {
  for (const OperationInfo& o : ops) {
    if (o.name == op) return &o;
  }
  return nullptr;
}

// `instance` must point to the object as its own class, since each field's address is worked out
// from it. The first field whose codec finds the address wins.
std::string TypeInfo::LocateField(void* instance, const void* address) const {
  for (const FieldInfo& f : fields) {
    std::string path;
    if (f.codec->Locate(f.address(instance), address, path)) return f.name + path;
  }
  return "";
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

// Keeps a pointer, so `info` must outlive its use through the registry; a second type of the same
// name replaces the first.
void TypeRegistry::Add(const TypeInfo& info) { types_[info.name] = &info; }

// Without a prototype the defaults stay as they are.
void FinishType(TypeInfo& info, void* prototype) {
  if (prototype == nullptr) return;
  for (FieldInfo& f : info.fields) {
    f.defaultJson.clear();
    f.codec->WriteJson(f.address(prototype), f.defaultJson);
  }
}

bool CallOperation(Component& component, std::string_view op, const OpArg& arg) {
  const OperationInfo* info = component.Type().FindOp(op);
  if (info == nullptr) {
    LogError(component.Type().name + " on " + Describe(component.gameObject()) + " has no operation '" + std::string(op) + "'");
    return false;
  }
  // An int 3 becomes 3.0f for a Float operation; a float given to an Int operation is refused
  // below.
  OpArg actual = arg;
  // Whole numbers are fine where a number is wanted.
  if (info->arg == ArgKind::Float && std::holds_alternative<int>(arg)) actual = static_cast<float>(std::get<int>(arg));
  bool fits = (info->arg == ArgKind::None) || (info->arg == ArgKind::Int && std::holds_alternative<int>(actual)) ||
              (info->arg == ArgKind::Float && std::holds_alternative<float>(actual)) ||
              (info->arg == ArgKind::String && std::holds_alternative<std::string>(actual)) ||
              (info->arg == ArgKind::Bool && std::holds_alternative<bool>(actual));
  if (!fits) {
    LogError(component.Type().name + "." + std::string(op) + " takes " + ArgKindName(info->arg));
    return false;
  }
  // An operation without an argument accepts a call that brings one and drops it here.
  info->call(component, info->arg == ArgKind::None ? OpArg{} : actual);
  return true;
}

}  // namespace platform
