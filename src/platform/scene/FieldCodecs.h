// Readers, copiers and printers for every field type the registry knows: bool, int,
// float, string, Vec2, Vec3, Quat (Euler degrees or x, y, z, w), Color, AudioClip, Sprite, Material,
// AnimationClip, SceneName, Ref<T> ("@id" or "@id#Kind"), operation bindings, lists of any of these
// and records held by value. The scene loader, Instantiate and the scene dump use them
// through ValueCodec; registration (Registration.h) picks the codec of each field.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Data.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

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
  // The scenes there are, sorted; without a list any scene name is taken.
  const std::vector<std::string>* sceneNames = nullptr;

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

void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonNumber(std::string& out, double value);
// Readable name of a C++ class (for messages).
std::string ClassDisplayName(const std::type_info& type);

namespace detail {

// Readers and printers of the plain value types (defined in FieldCodecs.cpp).
#define GAME_SCALAR_CODEC(T)                                             \
  std::string ScalarTypeName(const T*);                                  \
  void ReadScalar(T& dst, const DataValue& value, ReadContext& ctx);     \
  void WriteScalar(const T& src, std::string& out);
GAME_SCALAR_CODEC(bool)
GAME_SCALAR_CODEC(int)
GAME_SCALAR_CODEC(float)
GAME_SCALAR_CODEC(std::string)
GAME_SCALAR_CODEC(Vec2)
GAME_SCALAR_CODEC(Vec3)
GAME_SCALAR_CODEC(Quat)
GAME_SCALAR_CODEC(Color)
GAME_SCALAR_CODEC(AudioClip)
GAME_SCALAR_CODEC(Sprite)
GAME_SCALAR_CODEC(Material)
GAME_SCALAR_CODEC(AnimationClip)
GAME_SCALAR_CODEC(SceneName)
#undef GAME_SCALAR_CODEC

template <class T>
class ScalarCodec final : public ValueCodec {
 public:
  std::string TypeName() const override { return ScalarTypeName(static_cast<const T*>(nullptr)); }
  void Read(void* dst, const DataValue& value, ReadContext& ctx) const override {
    ReadScalar(*static_cast<T*>(dst), value, ctx);
  }
  void Copy(void* dst, const void* src, const HandleRemap&) const override {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
  }
  void WriteJson(const void* src, std::string& out) const override { WriteScalar(*static_cast<const T*>(src), out); }
};

// Shared part of every Ref<T> reader: checks the text and queues the fix-up.
void ReadReference(const DataValue& value, ReadContext& ctx, std::string expected,
                   std::function<std::string(GameObject&, const std::string&)> assign,
                   std::function<void()> clear, const SourcePlace* assignPlace = nullptr);
void WriteReferenceJson(Handle handle, std::string& out);

template <class T>
std::string RefTargetName() {
  if constexpr (std::is_same_v<T, GameObject>) {
    return "object";
  } else if constexpr (requires { T::StaticType(); }) {
    return T::StaticType().name;
  } else {
    return ClassDisplayName(typeid(T));
  }
}

template <class T>
class RefCodec final : public ValueCodec {
 public:
  std::string TypeName() const override { return RefTargetName<T>(); }
  void Read(void* dst, const DataValue& value, ReadContext& ctx) const override {
    auto* ref = static_cast<Ref<T>*>(dst);
    ReadReference(
        value, ctx, TypeName(),
        [ref](GameObject& target, const std::string& kind) -> std::string {
          if constexpr (std::is_same_v<T, GameObject>) {
            *ref = Ref<T>(&target);
            return kind.empty() ? "" : "an object field takes \"@id\", not a component";
          } else {
            T* found = nullptr;
            for (const auto& c : target.components()) {
              auto* t = dynamic_cast<T*>(c.get());
              if (t != nullptr && (kind.empty() || c->Type().name == kind)) {
                found = t;
                break;
              }
            }
            if (found == nullptr) {
              return "object '" + target.contentId() + "' has no " +
                     (kind.empty() ? RefTargetName<T>() : kind + " that is a " + RefTargetName<T>());
            }
            *ref = Ref<T>(found);
            return "";
          }
        },
        [ref] { ref->Reset(); });
  }
  void Copy(void* dst, const void* src, const HandleRemap& remap) const override {
    *static_cast<Ref<T>*>(dst) = Ref<T>::FromHandle(remap(static_cast<const Ref<T>*>(src)->GetHandle()));
  }
  void WriteJson(const void* src, std::string& out) const override {
    const auto* ref = static_cast<const Ref<T>*>(src);
    WriteReferenceJson(ref->Get() != nullptr ? ref->GetHandle() : Handle{}, out);
  }
};

template <class T>
class ListCodec final : public ValueCodec {
  static_assert(!std::is_same_v<T, bool>, "use a list of int for flags");

