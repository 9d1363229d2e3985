/*
 * Merges what several sources hold into one state of the game's named input. Button and key
 * changes go straight to Input, guarded by holder counts, while axis values and look drag are
 * stored and reach the game when BeforeFrame combines them.
 */
#include "platform/ui/InputFeed.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Time.h"

namespace platform {

void InputFeed::HoldButton(const std::string& button) {
  if (buttonHolders_[button]++ == 0) Input::PressButton(button);
}

void InputFeed::LetButton(const std::string& button) {
  auto it = buttonHolders_.find(button);
  // A let-go without a matching hold is ignored, so the count never drops below zero.
  if (it == buttonHolders_.end() || it->second == 0) return;
  if (--it->second == 0) Input::ReleaseButton(button);
}

void InputFeed::HoldKey(const std::string& key) {
  if (keyHolders_[key]++ == 0) Input::PressKey(key);
}

void InputFeed::LetKey(const std::string& key) {
  auto it = keyHolders_.find(key);
  if (it == keyHolders_.end() || it->second == 0) return;
  if (--it->second == 0) Input::ReleaseKey(key);
}

void InputFeed::SetAxis(const std::string& source, const std::string& axis, float value) {
  axisSources_[source][axis] = value;
}

void InputFeed::ClearSource(const std::string& source) { axisSources_.erase(source); }

float InputFeed::AxisValue(const std::string& axis) const {
  float best = 0;
  for (const auto& [source, axes] : axisSources_) {
    auto it = axes.find(axis);
    // Strength is compared without sign but returned with it: -1 beats 0.5. On a tie the source
    // whose name sorts first wins.
    if (it != axes.end() && std::fabs(it->second) > std::fabs(best)) best = it->second;
  }
  return best;
}

void InputFeed::WriteIfChanged(const char* axis, float value) {
  auto it = written_.find(axis);
  // An axis never written counts as 0, so idle devices write nothing.
  if (it == written_.end() ? value != 0.0f : it->second != value) {
    Input::SetAxis(axis, value);
    written_[axis] = value;
  }
}

void InputFeed::BeforeFrame() {
  WriteIfChanged(kHorizontalAxis, AxisValue(kHorizontalAxis));
  WriteIfChanged(kVerticalAxis, AxisValue(kVerticalAxis));
  // Drag is already a distance, so only the rate is scaled by time: drag 0.1 and rate 1 over 0.02
  // s give 0.1 + 0.75 * 0.02 = 0.115.
  const float look = lookDrag_ + AxisValue(kLookAxis) * kLookRate * Time::unscaledDeltaTime();
  lookDrag_ = 0;
  WriteIfChanged(kLookAxis, look);
}

void InputFeed::ReleaseAll() {
  for (auto& [button, holders] : buttonHolders_) {
    if (holders > 0) Input::ReleaseButton(button);
  }
  buttonHolders_.clear();
  for (auto& [key, holders] : keyHolders_) {
    if (holders > 0) Input::ReleaseKey(key);
  }
  keyHolders_.clear();
  // written_ is kept, so the next BeforeFrame still sees a non-zero axis as changed and writes its
  // 0.
  axisSources_.clear();
  lookDrag_ = 0;
}

}  // namespace platform
