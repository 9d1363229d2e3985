// Settings of the simulated ad networks and the ad identifiers the game uses, read from
// config/ads.toml. A missing file gives the defaults below; a damaged one is reported
// with its file, line and column and never stops the game: a syntax error keeps every
// default, a bad value keeps the default of that one value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Data.h"

namespace platform {

// How one network behaves.
struct AdNetworkSettings {
  // Chance (0 to 1) that a request is filled with an ad.
  double fill = 1.0;
  // Real seconds from a request to its answer (filled or not).
  double latencySeconds = 0.5;
};

// Identifiers of the maker's ad and store accounts. These are placeholders for this build.
struct AdIdentifiers {
  std::string applicationId = "test-app-id";               // main network's application id
  std::string bannerUnit = "test-banner";                  // banner strip
  std::string successBannerUnit = "test-success-banner";   // medium rectangle
  std::string interstitialUnit = "test-interstitial";      // main full-screen ad
  std::string rewardedVideoUnit = "test-rewarded-video";   // held, no placement uses it
  std::string videoGameId = "1234567";                     // video network's game id
  std::string videoPlacement = "video";                    // its default placement
  std::string secondInterstitial = "test-second-interstitial";
  std::string secondBanner = "test-second-banner";         // held, no placement uses it
  std::string gameBundle = "com.example.badgeandhome";     // the game's own store page
  std::string publisherName = "ExampleStudio";             // the publisher's store listing
  std::vector<std::string> promotionPackages = {"com.example.cityrescue", "com.example.familyday",
                                                "com.example.kartrally"};
};

struct AdConfig {
  // Real seconds from the main network's Initialize to its completion report.
  double initDelaySeconds = 0.5;
  // A full-screen ad closes by itself after this many real seconds on screen (headless
  // runs; the desktop front end turns it off). 0: only a close closes it.
  double autoCloseSeconds = 5.0;
  AdNetworkSettings main{1.0, 0.5};
  AdNetworkSettings video{1.0, 1.0};
  AdNetworkSettings second{1.0, 0.5};
  AdIdentifiers ids;
};

// Reads the settings in `text` (TOML; `file` names it in errors) over `config`. Returns the
// problems found. On a syntax error `config` is left as it was; otherwise every valid value
// is taken and each bad or unknown one is reported and skipped.
std::vector<ContentError> ParseAdConfig(std::string_view text, const std::string& file, AdConfig& config);

// The settings in the file at `path`: the defaults when it is missing or unreadable (one
// log line), with every problem logged as "Ads config: file:line:column: message".
AdConfig LoadAdConfig(const std::string& path);

// Where the configuration file `fileName` lives: $GAME_CONFIG_DIR/<fileName> when that is
// set, else the first "config/<fileName>" found in the folders above the executable
// `argv0`, else the one in the source tree. The file may not exist.
std::string FindConfigPath(std::string_view fileName, const std::string& argv0);

// True for a store package id: dot-separated segments of letters, digits and underscores,
// each starting with a letter, at least two segments.
bool IsValidPackageId(std::string_view id);

}  // namespace platform
