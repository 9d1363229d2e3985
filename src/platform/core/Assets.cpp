#include "platform/core/Assets.h"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<std::string_view, MaterialPattern>, 14> kPatterns{{
    {"plain", MaterialPattern::Plain},
    {"brick", MaterialPattern::Brick},
    {"planks", MaterialPattern::Planks},
    {"tiles", MaterialPattern::Tiles},
    {"carpet", MaterialPattern::Carpet},
    {"asphalt", MaterialPattern::Asphalt},
    {"kerb", MaterialPattern::Kerb},
    {"grass", MaterialPattern::Grass},
    {"concrete", MaterialPattern::Concrete},
    {"glass", MaterialPattern::Glass},
    {"metal", MaterialPattern::Metal},
    {"fabric", MaterialPattern::Fabric},
    {"plaster", MaterialPattern::Plaster},
    {"roof", MaterialPattern::Roof},
}};
}  // namespace

bool ParseMaterialPattern(std::string_view name, MaterialPattern& out) {
  for (const auto& [n, p] : kPatterns) {
    if (n == name) {
      out = p;
      return true;
    }
  }
  return false;
}

std::string MaterialPatternNames() {
  std::string out;
  for (const auto& [n, p] : kPatterns) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

}  // namespace platform
