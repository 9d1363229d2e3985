/*
 * Lookup in parsed content tables, and the wording that error messages use for places and value
 * kinds.
 */
#include "platform/core/Data.h"

namespace platform {

std::string SourcePlace::Text() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Searches in source order, so the first of two equal keys wins. The pointer refers into `fields`
// and is invalid once that vector changes.
const DataValue* DataValue::Find(std::string_view key) const {
  for (const auto& [name, value] : fields) {
    if (name == key) return &value;
  }
  return nullptr;
}

const char* DataValue::KindName(Kind kind) {
  switch (kind) {
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "a list";
    case Kind::Table: return "a table";
  }
  return "a value";
}

std::string ContentError::Text() const { return place.Text() + ": " + message; }

}  // namespace platform
