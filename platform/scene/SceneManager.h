// Loading scenes by name from content/scenes/: synchronous loads that replace the scene at the
// end of the frame, asynchronous loads with progress and held-back activation, immediate loads
// for tools, and spawning prefabs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/scene/SceneFile.h"

namespace vesper {

class SceneManager : public EngineSystem {
 public:
  explicit SceneManager(World& world);
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;
  ~SceneManager() override;

  /// Folder scenes are looked up in (default: <content root>/scenes).
  static void SetSceneFolder(std::string folder);
  static std::string ScenePath(const std::string& name);
  static bool SceneExists(const std::string& name);
  /// The folder scenes are looked up in, and the names of the scenes in it, sorted.
  static std::string SceneFolder();
  static std::vector<std::string> SceneNames();
  /// On (the default, for headless runs and tests): an asynchronous load finishes its background
  /// parse by the end of the frame after it started, waiting for the worker if need be, so a
  /// script sees the same frames on any machine however busy. The window turns it off so that
  /// its frames never wait on a parse.
  static void SetDeterministicLoads(bool on);

  /// The scene replaces the current one at the end of this frame. A named synchronous load
  /// supersedes a waiting asynchronous one. An unknown or broken scene is logged and ignored.
  void LoadScene(const std::string& name);
  /// Parses in the background; progress in [0, 1] stops at 0.9 while allowSceneActivation is
  /// false; isDone once the scene is in place.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Replaces the scene now (tools, the playtest `load` verb, start-up). Creation and enable
  /// hooks have run when it returns. False with `error` naming the place on bad input.
  bool LoadNow(const std::string& name, std::string* error = nullptr);
  /// Adds the objects of a scene or prefab file to the current scene (no replacement).
  bool AddFromFile(const std::string& path, std::string* error = nullptr);
  /// Spawns a prefab (path under content/) under `parent`; nullptr with `error` on failure.
  SceneObject* InstantiatePrefab(const std::string& assetPath, Transform* parent = nullptr,
                                 std::string* error = nullptr);

  const std::string& currentScene() const;

  void OnEndOfFrame() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
};

}  // namespace vesper
