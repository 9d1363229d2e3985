// The game's debug log: one list of diagnostic lines, each stamped with the game time at
// which it was written. Tests read the lines back; the headless runner prints each line
// as it arrives in the form "[  12.350] text". Main thread only: it is not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LogLine {
  double gameTime = 0.0;
  std::string text;
};

class DebugLog {
 public:
  // The one log of the process.
  static DebugLog& Get();

  // Appends a line stamped with the clock's current reading and hands it to the sink.
  void Write(std::string text);
  const std::vector<LogLine>& Lines() const { return lines_; }
  // True when some line contains `needle`.
  bool Contains(std::string_view needle) const;
  // Number of lines that contain `needle`.
  int Count(std::string_view needle) const;
  void Clear() { lines_.clear(); }

  // The clock stamps every line; without one, lines are stamped 0.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // The sink sees every line as it is written (the headless runner prints them).
  void SetSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }
  // Keeps at most this many lines in memory (the oldest go first); 0 keeps all.
  void SetCapacity(size_t capacity) { capacity_ = capacity; }

  // "[  12.350] text"
  static std::string Format(const LogLine& line);

 private:
  std::vector<LogLine> lines_;
  std::function<double()> clock_;
  std::function<void(const LogLine&)> sink_;
  size_t capacity_ = 100000;
};

// Shorthand for DebugLog::Get().Write(text).
void Log(std::string text);

}  // namespace platform
