// The autopilot at a keypad on screen (the cash machine's): from the page's prompt and what
// its entry field shows, the key a person would press next to type a four-digit PIN, or an
// amount, and confirm. Keys are told apart by their captions, the digits "0" to "9",
// "Delete" and "Enter"; the PIN page by a prompt that names the PIN. A PIN field shows only
// its mask, so on that page only the count of digits typed is read, as a person reads it.
#pragma once

#include <optional>
#include <string_view>

#include "autopilot/Screen.h"

namespace autopilot {

// What the autopilot types: its PIN and the amount it takes out.
inline constexpr std::string_view kKeypadPin = "7391";
inline constexpr std::string_view kKeypadAmount = "60";

struct KeyPress {
  const ShownButton* key = nullptr;
  // A digit key: what it types stays out of the log.
  bool digit = false;
};

// The next key to press on the keypad shown, or nothing when no keypad is on screen (all
// ten digits, Delete and Enter pressable, and an entry field).
std::optional<KeyPress> NextKey(const ScreenView& screen);

}  // namespace autopilot
