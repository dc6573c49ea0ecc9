// The context the runner hands its verbs. Private to platform/script: the runner makes one per
// run, and the built-in verbs read it back (ArgQuoted, "expect log").
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptRunner.h"

namespace vesper {

// Per-run state the built-in verbs need beyond the ScriptContext interface: how the current
// line's arguments were written, and the log lines seen since the last `expect log`.
class RunnerContext : public ScriptContext {
 public:
  explicit RunnerContext(FixedStepContext& inner) : inner_(inner) {
    sink_ = Log::AddSink([this](const LogLine& line) {
      std::lock_guard lock(mutex_);  // the background scene parser logs from its own thread
      lines_.push_back(line.text);
    });
  }
  ~RunnerContext() override { Log::RemoveSink(sink_); }
  World& world() override { return inner_.world(); }
  void RunFrames(float seconds, const std::function<void(float elapsed)>& beforeFrame) override {
    inner_.RunFrames(seconds, beforeFrame);
  }
  void RunFrame() override { inner_.RunFrame(); }

  const ScriptCommand* command = nullptr;
  bool Quoted(size_t i) const { return command && i < command->quoted.size() && command->quoted[i]; }

  /// Log lines since `logMark`, and moves the mark to the end when `consume`.
  std::vector<std::string> LinesSinceMark(bool consume) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(lines_.begin() + long(logMark_), lines_.end());
    if (consume) logMark_ = lines_.size();
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  size_t logMark_ = 0;
  FixedStepContext& inner_;
  Log::SinkId sink_;
};

}  // namespace vesper
