#include "autopilot/Fingerprint.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace autopilot {

namespace {

bool NamesAFingerprint(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("fingerprint") != std::string::npos;
}

// The panel's controls carry the roles the keys and the pad press them by; what makes them
// the panel's is the panel's text, whatever their role.
bool OnAFingerprintPanel(const ShownButton& button) {
  return std::any_of(button.context.begin(), button.context.end(), [](const std::string& t) { return NamesAFingerprint(t); });
}

}  // namespace

const ShownButton* FingerprintPanelButton(const ScreenView& screen) {
  const ShownButton* captioned = nullptr;
  for (const ShownButton& b : screen.buttons) {
    if (!OnAFingerprintPanel(b)) continue;
    if (b.caption.empty()) return &b;
    if (captioned == nullptr) captioned = &b;
  }
  return captioned;
}

}  // namespace autopilot
