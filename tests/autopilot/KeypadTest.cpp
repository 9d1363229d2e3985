// The autopilot at a keypad: from the page's prompt and what its entry shows, the next key
// to press, as a table of screens; screens without a whole keypad are left to the rest.
#include "autopilot/Keypad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace autopilot {
namespace {

struct KeyCase {
  const char* name;
  std::string prompt;  // the page's prompt, read with the keys
  std::string shown;   // what the entry field shows
  std::string key;     // the caption pressed next; "" for none
  bool digit;
};

ScreenView Keypad(const std::string& prompt, const std::string& shown) {
  ScreenView view;
  view.texts.push_back(prompt);
  std::vector<std::string> captions;
  for (char d = '0'; d <= '9'; ++d) captions.emplace_back(1, d);
  for (const char* side : {"Cancel", "Delete", "Enter"}) captions.emplace_back(side);
  for (const std::string& caption : captions) {
    ShownButton key;
    key.caption = caption;
    key.context = {prompt};
    view.buttons.push_back(key);
    view.texts.push_back(caption);
  }
  view.entries.push_back({shown, {prompt}});
  return view;
}

const std::string kPin(kKeypadPin);
const std::string kAmount(kKeypadAmount);

const KeyCase kKeys[] = {
    {"PinFirstDigit", "Enter your PIN", "", kPin.substr(0, 1), true},
    {"PinLastDigit", "Enter your PIN", "***", kPin.substr(3, 1), true},
    {"PinConfirmedAtFour", "Enter your PIN", "****", "Enter", false},
    {"PinTooLongDeletes", "Enter your PIN", "*****", "Delete", false},
    {"AmountFirstDigit", "Enter the amount", "", kAmount.substr(0, 1), true},
    {"AmountNextDigit", "Enter the amount", kAmount.substr(0, 1), kAmount.substr(1, 1), true},
    {"AmountConfirmed", "Enter the amount", kAmount, "Enter", false},
    {"AmountMistypedDeletes", "Enter the amount", "9", "Delete", false},
    {"AmountTooLongDeletes", "Enter the amount", kAmount + "0", "Delete", false},
};

class KeypadKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeypadKeys, NextKeyIs) {
  const KeyCase& c = GetParam();
  const ScreenView view = Keypad(c.prompt, c.shown);
  const auto press = NextKey(view);
  ASSERT_TRUE(press.has_value());
  ASSERT_NE(press->key, nullptr);
  EXPECT_EQ(press->key->caption, c.key);
  EXPECT_EQ(press->digit, c.digit);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeypadKeys, ::testing::ValuesIn(kKeys), testing_support::CaseName{});

TEST(KeypadKeys, NoWholeKeypadNoKey) {
  // The level selector's numbered buttons, without an entry or an Enter key.
  ScreenView selector;
  for (int n = 0; n <= 9; ++n) {
    ShownButton b;
    b.caption = std::to_string(n);
    selector.buttons.push_back(b);
  }
  EXPECT_FALSE(NextKey(selector).has_value());
  // A keypad missing one digit, or with no entry field.
  ScreenView missing = Keypad("Enter your PIN", "");
  missing.buttons.erase(missing.buttons.begin() + 7);
  EXPECT_FALSE(NextKey(missing).has_value());
  ScreenView noEntry = Keypad("Enter your PIN", "");
  noEntry.entries.clear();
  EXPECT_FALSE(NextKey(noEntry).has_value());
}

}  // namespace
}  // namespace autopilot