 public:
  std::string TypeName() const override { return "list of " + CodecFor<T>().TypeName(); }
  void Read(void* dst, const DataValue& value, ReadContext& ctx) const override {
    auto* list = static_cast<std::vector<T>*>(dst);
    if (value.kind != DataValue::Kind::Array) {
      ctx.Error(value.place, std::string("expected a list of ") + CodecFor<T>().TypeName() + ", found " +
                                 DataValue::KindName(value.kind));
      return;
    }
    // The fix-ups keep addresses of the elements: size the list once, before reading.
    list->clear();
    list->resize(value.items.size());
    for (size_t i = 0; i < value.items.size(); ++i) {
      CodecFor<T>().Read(&(*list)[i], value.items[i], ctx);
    }
  }
  void Copy(void* dst, const void* src, const HandleRemap& remap) const override {
    auto* to = static_cast<std::vector<T>*>(dst);
    const auto* from = static_cast<const std::vector<T>*>(src);
    to->clear();
    to->resize(from->size());
    for (size_t i = 0; i < from->size(); ++i) CodecFor<T>().Copy(&(*to)[i], &(*from)[i], remap);
  }
  void WriteJson(const void* src, std::string& out) const override {
    const auto* list = static_cast<const std::vector<T>*>(src);
    out += '[';
    for (size_t i = 0; i < list->size(); ++i) {
      if (i) out += ',';
      CodecFor<T>().WriteJson(&(*list)[i], out);
    }
    out += ']';
  }
  bool Locate(const void* value, const void* address, std::string& path) const override {
    const auto* list = static_cast<const std::vector<T>*>(value);
    for (size_t i = 0; i < list->size(); ++i) {
      std::string inner;
      if (CodecFor<T>().Locate(&(*list)[i], address, inner)) {
        path += "[" + std::to_string(i) + "]" + inner;
        return true;
      }
    }
    return false;
  }
};

void ReadRecord(const TypeInfo& type, void* dst, const DataValue& value, ReadContext& ctx);
void CopyRecord(const TypeInfo& type, void* dst, const void* src, const HandleRemap& remap);
void WriteRecordJson(const TypeInfo& type, const void* src, std::string& out);
bool LocateInRecord(const TypeInfo& type, const void* value, const void* address, std::string& path);

template <class T>
class RecordCodec final : public ValueCodec {
 public:
  std::string TypeName() const override { return T::StaticType().name; }
  void Read(void* dst, const DataValue& value, ReadContext& ctx) const override {
    ReadRecord(T::StaticType(), dst, value, ctx);
  }
  void Copy(void* dst, const void* src, const HandleRemap& remap) const override {
    CopyRecord(T::StaticType(), dst, src, remap);
  }
  void WriteJson(const void* src, std::string& out) const override {
    WriteRecordJson(T::StaticType(), src, out);
  }
  bool Locate(const void* value, const void* address, std::string& path) const override {
    return LocateInRecord(T::StaticType(), value, address, path);
  }
};

class BindingCodec;

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<std::vector<T>> : std::true_type { using Item = T; };

}  // namespace detail

const ValueCodec& BindingCodecInstance();

template <class T>
const ValueCodec& CodecFor() {
  if constexpr (std::is_same_v<T, OperationBinding>) {
    return BindingCodecInstance();
  } else if constexpr (detail::IsRef<T>::value) {
    static const detail::RefCodec<typename detail::IsRef<T>::Target> codec;
    return codec;
  } else if constexpr (detail::IsList<T>::value) {
    static const detail::ListCodec<typename detail::IsList<T>::Item> codec;
    return codec;
  } else if constexpr (requires { T::StaticType(); } && !std::is_base_of_v<Component, T>) {
    static const detail::RecordCodec<T> codec;
    return codec;
  } else {
    static const detail::ScalarCodec<T> codec;
    return codec;
  }
}

}  // namespace platform
