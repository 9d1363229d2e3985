// The game's debug log: one list of diagnostic lines, each stamped with the game time at
// which it was written and marked with a severity. Tests read the lines back; the headless
// runner prints each line as it arrives:
//
//   [  12.350] Proceed to Level 7              an info line: the text as written
//   [  12.350] warning: <text>                 a recoverable oddity
//   [  12.350] error: <text>                   a fault: content contract, missing reference,
//                                              unknown name, failed load, aborted callback
//
// Every error line, and only an error line, contains "] error: ", so one pattern finds
// them all (CI fails a run on it). A line is always one line: what is written is kept with
// its control characters and byte-order marks shown escaped (a carriage return as \r, a
// line break as \n, others as \xNN, a byte-order mark as \uFEFF), so a name read from a
// file can neither hide in a message nor start a line of its own. Main thread only: it is
// not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  double gameTime = 0.0;
  std::string text;
  LogLevel level = LogLevel::Info;
};

class DebugLog {
 public:
  // The one log of the process.
  static DebugLog& Get();

  // Appends a line stamped with the clock's current reading and hands it to the sink; the
  // text is kept as Escaped gives it.
  void Write(LogLevel level, std::string text);
  void Write(std::string text) { Write(LogLevel::Info, std::move(text)); }
  const std::vector<LogLine>& Lines() const { return lines_; }
  // True when some line's text contains `needle`.
  bool Contains(std::string_view needle) const;
  // Number of lines whose text contains `needle`.
  int Count(std::string_view needle) const;
  // Number of lines of this severity written since the last Clear, including lines the
  // capacity has already dropped.
  int Count(LogLevel level) const { return written_[static_cast<size_t>(level)]; }
  // The texts of the kept lines of this severity, oldest first.
  std::vector<std::string> TextsAt(LogLevel level) const;
  void Clear();

  // The clock stamps every line; without one, lines are stamped 0.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // The sink sees every line as it is written (the headless runner prints them).
  void SetSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }
  // Keeps at most this many lines in memory (the oldest go first); 0 keeps all.
  void SetCapacity(size_t capacity) { capacity_ = capacity; }

  // "[  12.350] text", "[  12.350] warning: text", "[  12.350] error: text", the text as
  // Escaped gives it.
  static std::string Format(const LogLine& line);
  // "", "warning: ", "error: "
  static std::string_view Prefix(LogLevel level);
  // `text` with every control character and byte-order mark written out: "\r", "\n", "\t",
  // "\x1b", "\uFEFF"; everything else as it is.
  static std::string Escaped(std::string text);

 private:
  std::vector<LogLine> lines_;
  int written_[3] = {0, 0, 0};
  std::function<double()> clock_;
  std::function<void(const LogLine&)> sink_;
  size_t capacity_ = 100000;
};

// Shorthands for DebugLog::Get().Write. Log(text) is an info line: the game's own
// diagnostics ("Proceed to Level 3") are info lines.
void Log(std::string text);
void Log(LogLevel level, std::string text);
void LogWarning(std::string text);
void LogError(std::string text);

}  // namespace platform
