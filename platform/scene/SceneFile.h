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
  };
  struct Object {
    int parent = -1;
    std::string id;  ///< scoped id ("key1/handle"); empty when none was given
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool survivesSceneLoad = false;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<Component> components;
  };
  std::vector<Object> objects;
  std::vector<std::shared_ptr<const JsonDoc>> docs;  ///< keeps positions alive
  size_t RootCount() const;
};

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
std::vector<ObjectRef> BuildScene(const ScenePlan& plan, World& world, Transform* parent,
                                  std::vector<std::string>& errors);

/// Parses and checks a scene or prefab file without building it (for `vesper validate`).
bool ValidateSceneFile(const std::string& path, std::vector<std::string>& errors);

}  // namespace vesper
