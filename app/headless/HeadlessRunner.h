// The headless run: the world stepped at a fixed frame time, optionally driven by a playtest
// script, until a frame budget, the script's end or a quit request. The window's run shares
// the start (script and first scene) and the script's report.
#pragma once

#include "app/headless/RunOptions.h"

namespace vesper {
class World;
class PlaytestScript;
class FixedStepContext;
}  // namespace vesper

namespace vesper::app {
/// Expects the start-up of RunCli done. Returns 0, 1 (a script expectation failed) or 2 (bad
/// script or scene).
int RunHeadless(const RunOptions& options);

/// Parses `options.script` (when given) into `script` and loads `scene` (when not empty) into
/// `world`. Returns 0, or 2 after printing what is wrong.
int StartRun(const RunOptions& options, const std::string& scene, PlaytestScript& script, World& world);
/// Applies --frames / --seconds as a frame budget of `ctx`'s fixed frame time.
void ApplyFrameBudget(const RunOptions& options, FixedStepContext& ctx);
/// Runs the script on `ctx`, logs how it ended and returns 0 or 1 (an expectation failed).
int RunScript(const PlaytestScript& script, FixedStepContext& ctx, bool failFast);
}  // namespace vesper::app
