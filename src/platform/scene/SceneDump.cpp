// Each object's own entries are built as an nlohmann ordered_json, so keys keep the order
// written here and every string is escaped as JSON requires; the objects are then joined
// into one text from an explicit stack, children last, so that no hierarchy is deep enough
// to run either this code or the library's writer out of stack. Names, tags and texts come from content and from
// code, and need not be valid UTF-8: an invalid byte is written as U+FFFD (the replacement
// character) rather than failing the dump or producing a line no JSON reader accepts.
// Numbers keep six significant digits, as the runner has always printed them.
#include "platform/scene/SceneDump.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/scene/FieldCodecs.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Six significant digits; a whole number stays one ("1", not "1.0"); not finite is null.
Json Number(double value) {
  if (!std::isfinite(value)) return nullptr;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  double rounded = std::strtod(buf, nullptr);
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) return static_cast<std::int64_t>(rounded);
  return rounded;
}

// A component's own account of its state, its numbers held to six digits like the rest.
Json Rounded(Json value) {
  if (value.is_number_float()) return Number(value.get<double>());
  if (value.is_structured()) {
    for (auto& item : value) item = Rounded(std::move(item));
  }
  return value;
}

// An object's pose in the world as a map of its local points: the images of the three axes
// and of the origin. Composed from the parent's, it gives the world position of an object
// at any depth at the cost of one step.
struct Affine {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, origin{};
  Vec3 Apply(Vec3 p) const { return x * p.x + y * p.y + z * p.z + origin; }
  Affine Then(const GameObject& child) const {
    const Quat r = child.localRotation();
    const Vec3 s = child.localScale();
    auto axis = [&](Vec3 unit, float scale) {
      const Vec3 v = r * (unit * scale);
      return x * v.x + y * v.y + z * v.z;
    };
    return {axis({1, 0, 0}, s.x), axis({0, 1, 0}, s.y), axis({0, 0, 1}, s.z), Apply(child.localPosition())};
  }
};

// Objects this near a root show position() itself, to the last bit; deeper ones (only a
// hierarchy built in code goes there: the loader stops at ContentLimits::depth) show the
// position composed from their parent's pose, equal within a float's rounding, so that a
// deep chain costs one step per object rather than one per object and ancestor.
constexpr int kExactDepth = 64;

// One object's own entries; its "children" come last, written by WriteObject.
Json DumpOwn(const GameObject& o, Vec3 p) {
  Json out;
  out["id"] = o.contentId();
  out["name"] = o.name();
  out["tag"] = o.tag();
  out["active"] = o.activeSelf();
  out["activeInHierarchy"] = o.activeInHierarchy();
  out["position"] = {Number(static_cast<double>(p.x)), Number(static_cast<double>(p.y)),
                     Number(static_cast<double>(p.z))};
  Json components = Json::array();
  for (const auto& c : o.components()) {
    const TypeInfo& type = c->Type();
    Json component;
    component["kind"] = type.name;
    component["enabled"] = c->enabled();
    // UI texts (and anything else with a string field "text") show what the player reads.
    const FieldInfo* text = type.FindField("text");
    if (type.dumpText) {
      component["text"] = type.dumpText(*c);
    } else if (text != nullptr && text->codec == &CodecFor<std::string>() && type.self) {
      component["text"] = *static_cast<const std::string*>(text->address(type.self(*c)));
    }
    if (type.dumpState) {
      Json state = Json::parse(type.dumpState(*c), nullptr, false);
      if (!state.is_discarded()) component["state"] = Rounded(std::move(state));
    }
    components.push_back(std::move(component));
  }
  out["components"] = std::move(components);
  return out;
}

std::string Text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// `root`, a root of the scene, and everything below it as one JSON object, children nested
// under "children".
// The objects are written one at a time from a stack of open ones, so neither this nor the
// JSON library's writer recurses: a hierarchy of any depth is dumped.
void WriteObject(const GameObject& root, std::string& out) {
  struct Open {
    const GameObject* object;
    size_t next;
    int depth;
    Affine pose;  // the object's own, for its children
  };
  std::vector<Open> stack;
  auto open = [&](const GameObject& o, int depth, const Affine& parentPose) {
    const Vec3 position = depth <= kExactDepth ? o.position() : parentPose.Apply(o.localPosition());
    std::string own = Text(DumpOwn(o, position));
    own.pop_back();  // its closing brace comes after the children
    out += own;
    out += ",\"children\":[";
    stack.push_back({&o, 0, depth, parentPose.Then(o)});
  };
  open(root, 0, Affine{});  // a root of the scene: its parent's pose is the world's
  while (!stack.empty()) {
    Open& top = stack.back();
    const std::vector<GameObject*>& kids = top.object->children();
    if (top.next == kids.size()) {
      out += "]}";
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += ',';
    const GameObject* child = kids[top.next++];
    const Open parent = top;
    open(*child, parent.depth + 1, parent.pose);  // grows the stack: `top` is not used after this
  }
}

}  // namespace

std::string DumpSceneJson(const World& world) { return DumpSceneJson(world, Json::object()); }

std::string DumpSceneJson(const World& world, const Json& more) {
  Json head;
  head["scene"] = world.sceneName();
  head["time"] = Number(Time::time());
  head["frame"] = Time::frameCount();
  std::string out = Text(head);
  out.pop_back();
  out += ",\"objects\":[";
  bool first = true;
  for (const GameObject* root : world.Roots()) {
    if (!first) out += ',';
    first = false;
    WriteObject(*root, out);
  }
  out += ']';
  if (more.is_object()) {
    for (const auto& [key, value] : more.items()) out += "," + Text(Json(key)) + ":" + Text(value);
  }
  out += '}';
  return out;
}

}  // namespace platform
