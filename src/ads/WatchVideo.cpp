/*
 * Turns a press into a stored coin reward: watchvideo goes straight to ifvideowatched, which
 * reads, raises and writes the total, while ifvideonotwatched leaves the total alone.
 */
#include "ads/WatchVideo.h"

#include <limits>
#include <string>

#include "platform/scene/Registration.h"
#include "platform/services/SettingsStore.h"

namespace game {

GAME_REGISTER(WatchVideo) {
  type.Field("CoinsText", &WatchVideo::CoinsText)
      .Field("NotAvailPopup", &WatchVideo::NotAvailPopup)
      .Field("updatecoins", &WatchVideo::updatecoins)
      .Op("watchvideo", &WatchVideo::watchvideo)
      .Op("ifvideowatched", &WatchVideo::ifvideowatched)
      .Op("ifvideonotwatched", &WatchVideo::ifvideonotwatched);
}

void WatchVideo::watchvideo() { ifvideowatched(); }

void WatchVideo::ifvideowatched() {
  platform::SettingsStore& store = platform::SettingsStore::Current();
  // The limit is compared before adding because signed overflow is undefined. With a 32-bit int, a
  // total of 2147483447 still gains the full 200 and lands on the maximum; from 2147483448 on the
  // result is capped.
  const int total = store.GetInt(kMoneyKey);
  // The coin total never wraps round: it stops at the largest int.
  const int rewarded = total > std::numeric_limits<int>::max() - kReward ? std::numeric_limits<int>::max()
                                                                         : total + kReward;
  store.SetInt(kMoneyKey, rewarded);
  // Read back from the store, so the counter shows what was kept.
  if (CoinsText) CoinsText->text = std::to_string(store.GetInt(kMoneyKey));
}

void WatchVideo::ifvideonotwatched() {
  if (NotAvailPopup) NotAvailPopup->gameObject().SetActive(true);
}

}  // namespace game
