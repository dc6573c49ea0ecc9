// Parsing the `vesper` run flags into RunOptions, and the usage text.
#pragma once

#include <string>

#include "app/headless/RunOptions.h"

namespace vesper::app {

/// Parses the flags of a run (argv[0] is the program). False with `error` naming the flag on an
/// unknown flag, a missing or bad value.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);

/// Reads `text` as a whole decimal number in [lo, hi]. False for null, empty, trailing characters
/// or a value out of range; `out` is left alone then. The tools' flags (--level, --size) use it.
bool ParseIntInRange(const char* text, int lo, int hi, int& out);

/// The tools' `--level N` (1 to 10) and `--mode M` (1 or 2), which pick one of the game's levels.
/// Null when `value` is good for `flag` (one of the two), else the message to show.
const char* ParseLevelOption(const std::string& flag, const char* value, int& level, int& mode);

/// An option's text argument (a file, a scene): false for the end of the command line or "".
bool TakeText(const char* value, std::string& out);

/// The whole --help text: flags, tools and playtest verbs (those registered so far).
std::string UsageText();

}  // namespace vesper::app
