// A parsed value of scene data with the place it came from. The loader turns TOML into
// these trees, so that field readers neither depend on the TOML library nor lose the
// file, line and column of what they read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct SourcePlace {
  std::string file;
  int line = 0;
  int column = 0;
  // "file:line:column"
  std::string Text() const;
};

struct DataField;

struct DataValue {
  enum class Kind { Bool, Int, Float, String, Array, Table };
  Kind kind = Kind::Table;
  SourcePlace place;
  bool boolValue = false;
  int64_t intValue = 0;
  double floatValue = 0;
  std::string stringValue;
  std::vector<DataValue> items;                          // Array
  std::vector<DataField> fields;  // Table, in source order

  bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float; }
  double AsNumber() const { return kind == Kind::Int ? static_cast<double>(intValue) : floatValue; }
  const DataValue* Find(std::string_view key) const;
  // "a boolean", "an integer", "a number", "a string", "a list", "a table"
  static const char* KindName(Kind kind);
};

// One key of a table and its value.
struct DataField {
  std::string key;
  DataValue value;
};

// One content problem with its place.
struct ContentError {
  SourcePlace place;
  std::string message;
  // "file:line:column: message"
  std::string Text() const;
};

}  // namespace platform
