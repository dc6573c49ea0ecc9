// The `vesper` command line: argument parsing and dispatch to the headless runner, the window
// and the tools (prefs, navmesh, validate).
#pragma once

namespace vesper::app {
int RunCli(int argc, char** argv);
}
