// A test world with its own simulated ad networks, for the ad placement tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdUnits.h"
#include "ads/AdsManager.h"
#include "ads/SuccessBanner.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/services/SettingsStore.h"
#include "support/TestWorld.h"

namespace ads_testing {

// Networks with the same fill and latency everywhere, no auto close, the shipped ids.
inline platform::AdConfig NetworkConfig(double mainFill, double videoFill, double secondFill) {
  platform::AdConfig config;
  config.initDelaySeconds = 0.5;
  config.autoCloseSeconds = 0;
  config.main = {mainFill, 0.5};
  config.video = {videoFill, 1.0};
  config.second = {secondFill, 0.5};
  return config;
}

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() { UseNetworks(NetworkConfig(1, 1, 1)); }
  ~AdsTest() override {
    platform::AdNetworks::SetCurrent(nullptr);
    game::AdsManager::instance.Reset();
  }
  void SetUp() override {
    game::AdsManager::instance.Reset();
    game::SuccessBanner::BannerNo = 0;
    platform::SettingsStore::Current().DeleteAll();
  }

  // Replaces the networks; call before the manager is made.
  void UseNetworks(platform::AdConfig config) {
    platform::AdNetworks::SetCurrent(nullptr);
    ads_ = std::make_unique<platform::AdNetworks>(std::move(config));
    platform::AdNetworks::SetCurrent(ads_.get());
  }

  // Frames of the world; each starts with the networks' frame start (answers, the
  // main-thread steps).
  void Frames(int n) { world_.Frames(n); }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / testing_support::kFrame + 0.5)); }

  // The ad carrier of the first scene: the second network's holder and the manager.
  game::AdsManager& MakeManager(const std::string& name = "ads", platform::GameObject* parent = nullptr) {
    platform::GameObject& carrier = world_.Make(name, parent);
    carrier.AddComponent<platform::SecondaryInterstitialHolder>();
    return *carrier.AddComponent<game::AdsManager>();
  }
  // A manager whose networks have initialised and whose ads have all had time to load.
  game::AdsManager& ReadyManager() {
    game::AdsManager& manager = MakeManager();
    Seconds(3);
    EXPECT_NE(manager.bannerView, nullptr);
    return manager;
  }

  platform::AdNetworks& ads() { return *ads_; }
  static const game::AdUnits& units() { return game::AdUnits::Get(); }
  static int LogCount(const std::string& needle) { return platform::DebugLog::Get().Count(needle); }
  static int InterstitialRequests() {
    return LogCount("main interstitial '" + units().MAIN_INTERSITIAL + "' requested");
  }

  std::unique_ptr<platform::AdNetworks> ads_;
  testing_support::TestWorld world_;
};

}  // namespace ads_testing
