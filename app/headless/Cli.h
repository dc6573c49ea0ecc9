// The `vesper` command line: argument parsing and dispatch to the headless runner, the window
// and the tools (prefs, navmesh, validate).
#pragma once

#include "app/headless/RunOptions.h"

namespace vesper::app {
/// The window front end, when the executable has one (main.cpp passes RunWindow).
using WindowEntry = int (*)(const RunOptions&);
/// Returns the process exit code: 0 success, 1 a playtest expectation failed, 2 bad input.
int RunCli(int argc, char** argv, WindowEntry window = nullptr);
}  // namespace vesper::app
