/*
 * Fixed tables that tie the names used in content to the material patterns and pictures in code,
 * searched linearly by exact, case-sensitive match.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {
// The count is written out, so it must match the list: an extra entry fails to compile, while a
// missing one leaves a blank name that parses as Plain.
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

// The order must follow PictureKind without None, because PictureByName derives the enum value
// from the position here. The list is built once, on the first call.
const std::vector<std::string_view>& PictureNames() {
  static const std::vector<std::string_view> names = {"coin",         "padlock",     "townTitle",    "posterBadge",
                                                      "posterHome",   "posterPatrol", "townBackdrop", "levelTile",
                                                      "home",         "replay",      "next",         "play",
                                                      "sound",        "pause",       "printCard",    "printScanner",
                                                      "printMatch",   "evidenceBoard", "surpriseParty", "key",
                                                      "handcuffs"};
  return names;
}

std::optional<PictureKind> PictureByName(std::string_view name) {
  const std::vector<std::string_view>& names = PictureNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  // The 1 skips None. "padlock" sits at index 1, so it gives 1 + 1 = 2, which is
  // PictureKind::Padlock.
  return static_cast<PictureKind>(1 + (it - names.begin()));
}

}  // namespace platform
