// Parsing the `vesper` run flags into RunOptions, and the usage text.
#pragma once

#include <string>

#include "app/headless/RunOptions.h"

namespace vesper::app {

/// Parses the flags of a run (argv[0] is the program). False with `error` naming the flag on an
/// unknown flag, a missing or bad value.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);

/// The whole --help text: flags, tools and playtest verbs (those registered so far).
std::string UsageText();

}  // namespace vesper::app
