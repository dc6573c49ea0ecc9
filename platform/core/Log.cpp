#include "platform/core/Log.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace vesper {

namespace {
struct LogState {
  std::mutex mutex;  // the asynchronous scene parser may log from its worker thread
  std::vector<LogLine> lines;
  std::map<int, std::function<void(const LogLine&)>> sinks;
  int nextSink = 1;
  FILE* file = nullptr;
  bool toStderr = true;
  std::function<double()> clock;
};
constexpr size_t kKeptLines = size_t(1) << 16;

LogState& State() {
  static LogState s;
  return s;
}

std::string Format(const char* fmt, va_list args) {
  // Fixed messages are common on per-frame paths: without a conversion the text is the format
  // itself, so the two formatting passes are skipped.
  if (!std::strchr(fmt, '%')) return std::string(fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string text) {
  LogState& s = State();
  std::vector<std::function<void(const LogLine&)>> sinks;
  LogLine line;
  {
    std::lock_guard lock(s.mutex);
    line = LogLine{level, s.clock ? s.clock() : 0.0, std::move(text)};
    // Per-frame diagnostics mostly go nowhere but the kept lines: the stamp is made only for
    // a stream that prints it, and the line is copied only for sinks that need it afterwards.
    if (s.toStderr || s.file) {
      char stamp[48];
      std::snprintf(stamp, sizeof stamp, "[%9.3f] %-7s ", line.gameTime, LevelName(level));
      if (s.toStderr) std::fprintf(stderr, "%s%s\n", stamp, line.text.c_str());
      if (s.file) {
        std::fprintf(s.file, "%s%s\n", stamp, line.text.c_str());
        std::fflush(s.file);
      }
    }
    // Diagnostics run on per-frame paths, so a long session must not keep every line: the
    // oldest half goes once the cap is reached, which leaves checks plenty to look back on.
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + long(kKeptLines / 2));
    for (auto& [id, fn] : s.sinks) sinks.push_back(fn);
    if (sinks.empty()) {
      s.lines.push_back(std::move(line));
      return;
    }
    s.lines.push_back(line);
  }
  for (auto& fn : sinks) fn(line);
}

#define VESPER_LOG_BODY(level)          \
  va_list args;                         \
  va_start(args, fmt);                  \
  std::string text = Format(fmt, args); \
  va_end(args);                         \
  Write(level, std::move(text));

void Log::Info(const char* fmt, ...) { VESPER_LOG_BODY(LogLevel::Info) }
void Log::Warning(const char* fmt, ...) { VESPER_LOG_BODY(LogLevel::Warning) }
void Log::Error(const char* fmt, ...) { VESPER_LOG_BODY(LogLevel::Error) }
#undef VESPER_LOG_BODY

bool Log::OpenFile(const std::string& path) {
  std::lock_guard lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = std::fopen(path.c_str(), "a");
  return State().file != nullptr;
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

namespace {
bool g_trace = false;
}
void Log::EnableTrace(bool on) { g_trace = on; }
bool Log::TraceEnabled() { return g_trace; }
void Log::Trace(const char* fmt, ...) {
  if (!g_trace) return;
  va_list args;
  va_start(args, fmt);
  std::string text = Format(fmt, args);
  va_end(args);
  double t = 0;
  {
    std::lock_guard lock(State().mutex);
    t = State().clock ? State().clock() : 0.0;
  }
  std::printf("trace %.3f %s\n", t, text.c_str());
  std::fflush(stdout);
}

void Log::SetStderr(bool on) { State().toStderr = on; }
bool Log::StderrEnabled() { return State().toStderr; }
void Log::SetClock(std::function<double()> clock) {
  std::lock_guard lock(State().mutex);
  State().clock = std::move(clock);
}
std::vector<LogLine> Log::Lines() {
  std::lock_guard lock(State().mutex);
  return State().lines;
}
void Log::Clear() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
}
Log::SinkId Log::AddSink(std::function<void(const LogLine&)> sink) {
  std::lock_guard lock(State().mutex);
  int id = State().nextSink++;
  State().sinks[id] = std::move(sink);
  return id;
}
void Log::RemoveSink(SinkId id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

}  // namespace vesper
