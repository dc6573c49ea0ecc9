// `vesper validate`: everything a scene or prefab file must get right that the loader alone does
// not refuse. On top of compiling the file (syntax, types, fields, references, each misspelt name
// with the nearest real one), it checks the component declarations' marks: every required
// reference is set, every asset path names an asset that exists and loads, every numeric field
// with a range is inside it. Further rules (a level's activities, waypoint groups, keys for
// locks) register as scene rules and run on the same compiled file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/scene/SceneFile.h"

namespace vesper {

/// What a scene rule sees: the compiled file and a way to report a finding.
class SceneRuleContext {
 public:
  SceneRuleContext(const ScenePlan& plan, std::string file, bool prefab, std::vector<SceneIssue>& out)
      : plan_(plan), file_(std::move(file)), prefab_(prefab), out_(out) {}
  const ScenePlan& plan() const { return plan_; }
  /// The file being validated, as named on the command line.
  const std::string& file() const { return file_; }
  /// A prefab file is checked on its own: references an instance sets are not known here.
  bool isPrefab() const { return prefab_; }
  /// A finding at `offset` in `doc` (a file of the plan), on plan object `object` (-1: none).
  void Report(const JsonDoc* doc, uint32_t offset, int object, std::string message);

 private:
  const ScenePlan& plan_;
  std::string file_;
  bool prefab_;
  std::vector<SceneIssue>& out_;
};

using SceneRule = std::function<void(SceneRuleContext&)>;

/// Adds a rule every validation runs after the built-in checks. A rule registered again under
/// the same name replaces the first.
void RegisterSceneRule(std::string name, SceneRule rule);

/// Whether `path` names an asset of `kind` that exists and loads; false with the reason (the
/// loader's own "file:line:col: ..." for broken content). `typeKey` is the C++ asset type of an
/// `Asset<T>` field, or nullptr for a string field marked with its kind.
bool CheckAssetPath(AssetKind kind, const void* typeKey, const std::string& path, std::string& error);

/// Validates a scene or prefab file (`prefab`: exactly one root). Findings sorted by file and
/// position; empty when the file is clean.
std::vector<SceneIssue> ValidateScene(const std::string& path, bool prefab);

}  // namespace vesper
