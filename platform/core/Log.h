// The game's diagnostic lines. Each line carries its level and the game time it was written at;
// lines go to stderr, to an optional file, and to any capture a test or the script runner holds.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace vesper {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  double gameTime;  ///< seconds of scaled game time when written
  std::string text;
};

class Log {
 public:
  static void Info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void Warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void Write(LogLevel level, std::string text);

  /// Also write every line to this file (appending). Returns false if it cannot be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  /// stderr output on or off (tests turn it off to keep their output readable).
  static void SetStderr(bool on);
  static bool StderrEnabled();
  /// Where the time stamp comes from; the running world installs itself.
  static void SetClock(std::function<double()> clock);

  /// The lines written since the last Clear, in order, kept so checks can look back: the most
  /// recent 32768 at least, never more than 65536.
  /// A copy, taken under the lock: the scene parser may be writing from its worker thread.
  static std::vector<LogLine> Lines();
  static void Clear();

  using SinkId = int;
  static SinkId AddSink(std::function<void(const LogLine&)> sink);
  static void RemoveSink(SinkId id);

  static const char* LevelName(LogLevel level);

  /// Engine events for `--trace` (scene loaded, object shown/hidden, settings written, time
  /// scale changed), one per line on stdout. Off unless enabled; cheap to call when off.
  static void EnableTrace(bool on);
  static bool TraceEnabled();
  static void Trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace vesper
