// Extension point of the playtest script runner: engine modules register verbs ("tap",
// "look", ...) and expectation kinds ("expect text ...") here, and resolve OBJECT arguments
// with the runner's shared syntax.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesper {

class World;
class SceneObject;

/// What a verb handler gets: the world between frames, and a way to run frames.
class ScriptContext {
 public:
  virtual ~ScriptContext() = default;
  virtual World& world() = 0;
  /// Runs frames for `seconds` of unscaled time; `beforeFrame(elapsed)` runs before each frame
  /// (to feed input). Returns when done.
  virtual void RunFrames(float seconds, const std::function<void(float elapsed)>& beforeFrame) = 0;
  /// Runs exactly one frame.
  virtual void RunFrame() = 0;
};

struct ScriptVerb {
  std::string name;   ///< "tap", or "expect text" for an expectation kind
  std::string usage;  ///< "tap OBJECT", shown in errors and --help
  int minArgs = 0;
  int maxArgs = 0;  ///< -1: any number
  /// Carries the verb out. On failure return false and set `expected` and `found` (a failed
  /// check or a command that could not be carried out: FILE:LINE: expected ..., found ...).
  std::function<bool(ScriptContext& ctx, const std::vector<std::string>& args, std::string& expected,
                     std::string& found)>
      run;
  /// Optional parse-time check of the arguments: a non-empty result is why the line is refused
  /// ("value \"x\" is not an integer"), so a typo stops the run before it starts.
  std::function<std::string(const std::vector<std::string>& args)> check = {};
};

class ScriptVerbs {
 public:
  static void Register(ScriptVerb verb);
  /// nullptr if unknown. Expectation kinds are looked up as "expect <kind>".
  static const ScriptVerb* Find(std::string_view name);
  static std::vector<const ScriptVerb*> All();
};

/// Resolves an OBJECT argument: a name, a path "A/B/C" from a root, "@Component",
/// "@Component#N", "@Component.field" or "@Component.field[i]". Depth-first scene order, shown
/// or hidden. nullptr with `error` set when nothing matches.
SceneObject* ResolveObjectQuery(World& world, std::string_view query, std::string* error = nullptr);

}  // namespace vesper
