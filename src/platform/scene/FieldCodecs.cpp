/*
 * Turns parsed data values into field values and back into JSON text, one overload set per plain
 * type, with shared helpers for references, records and operation bindings. A reader checks the
 * value's kind first and, on a mismatch, records an error at the value's place and leaves the
 * field alone, so one pass can gather many errors. References can't be settled while reading: they
 * are queued in the context's fixups with a closure that assigns the target once its object is
 * found. Those closures hold raw pointers to the fields, so a field must not move between reading
 * and the running of the fixups.
 */
#include "platform/scene/FieldCodecs.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Log.h"

namespace platform {

// Quotes, backslashes and control characters are escaped; other bytes go out as they are, so UTF-8
// text passes through unchanged.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // The comparison with 0x20 needs the unsigned value: where char is signed, the bytes of a
    // UTF-8 sequence are negative and would be taken for control characters.
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// JSON has no spelling for infinity or NaN, so those become null. Six significant digits hide the
// noise of widening a float: 0.1f is about 0.100000001 as a double and prints as 0.1, while
// 1234567 prints as 1.23457e+06.
void AppendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  out += buf;
}

std::string ClassDisplayName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence the free below, which also accepts the
  // null returned on failure. In that case the mangled name is used instead.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  // Only a leading namespace is cut, ten characters long: "platform::Vec3" becomes "Vec3", but a
  // platform:: inside template arguments stays.
  if (result.rfind("platform::", 0) == 0) result = result.substr(10);
  return result;
}

