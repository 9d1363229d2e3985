// Store links the desktop hands to the system: "market://details?id=<package>" with a
// package id as platform::IsValidPackageId has it (the rule the game's own links follow),
// or "market://search?q=pub:<publisher>" with a publisher name of letters, digits, spaces,
// dots, dashes and underscores. Anything else is only logged.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

bool IsSafeStoreLink(std::string_view url);
// Starts the system's opener (xdg-open) with the link as its one argument, without a
// shell; returns false when the link is not safe or the opener cannot start.
bool OpenStoreLink(const std::string& url);

}  // namespace desktop
