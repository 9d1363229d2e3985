// The scene as JSON, for the headless runner's --dump-at and for tests: every object with
// its content id, name, tag, own and effective active flags and position, its components
// with their enabled flags, the text of every component that shows one, and the state a
// component's class gives an account of (TypeInfo::dumpState: a minimap's markers). One line of
// valid JSON, whatever the strings hold: an invalid UTF-8 byte is written as U+FFFD.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace platform {

class World;

std::string DumpSceneJson(const World& world);
// The same with the members of `more` (an object) written after the objects: what a layer
// above the scene adds (the screen and its UI).
std::string DumpSceneJson(const World& world, const nlohmann::ordered_json& more);

}  // namespace platform