namespace detail {

namespace {

// Tail for "expected ..." messages, naming the kind that was met instead.
std::string Found(const DataValue& v) { return std::string(", found ") + DataValue::KindName(v.kind); }

// A number as the float a field holds: one that is not finite, or past a float's range
// (where it would turn into an infinity), is reported and left unread.
bool NumberAsFloat(const DataValue& v, ReadContext& ctx, float& out) {
  const double d = v.AsNumber();
  // The range is tested on the double, before the cast: 1e39 is finite here but has no finite
  // float. The caller's output is not touched on failure.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", d);
    ctx.Error(v.place, std::string("number ") + shown + " is out of range (a finite number up to 3.4e38 is wanted)");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// Reads a list of minCount to maxCount numbers; out must have room for maxCount. It stops at the
// first bad element, when earlier ones are already written, so callers pass a local array and
// build the field only on success. The count is set only on success too.
bool ReadFloats(const DataValue& v, ReadContext& ctx, float* out, size_t minCount, size_t maxCount,
                const char* what, size_t* count = nullptr) {
  if (v.kind != DataValue::Kind::Array || v.items.size() < minCount || v.items.size() > maxCount) {
    ctx.Error(v.place, std::string("expected ") + what + (v.kind == DataValue::Kind::Array ? ", found a list of " +
                                                              std::to_string(v.items.size()) : Found(v)));
    return false;
  }
  for (size_t i = 0; i < v.items.size(); ++i) {
    if (!v.items[i].IsNumber()) {
      ctx.Error(v.items[i].place, std::string("expected a number in ") + what + Found(v.items[i]));
      return false;
    }
    if (!NumberAsFloat(v.items[i], ctx, out[i])) return false;
  }
  if (count != nullptr) *count = v.items.size();
  return true;
}

void WriteFloats(std::string& out, std::initializer_list<float> values) {
  out += '[';
  bool first = true;
  for (float f : values) {
    if (!first) out += ',';
    first = false;
    AppendJsonNumber(out, static_cast<double>(f));
  }
  out += ']';
}

}  // namespace

// In this family the pointer only selects the overload. ScalarCodec passes a null one, so it must
// not be dereferenced.
std::string ScalarTypeName(const bool*) { return "bool"; }
void ReadScalar(bool& out, const DataValue& v, ReadContext& ctx) {
  // Error returns nothing, so "return ctx.Error(...)" reports and leaves in one statement, and the
  // field keeps the value it had. The integers 0 and 1 are not taken as booleans.
  if (v.kind != DataValue::Kind::Bool) return ctx.Error(v.place, "expected true or false" + Found(v));
  out = v.boolValue;
}
void WriteScalar(const bool& value, std::string& out) { out += value ? "true" : "false"; }

std::string ScalarTypeName(const int*) { return "int"; }
void ReadScalar(int& out, const DataValue& v, ReadContext& ctx) {
  // Only the Int kind passes: a number parsed as Float is refused even when it is whole, rather
  // than rounded.
  if (v.kind != DataValue::Kind::Int) return ctx.Error(v.place, "expected an integer" + Found(v));
  // The check comes before the narrowing cast, which would otherwise change the value silently:
  // with a 32-bit int, 3000000000 is reported.
  if (v.intValue < std::numeric_limits<int>::min() || v.intValue > std::numeric_limits<int>::max()) {
    return ctx.Error(v.place, "integer " + std::to_string(v.intValue) + " is out of range");
  }
  out = static_cast<int>(v.intValue);
}
void WriteScalar(const int& value, std::string& out) { out += std::to_string(value); }

std::string ScalarTypeName(const float*) { return "float"; }
void ReadScalar(float& out, const DataValue& v, ReadContext& ctx) {
  if (!v.IsNumber()) return ctx.Error(v.place, "expected a number" + Found(v));
  float value = 0;
  if (NumberAsFloat(v, ctx, value)) out = value;
}
void WriteScalar(const float& value, std::string& out) { AppendJsonNumber(out, static_cast<double>(value)); }

std::string ScalarTypeName(const std::string*) { return "string"; }
void ReadScalar(std::string& out, const DataValue& v, ReadContext& ctx) {
  if (v.kind != DataValue::Kind::String) return ctx.Error(v.place, "expected a string" + Found(v));
  out = v.stringValue;
}
void WriteScalar(const std::string& value, std::string& out) { AppendJsonString(out, value); }

std::string ScalarTypeName(const Vec2*) { return "Vec2"; }
void ReadScalar(Vec2& out, const DataValue& v, ReadContext& ctx) {
  float f[2];
  if (ReadFloats(v, ctx, f, 2, 2, "[x, y]")) out = {f[0], f[1]};
}
void WriteScalar(const Vec2& p, std::string& out) { WriteFloats(out, {p.x, p.y}); }

std::string ScalarTypeName(const Vec3*) { return "Vec3"; }
void ReadScalar(Vec3& out, const DataValue& v, ReadContext& ctx) {
  float f[3];
  if (ReadFloats(v, ctx, f, 3, 3, "[x, y, z]")) out = {f[0], f[1], f[2]};
}
void WriteScalar(const Vec3& p, std::string& out) { WriteFloats(out, {p.x, p.y, p.z}); }

std::string ScalarTypeName(const Quat*) { return "rotation"; }
void ReadScalar(Quat& out, const DataValue& v, ReadContext& ctx) {
  float f[4];
  size_t n = 0;
  // The number of elements chooses the meaning: three are Euler angles, four a quaternion, so the
  // count has to come back from the reader.
  if (!ReadFloats(v, ctx, f, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", &n)) return;
  if (n == 3) {
    out = Quat::Euler({f[0], f[1], f[2]});
    return;
  }
  Quat raw{f[0], f[1], f[2], f[3]};
  // This compares the squared length with 1, allowing 0.01 either way. [0, 0, 0.707, 0.707] gives
  // about 0.9997 and passes; [0, 0, 0.7, 0.7] gives 0.98 and is refused. What passes is normalized
  // below, which removes the rounding of hand-typed digits.
  if (std::fabs(raw.x * raw.x + raw.y * raw.y + raw.z * raw.z + raw.w * raw.w - 1.0f) > 0.01f) {
    return ctx.Error(v.place, "a quaternion must have length 1");
  }
  out = raw.Normalized();
}
// Writes three angles, not the four components, which is the shorter of the two forms the reader
// takes.
void WriteScalar(const Quat& q, std::string& out) {
  Vec3 e = q.EulerAngles();
  WriteFloats(out, {e.x, e.y, e.z});
}

std::string ScalarTypeName(const Color*) { return "colour"; }
void ReadScalar(Color& out, const DataValue& v, ReadContext& ctx) {
  // The fourth element stays 1 when the list has only three, so [1, 0, 0] reads as an opaque red.
  float f[4] = {1, 1, 1, 1};
  if (ReadFloats(v, ctx, f, 3, 4, "a colour [r, g, b] or [r, g, b, a] from 0 to 1")) out = {f[0], f[1], f[2], f[3]};
}
void WriteScalar(const Color& c, std::string& out) { WriteFloats(out, {c.r, c.g, c.b, c.a}); }

// Clips, sprites and materials are names checked against the asset list.
void ReadAssetName(std::string& out, const DataValue& v, ReadContext& ctx, const char* what,
                   bool (AssetCatalog::*has)(const std::string&) const, const char* listedIn = "assets.toml") {
  if (v.kind != DataValue::Kind::String) return ctx.Error(v.place, std::string("expected a ") + what + " name" + Found(v));
  // An empty name means no asset and skips the lookup, as does a context without a catalog. The
  // member pointer picks which list of the catalog is asked. A name that isn't found leaves the
  // old one in place.
  if (!v.stringValue.empty() && ctx.assets != nullptr && !(ctx.assets->*has)(v.stringValue)) {
    return ctx.Error(v.place, std::string("no ") + what + " named '" + v.stringValue + "' in " + listedIn);
  }
  out = v.stringValue;
}

std::string ScalarTypeName(const AudioClip*) { return "sound clip"; }
void ReadScalar(AudioClip& out, const DataValue& v, ReadContext& ctx) {
  ReadAssetName(out.name, v, ctx, "sound clip", &AssetCatalog::HasClip);
}
void WriteScalar(const AudioClip& clip, std::string& out) { AppendJsonString(out, clip.name); }

std::string ScalarTypeName(const Sprite*) { return "sprite"; }
void ReadScalar(Sprite& out, const DataValue& v, ReadContext& ctx) {
  ReadAssetName(out.name, v, ctx, "sprite", &AssetCatalog::HasSprite);
}
void WriteScalar(const Sprite& sprite, std::string& out) { AppendJsonString(out, sprite.name); }

std::string ScalarTypeName(const Material*) { return "material"; }
void ReadScalar(Material& out, const DataValue& v, ReadContext& ctx) {
  ReadAssetName(out.name, v, ctx, "material", &AssetCatalog::HasMaterial, "the material library (content/assets/materials.toml)");
}
void WriteScalar(const Material& material, std::string& out) { AppendJsonString(out, material.name); }

// Animation clips name Animator states, which only the model knows: any name is taken.
std::string ScalarTypeName(const AnimationClip*) { return "animation clip"; }
void ReadScalar(AnimationClip& out, const DataValue& v, ReadContext& ctx) {
  if (v.kind != DataValue::Kind::String) return ctx.Error(v.place, "expected an animation clip name" + Found(v));
  out.name = v.stringValue;
}
void WriteScalar(const AnimationClip& clip, std::string& out) { AppendJsonString(out, clip.name); }

std::string ScalarTypeName(const SceneName*) { return "scene"; }
void ReadScalar(SceneName& out, const DataValue& v, ReadContext& ctx) {
  if (v.kind != DataValue::Kind::String) return ctx.Error(v.place, "expected a scene name" + Found(v));
  // The binary search relies on the list being sorted by std::string's own order; otherwise names
  // that are present could be reported as missing. An empty name is accepted as no scene.
  if (!v.stringValue.empty() && ctx.sceneNames != nullptr &&
      !std::binary_search(ctx.sceneNames->begin(), ctx.sceneNames->end(), v.stringValue)) {
    return ctx.Error(v.place, "no scene named '" + v.stringValue + "' (scenes/" + v.stringValue + ".toml)");
  }
  out.name = v.stringValue;
}
void WriteScalar(const SceneName& scene, std::string& out) { AppendJsonString(out, scene.name); }

// Checks the form of a reference and queues it; the object itself is not looked up here.
// "@door#Hinge" queues id "door" and kind "Hinge", "@door" queues an empty kind, and "" calls
// clear at once and queues nothing. On an error neither closure is used, so the field stays as it
// was.
void ReadReference(const DataValue& value, ReadContext& ctx, std::string expected,
                   std::function<std::string(GameObject&, const std::string&)> assign, std::function<void()> clear,
                   const SourcePlace* assignPlace) {
  if (value.kind != DataValue::Kind::String) {
    return ctx.Error(value.place, "expected a reference \"@id\" to " + expected + Found(value));
  }
  const std::string& text = value.stringValue;
  if (text.empty()) {
    clear();
    return;
  }
  // Reading the first character relies on the empty text having returned above. A lone "@" has no
  // id and is refused.
  if (text[0] != '@' || text.size() < 2) {
    return ctx.Error(value.place, "a reference starts with '@' (\"@id\" or \"@id#Kind\"), found \"" + text + "\"");
  }
  std::string id = text.substr(1);
  std::string kind;
  if (size_t hash = id.find('#'); hash != std::string::npos) {
    // The kind is taken first because the next line cuts the id short at the '#'.
    kind = id.substr(hash + 1);
    id = id.substr(0, hash);
    if (kind.empty() || id.empty()) return ctx.Error(value.place, "a reference is \"@id\" or \"@id#Kind\"");
    // A misspelt kind can be caught now, since it depends only on the registry. Whether the object
    // has such a component is left to the assign closure.
    const TypeInfo* type = TypeRegistry::Get().Find(kind);
    if (type == nullptr || !type->isComponent) return ctx.Error(value.place, "unknown component '" + kind + "'");
  }
  // The place is copied into the fixup, so the pointer given by the caller needs to be valid only
  // during this call.
  ctx.fixups.push_back({value.place, std::move(id), std::move(kind), std::move(assign),
                        assignPlace != nullptr ? *assignPlace : value.place});
}

// Writes the "@id" or "@id#Kind" form that ReadReference parses. A handle that no longer resolves,
// or was never set, prints as null.
void WriteReferenceJson(Handle handle, std::string& out) {
  Object* target = HandleTable::Get().Resolve(handle);
  if (target == nullptr) {
    out += "null";
    return;
  }
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    AppendJsonString(out, "@" + object->contentId());
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    AppendJsonString(out, "@" + component->gameObject().contentId() + "#" + component->Type().name);
  } else {
    out += "null";
  }
}

// Walks the table rather than the type's fields, so a field the table does not mention keeps the
// value already in dst. An unknown name is reported and skipped, and the rest are still read. dst
// must point to an object of the class that type describes.
void ReadRecord(const TypeInfo& type, void* dst, const DataValue& value, ReadContext& ctx) {
  if (value.kind != DataValue::Kind::Table) {
    return ctx.Error(value.place, "expected a table of " + type.name + " fields" + Found(value));
  }
  for (const auto& [name, fieldValue] : value.fields) {
    const FieldInfo* field = type.FindField(name);
    if (field == nullptr) {
      ctx.Error(fieldValue.place, type.name + " has no field '" + name + "'");
      continue;
    }
    field->codec->Read(field->address(dst), fieldValue, ctx);
  }
}

// The const_cast is there because one address function serves both sides; src is only read. The
// remap goes down to each field's codec, so references nested in lists or records are remapped as
// well.
void CopyRecord(const TypeInfo& type, void* dst, const void* src, const HandleRemap& remap) {
  for (const FieldInfo& f : type.fields) f.codec->Copy(f.address(dst), f.address(const_cast<void*>(src)), remap);
}

void WriteRecordJson(const TypeInfo& type, const void* src, std::string& out) {
  out += '{';
  bool first = true;
  for (const FieldInfo& f : type.fields) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, f.name);
    out += ':';
    f.codec->WriteJson(f.address(const_cast<void*>(src)), out);
  }
  out += '}';
}

// Asks each field's codec in turn and extends path only on a hit. For the address of element 2 in
// a list field named doors, the list codec gives "[2]" and this adds ".doors[2]".
bool LocateInRecord(const TypeInfo& type, const void* value, const void* address, std::string& path) {
  for (const FieldInfo& f : type.fields) {
    std::string inner;
    if (f.codec->Locate(f.address(const_cast<void*>(value)), address, inner)) {
      path += "." + f.name + inner;
      return true;
    }
  }
  return false;
}

// { target = "@id#Kind", op = "Name", arg = value }
class BindingCodec final : public ValueCodec {
 public:
  std::string TypeName() const override { return "operation binding"; }
  // Operation and argument are stored at once, but the target is set only when the queued fixup
  // runs. Whether the operation exists and takes this argument is also decided then, because it
  // depends on the components of the object found.
  void Read(void* dst, const DataValue& v, ReadContext& ctx) const override {
    auto* binding = static_cast<OperationBinding*>(dst);
    if (v.kind != DataValue::Kind::Table) {
      return ctx.Error(v.place, "expected { target = \"@id\", op = \"Name\", arg = ... }" + Found(v));
    }
    const DataValue* target = v.Find("target");
    const DataValue* op = v.Find("op");
    const DataValue* arg = v.Find("arg");
    // Unknown keys don't end the read, so a misspelt key is reported along with the missing one it
    // causes below.
    for (const auto& [key, value] : v.fields) {
      if (key != "target" && key != "op" && key != "arg") ctx.Error(value.place, "unknown key '" + key + "' in a binding");
    }
    if (target == nullptr || op == nullptr || op->kind != DataValue::Kind::String) {
      return ctx.Error(v.place, "a binding needs target = \"@id\" and op = \"Name\"");
    }
    binding->op = op->stringValue;
    float number = 0;
    // A missing argument stores monostate, replacing an earlier one. Integers and floats stay
    // separate alternatives, since the check in the fixup treats them differently. A bad argument
    // returns before the reference is queued.
    if (arg == nullptr) binding->arg = std::monostate{};
    else if (arg->kind == DataValue::Kind::Int && (arg->intValue < std::numeric_limits<int>::min() ||
                                                   arg->intValue > std::numeric_limits<int>::max()))
      return ctx.Error(arg->place, "integer " + std::to_string(arg->intValue) + " is out of range");
    else if (arg->kind == DataValue::Kind::Int) binding->arg = static_cast<int>(arg->intValue);
    else if (arg->kind == DataValue::Kind::Float && !NumberAsFloat(*arg, ctx, number)) return;
    else if (arg->kind == DataValue::Kind::Float) binding->arg = number;
    else if (arg->kind == DataValue::Kind::String) binding->arg = arg->stringValue;
    else if (arg->kind == DataValue::Kind::Bool) binding->arg = arg->boolValue;
    else return ctx.Error(arg->place, "an argument is an integer, a number, a string or a boolean" + Found(*arg));
    // The closure runs after this function has returned, so it takes copies of the name and
    // argument. The binding is held by pointer and must still be at the same address then. Passing
    // the op's place makes a wrong operation or argument reported there rather than at the target.
    std::string opName = op->stringValue;
    OpArg argValue = binding->arg;
    ReadReference(
        *target, ctx, "a component",
        [binding, opName, argValue](GameObject& object, const std::string& kind) -> std::string {
          // The first component that matches the kind, if one was given, and has the operation
          // decides the outcome; components without it are passed over.
          for (const auto& c : object.components()) {
            if (!kind.empty() && c->Type().name != kind) continue;
            const OperationInfo* info = c->Type().FindOp(opName);
            if (info == nullptr) continue;
            // An integer is accepted for a Float operation, so arg = 2 works where 2.0 is meant,
            // but a float is not accepted for an Int one. An operation without an argument fits
            // whatever was given.
            bool fits = info->arg == ArgKind::None ||
                        (info->arg == ArgKind::Int && std::holds_alternative<int>(argValue)) ||
                        (info->arg == ArgKind::Float &&
                         (std::holds_alternative<float>(argValue) || std::holds_alternative<int>(argValue))) ||
                        (info->arg == ArgKind::String && std::holds_alternative<std::string>(argValue)) ||
                        (info->arg == ArgKind::Bool && std::holds_alternative<bool>(argValue));
            // The search ends here, even if a later component has an operation of the same name
            // that would fit, and the target is not assigned.
            if (!fits) return c->Type().name + "." + opName + " takes " + ArgKindName(info->arg);
            binding->target = Ref<Component>(c.get());
            return "";
          }
          return "unknown operation '" + opName + "' on " + (kind.empty() ? "object '" + object.contentId() + "'" : kind +
                 " of '" + object.contentId() + "'");
        },
        [binding] { binding->target.Reset(); }, &op->place);
  }
  void Copy(void* dst, const void* src, const HandleRemap& remap) const override {
    auto* to = static_cast<OperationBinding*>(dst);
    const auto* from = static_cast<const OperationBinding*>(src);
    // A target inside the copied tree becomes its counterpart in the copy; one outside it stays
    // shared with the original.
    to->target = Ref<Component>::FromHandle(remap(from->target.GetHandle()));
    to->op = from->op;
    to->arg = from->arg;
  }
  void WriteJson(const void* src, std::string& out) const override {
    const auto* b = static_cast<const OperationBinding*>(src);
    out += "{\"target\":";
    WriteReferenceJson(b->target.GetHandle(), out);
    out += ",\"op\":";
    AppendJsonString(out, b->op);
    out += '}';
  }
};

}  // namespace detail

// BindingCodec is only declared in the header, so CodecFor reaches it through this function. The
// one instance is built on first use.
const ValueCodec& BindingCodecInstance() {
  static const detail::BindingCodec codec;
  return codec;
}

// Returns false without calling anything when the target is unset or gone; otherwise the result is
// that of CallOperation.
bool OperationBinding::Call() const {
  Component* c = target.Get();
  if (c == nullptr) return false;
  return CallOperation(*c, op, arg);
}

}  // namespace platform
