// `vesper validate`: everything a scene or prefab file must get right that the loader alone does
// not refuse. On top of compiling the file (syntax, types, fields, references, each misspelt name
// with the nearest real one), it checks the component declarations' marks: every required
// reference is set, every asset path names an asset that exists and loads, every numeric field
// with a range is inside it. Further rules (a level's activities, waypoint groups, keys for
// locks) register as scene rules and run on the same compiled file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"
#include "platform/scene/SceneFile.h"

namespace vesper {

class World;
class SceneObject;

/// What a scene rule sees: the compiled file and a way to report a finding.
class SceneRuleContext {
 public:
  SceneRuleContext(const ScenePlan& plan, std::string file, bool prefab, std::vector<SceneIssue>& out);
  ~SceneRuleContext();
  const ScenePlan& plan() const { return plan_; }
  /// The file being validated, as named on the command line.
  const std::string& file() const { return file_; }
  /// A prefab file is checked on its own: references an instance sets are not known here.
  bool isPrefab() const { return prefab_; }
  /// A finding at `offset` in `doc` (a file of the plan), on plan object `object` (-1: none).
  void Report(const JsonDoc* doc, uint32_t offset, int object, std::string message);
  /// A finding on plan object `object`, where its entry (or the override that last changed it)
  /// was written.
  void ReportObject(int object, std::string message);
  /// A finding on where plan object `object` stands: at its position, else at its entry.
  void ReportPosition(int object, std::string message);

  /// Plan objects whose components include one of type `typeName` or a type derived from it,
  /// in file order, with that component (the first such).
  std::vector<std::pair<int, const ScenePlan::Component*>> ObjectsWith(std::string_view typeName) const;
  /// The plan objects whose parent is `object`, in order (-1: the roots).
  std::vector<int> Children(int object) const;
  /// Whether plan object `object` lies under `ancestor` (itself included).
  bool IsUnder(int object, int ancestor) const;

  /// The file built into a world of its own, as a scene load builds it: objects and components
  /// made, fields set, the creation hooks of shown objects run, no frame stepped. Made on the
  /// first call and shared by the rules of this validation; nullptr for a prefab. Log lines the
  /// build writes are kept off stderr: validate prints findings, not the game's log.
  World* Built();
  /// The object built for plan object `index`; nullptr before Built() or when none was.
  SceneObject* BuiltObject(int index) const;
  /// The plan index of an object of Built(); -1 for one the file did not make.
  int PlanIndexOf(const SceneObject& object) const;

 private:
  const ScenePlan& plan_;
  std::string file_;
  bool prefab_;
  std::vector<SceneIssue>& out_;
  std::unique_ptr<World> world_;
  std::vector<ObjectId> built_;
  bool triedBuild_ = false;
};

/// The value written for field `name` of a plan component; nullptr when the file leaves it at
/// the type's default.
const Value* PlanField(const ScenePlan::Component& component, std::string_view name);
/// Field `name` of a plan component as the build sets it: the written value, else the type's
/// default (none for an unknown field or an abstract type).
Value PlanValue(const ScenePlan::Component& component, std::string_view name);
/// The plan index a reference value (object or component link) points at; -1 when unset.
int PlanRef(const Value& value);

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
