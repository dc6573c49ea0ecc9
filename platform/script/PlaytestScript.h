// Playtest scripts: a line-based file of verbs ("load", "wait", "call", "expect ...") parsed up
// front and then carried out against a running world between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
/// expect ...). Idempotent; parsing calls it.
void RegisterBuiltinScriptVerbs();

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
