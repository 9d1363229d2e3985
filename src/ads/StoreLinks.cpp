#include "ads/StoreLinks.h"

#include "platform/AdConfig.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace game {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsValidPackageId(std::string_view id) {
  int segments = 0;
  size_t start = 0;
  while (true) {
    size_t dot = id.find('.', start);
    std::string_view segment = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (segment.empty() || !IsAsciiLetter(segment.front())) return false;
    for (char c : segment) {
      if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
    }
    ++segments;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return segments >= 2;
}

bool IsValidStoreName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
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
  if (!IsValidPackageId(packageId)) {
    platform::Log("Store link refused: '" + std::string(packageId) + "' is not a store package id");
    return;
  }
  world.OpenURL(StorePageUrl(packageId));
}

void OpenPublisherPage(platform::World& world, std::string_view storeName) {
  if (!IsValidStoreName(storeName)) {
    platform::Log("Store link refused: '" + std::string(storeName) + "' is not a publisher's store name");
    return;
  }
  world.OpenURL(PublisherPageUrl(storeName));
}

}  // namespace game
