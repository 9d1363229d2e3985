#include "platform/scene/SceneDump.h"

#include "platform/scene/FieldCodecs.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

void DumpObject(const GameObject& o, std::string& out) {
  out += "{\"id\":";
  AppendJsonString(out, o.contentId());
  out += ",\"name\":";
  AppendJsonString(out, o.name());
  out += ",\"tag\":";
  AppendJsonString(out, o.tag());
  out += ",\"active\":";
  out += o.activeSelf() ? "true" : "false";
  out += ",\"activeInHierarchy\":";
  out += o.activeInHierarchy() ? "true" : "false";
  Vec3 p = o.position();
  out += ",\"position\":[";
  AppendJsonNumber(out, static_cast<double>(p.x));
  out += ',';
  AppendJsonNumber(out, static_cast<double>(p.y));
  out += ',';
  AppendJsonNumber(out, static_cast<double>(p.z));
  out += "],\"components\":[";
  bool first = true;
  for (const auto& c : o.components()) {
    if (!first) out += ',';
    first = false;
    const TypeInfo& type = c->Type();
    out += "{\"kind\":";
    AppendJsonString(out, type.name);
    out += ",\"enabled\":";
    out += c->enabled() ? "true" : "false";
    // UI texts (and anything else with a string field "text") show what the player reads.
    const FieldInfo* text = type.FindField("text");
    if (text != nullptr && text->codec == &CodecFor<std::string>() && type.self) {
      out += ",\"text\":";
      text->codec->WriteJson(text->address(type.self(*c)), out);
    }
    out += '}';
  }
  out += "],\"children\":[";
  first = true;
  for (const GameObject* child : o.children()) {
    if (!first) out += ',';
    first = false;
    DumpObject(*child, out);
  }
  out += "]}";
}

}  // namespace

std::string DumpSceneJson(const World& world) {
  std::string out = "{\"scene\":";
  AppendJsonString(out, world.sceneName());
  out += ",\"time\":";
  AppendJsonNumber(out, Time::time());
  out += ",\"frame\":";
  out += std::to_string(Time::frameCount());
  out += ",\"objects\":[";
  bool first = true;
  for (const GameObject* root : world.Roots()) {
    if (!first) out += ',';
    first = false;
    DumpObject(*root, out);
  }
  out += "]}";
  return out;
}

}  // namespace platform
