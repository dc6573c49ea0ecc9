// Scene and prefab files (the format is described in docs/scene-format.md): compiling a parsed
// file into a plan that has every reference, type and value checked, and building a plan into
// a world. Compiling touches no world, so a broken file can be rejected before the current
// scene is cleared, and the same check serves `vesper validate`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/scene/JsonDoc.h"

namespace vesper {

class World;
class Transform;
class ComponentType;
struct FieldInfo;

struct SceneLimits {
  size_t maxErrors = 20;       ///< errors reported per file; the rest are counted
  size_t maxObjects = 200000;  ///< objects per file, prefab instances expanded
  int maxPrefabDepth = 16;     ///< prefabs inside prefabs
};

/// A scene file after checking: objects in depth-first order (parents first), their
/// components and the field values to set, with references still pointing into the plan.
struct ScenePlan {
  struct Site {
    const JsonDoc* doc = nullptr;
    uint32_t offset = 0;
  };
  struct Field {
    const FieldInfo* info = nullptr;
    Value value;
    const JsonDoc* doc = nullptr;  ///< where the value was written, for build-time errors
    uint32_t offset = 0;
  };
  struct Component {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<Field> fields;
    const JsonDoc* doc = nullptr;  ///< where its "type" was written
    uint32_t offset = 0;
  };
  struct Object {
    int parent = -1;
    std::string id;  ///< scoped id ("key1/handle"); empty when none was given
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool survivesSceneLoad = false;
    bool isStatic = false;  ///< as written ("static"); children inherit it when built
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<Component> components;
    /// Where a finding about the object as a whole points: its entry, or the instance or
    /// override that last changed it (the scene's own text rather than the prefab's).
    Site written;
    Site positionWritten;  ///< where its position was last set; no doc when never
  };
  std::vector<Object> objects;
  std::vector<std::shared_ptr<const JsonDoc>> docs;  ///< keeps positions alive
  size_t RootCount() const;
  /// "Parent/Child" of the object at `index`, the way SceneObject::Path names it once built.
  std::string PathOf(size_t index) const;
};

/// One finding in a file: where, on which object, what.
struct SceneIssue {
  std::string file;
  int line = 0, col = 0;  ///< 1-based; 0 when the finding has no place in the text
  std::string object;     ///< the object's path ("House/Hall/Door1"); empty at file level
  std::string message;
  std::string suggestion;  ///< for a misspelt name, the nearest real one
  /// file:line:col: "object": message (did you mean "suggestion"?)
  std::string Format() const;
};

/// A file compiled for checking: every finding, and the plan of what compiled (the pieces with
/// errors left out), so later checks can look at the rest.
struct SceneCheck {
  std::shared_ptr<ScenePlan> plan;  ///< nullptr only when the file does not parse
  std::vector<SceneIssue> issues;
};

/// Parses and compiles a scene or prefab file (`prefab`: exactly one root), keeping going past
/// errors. Prefabs it uses are read from disk under the content root.
SceneCheck CheckSceneFile(const std::string& path, bool prefab);

/// The candidate closest to `name` by edit distance (case ignored), if it is close enough to be
/// a misspelling of it; empty otherwise.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);

/// Returns the parsed prefab file for a path under content/, or nullptr with `error` set.
using PrefabSource = std::function<std::shared_ptr<const JsonDoc>(const std::string& assetPath, std::string& error)>;

/// Reads prefabs from disk under the content root, without caching.
PrefabSource DiskPrefabSource();

/// Checks a parsed file and turns it into a plan. Every error found (up to the limit) is
/// appended as "path:line:col: message"; the plan is nullptr if there was any.
/// `singleRoot` asks for a prefab: exactly one root object.
std::shared_ptr<ScenePlan> CompileScene(std::shared_ptr<const JsonDoc> doc, const PrefabSource& prefabs,
                                        std::vector<std::string>& errors, bool singleRoot = false,
                                        const SceneLimits& limits = {});

/// Creates the plan's objects under `parent` (roots when null) inside one build, so creation
/// hooks run once everything is in place. Returns the top objects created, in order. Values
/// the components still refuse are appended to `errors` (the objects stay).
/// `built`, when given, receives the object made for each plan object, by plan index.
std::vector<ObjectRef> BuildScene(const ScenePlan& plan, World& world, Transform* parent,
                                  std::vector<std::string>& errors, std::vector<ObjectId>* built = nullptr);

/// Parses and checks a scene or prefab file without building it (for `vesper validate`).
bool ValidateSceneFile(const std::string& path, std::vector<std::string>& errors);

}  // namespace vesper
