// The text a content file gives one node, read straight from the file: for tests that tie
// what the content says to what the code does.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/SceneLoader.h"

namespace testing_support {

// The `text` of the Text of node `id` in `file` (relative to the content folder); "" when the
// file, the node or its text is missing.
inline std::string ContentText(const std::string& file, const std::string& id) {
  std::string path = GAME_SOURCE_CONTENT_DIR;
  path += '/';
  path += file;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  platform::DataValue root;
  std::vector<platform::ContentError> errors;
  if (!platform::ParseToml(text.str(), file, root, errors)) return "";
  const platform::DataValue* nodes = root.Find("node");
  if (nodes == nullptr) return "";
  for (const platform::DataValue& node : nodes->items) {
    const platform::DataValue* nodeId = node.Find("id");
    const platform::DataValue* label = node.Find("Text");
    if (nodeId != nullptr && nodeId->stringValue == id && label != nullptr && label->Find("text") != nullptr) {
      return label->Find("text")->stringValue;
    }
  }
  return "";
}

}  // namespace testing_support
