// Links to the store: the game's own page, the publisher's listing and the pages of the
// promotion pictures. A link is opened only when what goes into it passes the store's
// rules, so a damaged configuration or scene value never reaches the system's opener.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class World;
}

namespace game {

// True for a publisher's store name: not empty, only ASCII letters, digits, spaces, '.',
// '_' and '-'.
bool IsValidStoreName(std::string_view name);

// "market://details?id=<packageId>"
std::string StorePageUrl(std::string_view packageId);
// "market://search?q=pub:<storeName>"
std::string PublisherPageUrl(std::string_view storeName);

// Opens the store page of `packageId` through `world`; an id that is not one by
// platform::IsValidPackageId (the rule of the ad settings and the desktop's opener too) is
// logged, not opened.
void OpenStorePage(platform::World& world, std::string_view packageId);
// Opens the publisher's listing; an invalid name is logged, not opened.
void OpenPublisherPage(platform::World& world, std::string_view storeName);

}  // namespace game
