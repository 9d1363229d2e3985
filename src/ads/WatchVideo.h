// The coin reward button of a screen with a coin counter.
#pragma once

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class WatchVideo final : public platform::Component {
  GAME_COMPONENT(WatchVideo)
  // Shows the coin total (optional).
  platform::Ref<platform::Text> CoinsText;
  // The popup telling the player that no video is available (optional).
  platform::Ref<platform::Image> NotAvailPopup;
  // Declared for the content; nothing reads it.
  bool updatecoins = false;

  // The coin button: grants the reward at once (no video is shown).
  void watchvideo();
  // Adds 200 to "TotalMoney" (stopping at the largest int) and shows the stored total.
  void ifvideowatched();
  // Shows the "no video" popup.
  void ifvideonotwatched();

  static constexpr int kReward = 200;
  static constexpr const char* kMoneyKey = "TotalMoney";
};

}  // namespace game
