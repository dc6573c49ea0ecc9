// The headless run: the world stepped at a fixed frame time, optionally driven by a playtest
// script, until a frame budget, the script's end or a quit request.
#pragma once

#include "app/headless/RunOptions.h"

namespace vesper::app {
/// Expects the start-up of RunCli done. Returns 0, 1 (a script expectation failed) or 2 (bad
/// script or scene).
int RunHeadless(const RunOptions& options);
}  // namespace vesper::app
