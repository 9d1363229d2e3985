/*
 * Collects diagnostic lines in one shared log. The free functions at the end pass their text to
 * Write, which stamps, escapes, counts, forwards and stores it; the text queries then scan what is
 * stored. The tally per severity is kept apart from the stored lines, so trimming does not lower
 * it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

DebugLog& DebugLog::Get() {
  static DebugLog log;
  return log;
}

// Backslashes pass through as they are and the result holds nothing left to escape, so Format can
// run it again on stored text without change.
std::string DebugLog::Escaped(std::string text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  auto plain = [](unsigned char c) { return c >= 0x20 && c != 0x7F; };
  bool clean = text.find(kByteOrderMark) == std::string::npos &&
               std::all_of(text.begin(), text.end(), [&](char c) { return plain(static_cast<unsigned char>(c)); });
  if (clean) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Tested first because the mark's bytes are all above 0x7F and would be copied as plain.
    if (text.compare(i, kByteOrderMark.size(), kByteOrderMark) == 0) {
      out += "\\uFEFF";
      i += kByteOrderMark.size() - 1;
    } else if (plain(c)) {
      out += static_cast<char>(c);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void DebugLog::Write(LogLevel level, std::string text) {
  LogLine line{clock_ ? clock_() : 0.0, Escaped(std::move(text)), level};
  ++written_[static_cast<size_t>(level)];
  // The sink runs before the line is stored: Lines() read from inside it lacks this line, though
  // the tally has it.
  if (sink_) sink_(line);
  if (capacity_ != 0 && lines_.size() >= capacity_) {
    // Dropping half at once keeps the shift of the vector rare: with 100000 lines kept at the
    // default capacity, the next write discards the oldest 50000.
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

std::vector<std::string> DebugLog::TextsAt(LogLevel level) const {
  std::vector<std::string> texts;
  for (const LogLine& line : lines_) {
    if (line.level == level) texts.push_back(line.text);
  }
  return texts;
}

// Clock, sink and capacity stay as set.
void DebugLog::Clear() {
  lines_.clear();
  for (int& n : written_) n = 0;
}

std::string_view DebugLog::Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Info:
      break;
  }
  return "";
}

std::string DebugLog::Format(const LogLine& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.3f] ", line.gameTime);
  std::string out = stamp;
  out += Prefix(line.level);
  out += Escaped(line.text);  // a line made without Write is shown the same way
  return out;
}

void Log(std::string text) { DebugLog::Get().Write(LogLevel::Info, std::move(text)); }
void Log(LogLevel level, std::string text) { DebugLog::Get().Write(level, std::move(text)); }
void LogWarning(std::string text) { DebugLog::Get().Write(LogLevel::Warning, std::move(text)); }
void LogError(std::string text) { DebugLog::Get().Write(LogLevel::Error, std::move(text)); }

}  // namespace platform
