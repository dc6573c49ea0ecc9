// Carrying out a parsed script between frames, and the fixed-step frame source headless runs use.
#include "platform/script/ScriptRunner.h"

#include <cstdio>
#include <exception>

#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/script/RunnerContext.h"

namespace vesper {

// Carries out commands in order against a world advanced in steps of dt_. RunPlaytest wraps the
// FixedStepContext in a RunnerContext and passes that to each verb; requests for frames come back
// through it to RunFrame, where the world is stepped and frames are counted. The frame budget
// therefore spans the whole run, not a single command.
void FixedStepContext::RunFrames(float seconds, const std::function<void(float elapsed)>& beforeFrame) {
  // Whole frames: a wait that is not a multiple of dt runs the frame that crosses its end.
  double elapsed = 0;
  // The small slack stops rounding in the sum from adding an extra frame. A wait of 0.05 s at a dt
  // of 0.02 runs three frames.
  while (elapsed + 1e-6 < seconds && !stopped()) {
    if (beforeFrame) beforeFrame(float(elapsed));
    RunFrame();
    elapsed += dt_;
  }
}

void FixedStepContext::RunFrame() {
  if (budget_ && frames_ >= *budget_) return;
  world_.Step(dt_);
  ++frames_;
}

bool FixedStepContext::stopped() const { return (budget_ && frames_ >= *budget_) || Device::quitRequested(); }

ScriptResult RunPlaytest(const PlaytestScript& script, FixedStepContext& ctx, bool failFast,
                         const std::function<void(const std::string&)>& report) {
  ScriptResult result;
  RunnerContext rc(ctx);
  auto say = [&](const std::string& text) {
    if (report) {
      report(text);
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
    }
  };
  const auto& commands = script.commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const ScriptCommand& cmd = commands[i];
    if (ctx.stopped()) {
      result.stoppedEarly = true;
      break;
    }
    // Must be set before the verb runs, since verbs ask the context how this line's arguments were
    // quoted.
    rc.command = &cmd;
    std::string expected, found;
    bool ok = false;
    try {
      ok = cmd.verb->run(rc, cmd.args, expected, found);
    } catch (const std::exception& ex) {
      expected = cmd.verb->name + " to finish";
      found = std::string("an exception: ") + ex.what();
    }
    ++result.commandsRun;
    if (ok) continue;
    ++result.failures;
    say(script.file() + ":" + std::to_string(cmd.line) + ": expected " + expected + ", found " + found);
    if (failFast) {
      // Failing on the last command is not an early stop: of five commands, a failure at index 3
      // sets the flag and one at index 4 does not.
      result.stoppedEarly = i + 1 < commands.size();
      break;
    }
  }
  rc.command = nullptr;
  return result;
}

}  // namespace vesper
