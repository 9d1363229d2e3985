#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

DebugLog& DebugLog::Get() {
  static DebugLog log;
  return log;
}

void DebugLog::Write(std::string text) {
  LogLine line{clock_ ? clock_() : 0.0, std::move(text)};
  if (sink_) sink_(line);
  if (capacity_ != 0 && lines_.size() >= capacity_) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(capacity_ / 2));
  }
  lines_.push_back(std::move(line));
}

bool DebugLog::Contains(std::string_view needle) const { return Count(needle) > 0; }

int DebugLog::Count(std::string_view needle) const {
  int n = 0;
  for (const LogLine& line : lines_) {
    if (line.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

std::string DebugLog::Format(const LogLine& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.3f] ", line.gameTime);
  return stamp + line.text;
}

void Log(std::string text) { DebugLog::Get().Write(std::move(text)); }

}  // namespace platform
