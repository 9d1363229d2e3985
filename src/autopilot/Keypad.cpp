/*
 * Picks one key per call from what the screen shows and keeps no state of its own. The entry field
 * is the only record of progress, so a lost or doubled press is put right on a later call.
 */
#include "autopilot/Keypad.h"

#include <array>
#include <string>

namespace autopilot {

namespace {

constexpr size_t kPinDigits = 4;
constexpr std::string_view kDelete = "Delete";
constexpr std::string_view kEnter = "Enter";

bool NamesThePin(const ShownButton& key) {
  for (const std::string& text : key.context) {
    if (text.find("PIN") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::optional<KeyPress> NextKey(const ScreenView& screen) {
  std::array<const ShownButton*, 10> digits{};
  for (char d = '0'; d <= '9'; ++d) {
    digits[static_cast<size_t>(d - '0')] = screen.Button(std::string_view(&d, 1));
    if (digits[static_cast<size_t>(d - '0')] == nullptr) return std::nullopt;
  }
  const ShownButton* enter = screen.Button(kEnter);
  const ShownButton* del = screen.Button(kDelete);
  if (enter == nullptr || del == nullptr || screen.entries.empty()) return std::nullopt;
  const std::string& typed = screen.entries.front().shown;
  auto digit = [&](char c) { return KeyPress{digits[static_cast<size_t>(c - '0')], true}; };

  // The field's length picks the next digit: two characters shown means the third digit is due.
  // Too many are deleted one by one.
  if (NamesThePin(*enter)) {
    if (typed.size() < kPinDigits) return digit(kKeypadPin[typed.size()]);
    if (typed.size() == kPinDigits) return KeyPress{enter, false};
    return KeyPress{del, false};
  }
  // Tested before the prefix check, since the full amount is also its own prefix and would index
  // past its end. An empty field is a prefix too and gets the first digit.
  if (typed == kKeypadAmount) return KeyPress{enter, false};
  if (kKeypadAmount.starts_with(typed)) return digit(kKeypadAmount[typed.size()]);
  return KeyPress{del, false};
}

}  // namespace autopilot
