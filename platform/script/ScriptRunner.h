// Running a parsed playtest script: each command carried out between frames of a world stepped
// at a fixed frame time, failures reported as "FILE:LINE: expected ..., found ...".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptVerbs.h"

namespace vesper {

/// A context that steps a world at a fixed frame time, optionally within a frame budget.
class FixedStepContext : public ScriptContext {
 public:
  FixedStepContext(World& world, float dt) : world_(world), dt_(dt) {}
  World& world() override { return world_; }
  void RunFrames(float seconds, const std::function<void(float elapsed)>& beforeFrame) override;
  void RunFrame() override;

  /// No more frames after this many in total (nullopt: no limit).
  void SetFrameBudget(std::optional<uint64_t> frames) { budget_ = frames; }
  /// True once the budget is spent or something asked the game to quit.
  bool stopped() const;
  uint64_t framesRun() const { return frames_; }
  float dt() const { return dt_; }

 private:
  World& world_;
  float dt_;
  std::optional<uint64_t> budget_;
  uint64_t frames_ = 0;
};

struct ScriptResult {
  int failures = 0;
  int commandsRun = 0;
  bool stoppedEarly = false;  ///< frame budget or quit ended the run before the last line
};

/// Carries out a parsed script. Failures print "FILE:LINE: expected ..., found ..." to
/// `report` (stderr by default); with `failFast` the run ends at the first one.
ScriptResult RunPlaytest(const PlaytestScript& script, FixedStepContext& ctx, bool failFast,
                         const std::function<void(const std::string&)>& report = {});

}  // namespace vesper
