// Playtest scripts: a line-based file of verbs ("load", "wait", "call", "expect ...") parsed up
// front (here) and then carried out against a running world between frames (ScriptRunner.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/script/ScriptVerbs.h"

namespace vesper {

struct ScriptCommand {
  int line = 0;
  const ScriptVerb* verb = nullptr;
  std::vector<std::string> args;  ///< quotes removed
  std::vector<bool> quoted;       ///< per argument: it was written in double quotes
};

class PlaytestScript {
 public:
  /// Splits a line into words; double quotes group words (\" and \\ inside them), a word
  /// starting with # outside quotes ends the line. False with `error` on an unterminated quote.
  static bool Tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                       std::string& error);

  /// Parses the whole text; on the first bad line returns false with "FILE:LINE: ..." in `error`.
  bool Parse(std::string_view text, std::string file, std::string* error = nullptr);
  bool Load(const std::string& path, std::string* error = nullptr);

  const std::string& file() const { return file_; }
  const std::vector<ScriptCommand>& commands() const { return commands_; }
  /// The scene of the first `load`, empty if the script loads none.
  std::string FirstScene() const;

 private:
  std::string file_;
  std::vector<ScriptCommand> commands_;
};

/// Registers the verbs every playtest can use (prefs, load, wait, frames, call, network, app,
/// expect ...). Idempotent; Boot calls it.
void RegisterBuiltinScriptVerbs();

}  // namespace vesper
