#include "ads/StoreLinks.h"

#include "platform/simulated/AdConfig.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace game {

namespace {

// Plain range comparisons do not depend on the locale and, unlike isalpha, accept a negative char.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsValidStoreName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // A name such as "a&b" fails at '&', so it cannot begin a second query parameter in the link.
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != ' ' && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

std::string StorePageUrl(std::string_view packageId) {
  return "market://details?id=" + std::string(packageId);
}

std::string PublisherPageUrl(std::string_view storeName) {
  return "market://search?q=pub:" + std::string(storeName);
}

void OpenStorePage(platform::World& world, std::string_view packageId) {
  if (!platform::IsValidPackageId(packageId)) {
    platform::LogError("Store link refused: '" + std::string(packageId) + "' is not a store package id");
    return;
  }
  world.OpenURL(StorePageUrl(packageId));
}

void OpenPublisherPage(platform::World& world, std::string_view storeName) {
  if (!IsValidStoreName(storeName)) {
    platform::LogError("Store link refused: '" + std::string(storeName) + "' is not a publisher's store name");
    return;
  }
  world.OpenURL(PublisherPageUrl(storeName));
}

}  // namespace game
