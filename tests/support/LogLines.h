// Reading the debug log back in tests by severity.
#pragma once

#include <string_view>

#include "platform/core/Log.h"

namespace testing_support {

// Whether some kept line of the log, written at `level`, contains `needle`.
inline bool LoggedAt(platform::LogLevel level, std::string_view needle) {
  for (const platform::LogLine& line : platform::DebugLog::Get().Lines()) {
    if (line.level == level && line.text.find(needle) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace testing_support
