/*
 * Checks the button that pays coins for a watched video. Screen builds the button with an optional
 * counter and popup, a test then calls one of its operations, and the result is read back from the
 * "TotalMoney" setting, the counter text and the popup. The settings store is shared by the whole
 * process, so the fixture empties it around every test.
 */
#include "ads/WatchVideo.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "platform/scene/TypeRegistry.h"
#include "platform/services/SettingsStore.h"
#include "support/ContentText.h"
#include "support/TestWorld.h"

namespace {

using game::WatchVideo;
using platform::SettingsStore;

constexpr int kMax = std::numeric_limits<int>::max();

class WatchVideoTest : public ::testing::Test {
 protected:
  // Cleared before as well as after, so a total left by some other test cannot change the sums
  // here.
  void SetUp() override { SettingsStore::Current().DeleteAll(); }
  void TearDown() override { SettingsStore::Current().DeleteAll(); }

  // The coin button with a counter text (and, when asked, the "no video" popup).
  WatchVideo& Screen(bool withText = true, bool withPopup = true) {
    platform::GameObject& screen = world_.Make("coins screen");
    auto* button = screen.AddComponent<WatchVideo>();
    if (withText) {
      text_ = world_.Make("coins", &screen).AddComponent<platform::Text>();
      button->CoinsText = text_;
    }
    if (withPopup) {
      platform::GameObject& popup = world_.Make("no video", &screen);
      // Hidden first, so that finding it active later proves the button opened it.
      popup.SetActive(false);
      popup_ = &popup;
      button->NotAvailPopup = popup.AddComponent<platform::Image>();
    }
    return *button;
  }

  testing_support::TestWorld world_;
  // Both pointers refer to objects inside world_ and stay null when Screen was told to leave that
  // part out.
  platform::Text* text_ = nullptr;
  platform::GameObject* popup_ = nullptr;
};

struct RewardCase {
  const char* name;
  std::optional<int> stored;  // nothing: no "TotalMoney" yet
  int expected;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class WatchVideoRewardTest : public WatchVideoTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(WatchVideoRewardTest, AddsTheRewardAndShowsTheStoredTotal) {
  const RewardCase& c = GetParam();
  // With no stored value the key is left absent, which is not the same start as a stored 0.
  if (c.stored) SettingsStore::Current().SetInt("TotalMoney", *c.stored);
  WatchVideo& button = Screen();
  button.watchvideo();
  EXPECT_EQ(SettingsStore::Current().GetInt("TotalMoney"), c.expected);
  EXPECT_EQ(text_->text, std::to_string(c.expected));
}

// The reward is 200. From kMax - 200 the sum lands on kMax exactly; from kMax - 199 it would be
// one too large for an int, so the total must stop at kMax instead of wrapping to a negative
// number.
INSTANTIATE_TEST_SUITE_P(
    Coins, WatchVideoRewardTest,
    ::testing::Values(RewardCase{"FirstRewardOnAFreshInstall", std::nullopt, 200},
                      RewardCase{"AddsToTheTotal", 1234, 1434},
                      RewardCase{"NegativeTotalFromOldDataStillAdds", -50, 150},
                      RewardCase{"ReachesTheLargestIntExactly", kMax - 200, kMax},
                      RewardCase{"StopsAtTheLargestInt", kMax - 199, kMax},
                      RewardCase{"StaysAtTheLargestInt", kMax, kMax}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(WatchVideoTest, ThreePressesAddSixHundredAndTheCounterFollowsEachTime) {
  WatchVideo& button = Screen();
  for (int press = 1; press <= 3; ++press) {
    platform::CallOperation(button, "watchvideo");
    EXPECT_EQ(text_->text, std::to_string(200 * press));
  }
  EXPECT_EQ(SettingsStore::Current().GetInt("TotalMoney"), 600);
}

TEST_F(WatchVideoTest, MissingCounterAndPopupAreSkipped) {
  WatchVideo& button = Screen(false, false);
  // Neither reference is set here: the coins must still be paid, and the popup call must pass
  // without a logged complaint.
  button.ifvideowatched();
  button.ifvideonotwatched();
  EXPECT_EQ(SettingsStore::Current().GetInt("TotalMoney"), 200);
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Missing reference"));
}

TEST_F(WatchVideoTest, NoVideoShowsThePopupAndGrantsNothing) {
  WatchVideo& button = Screen();
  platform::CallOperation(button, "ifvideonotwatched");
  EXPECT_TRUE(popup_->activeSelf());
  EXPECT_EQ(SettingsStore::Current().GetInt("TotalMoney"), 0);
  EXPECT_EQ(text_->text, "");
}

// The success box's coin button says what a press gives.
TEST(WatchVideoContentTest, TheCoinButtonSaysHowManyCoinsItGives) {
  // Built from kReward, so changing the reward without the label in the content, or the other way
  // round, fails here.
  std::string says = "+";
  says += std::to_string(WatchVideo::kReward);
  says += " coins";
  EXPECT_EQ(testing_support::ContentText("mainscene/ui.toml", "screens.success.coins.label"), says);
}

}  // namespace
