// The dump is built as an nlohmann ordered_json, so keys keep the order written here and
// every string is escaped as JSON requires. Names, tags and texts come from content and from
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

Json DumpObject(const GameObject& o) {
  Json out;
  out["id"] = o.contentId();
  out["name"] = o.name();
  out["tag"] = o.tag();
  out["active"] = o.activeSelf();
  out["activeInHierarchy"] = o.activeInHierarchy();
  Vec3 p = o.position();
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
  Json children = Json::array();
  for (const GameObject* child : o.children()) children.push_back(DumpObject(*child));
  out["children"] = std::move(children);
  return out;
}

}  // namespace

std::string DumpSceneJson(const World& world) { return DumpSceneJson(world, Json::object()); }

std::string DumpSceneJson(const World& world, const Json& more) {
  Json out;
  out["scene"] = world.sceneName();
  out["time"] = Number(Time::time());
  out["frame"] = Time::frameCount();
  Json objects = Json::array();
  for (const GameObject* root : world.Roots()) objects.push_back(DumpObject(*root));
  out["objects"] = std::move(objects);
  if (more.is_object()) {
    for (const auto& [key, value] : more.items()) out[key] = value;
  }
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
