// The runtime's folders are its layers, lowest first. A file includes headers of its own
// layer or of the layers below, never above: a lower layer that needs a higher one offers a
// hook instead (the world's frame-start hook pumps the ad networks). The one exception is
// the world's frame, which steps the physics it owns through a forward-declared pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kPlatformDir = fs::path(GAME_TEST_DATA_DIR).parent_path().parent_path() / "src" / "platform";
constexpr std::array<const char*, 8> kLayers{"core",  "scene",    "physics",  "ui",
                                             "media", "packages", "services", "simulated"};
// file (relative to src/platform) -> the higher header it may include
const std::vector<std::pair<std::string, std::string>> kAllowed{{"scene/World.cpp", "physics/Physics.h"}};

int LayerOf(const std::string& folder) {
  auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}
// Runtime.h, the umbrella a component includes, gathers core, scene and physics, so it
// stands with the physics layer.
const int kUmbrellaLayer = LayerOf("physics");

TEST(LayersTest, EveryRuntimeFileSitsInALayerAndIncludesNoHigherOne) {
  ASSERT_TRUE(fs::is_directory(kPlatformDir)) << kPlatformDir;
  const std::regex include(R"re(#include "platform/(?:(\w+)/)?(\w+\.h)")re");
  std::vector<std::string> wrong;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kPlatformDir)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), kPlatformDir).generic_string();
    const size_t slash = rel.find('/');
    const int layer = rel == "Runtime.h"           ? kUmbrellaLayer
                      : slash == std::string::npos ? -1
                                                   : LayerOf(rel.substr(0, slash));
    if (layer < 0) {
      wrong.push_back(rel + " lies in no layer");
      continue;
    }
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    for (std::sregex_iterator m(body.begin(), body.end(), include), end; m != end; ++m) {
      const std::string folder = (*m)[1];
      const std::string header = folder.empty() ? (*m)[2].str() : folder + "/" + (*m)[2].str();
      const int target = header == "Runtime.h" ? kUmbrellaLayer
                         : folder.empty()        ? static_cast<int>(kLayers.size())
                                                 : LayerOf(folder);
      if (target <= layer) continue;
      if (std::find(kAllowed.begin(), kAllowed.end(), std::pair{rel, header}) != kAllowed.end()) continue;
      wrong.push_back(rel + " includes " + header);
    }
  }
  EXPECT_GT(files, 50);  // the walk found the runtime
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
