// The navigation service of a world: bakes (or loads from the cache) the mesh of the current
// scene on first use after the scene changed, answers queries, and moves the agents after the
// per-frame hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace vesper {

class NavAgent;
class NavMeshData;

class NavigationSystem : public EngineSystem {
 public:
  explicit NavigationSystem(World& world);
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;
  ~NavigationSystem() override;

  void OnLateFrame() override;
  void OnSceneCleared() override { MarkDirty(); }

  /// The static geometry changed: bake again on next use.
  void MarkDirty() { dirty_ = true; }
  /// The current mesh, baked or loaded first if the scene changed. Never null (empty when the
  /// scene has no navigation geometry). Good until the next MarkDirty.
  const NavMeshData& Mesh();
  /// Bumped whenever Mesh() starts returning a different mesh; agents re-place themselves.
  uint64_t meshGeneration() const { return generation_; }

  bool SamplePosition(const Vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit);
  bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, NavMeshPath& path);

  /// What the next bake would use: the scene's geometry and its NavMeshSettings.
  NavGeometry CollectGeometry(NavMeshBuildSettings& settings) const;

  // Counters for tools and tests.
  int bakeCount() const { return bakes_; }
  int cacheLoadCount() const { return cacheLoads_; }
  uint64_t meshHash() const { return hash_; }

  // Agents sign in while enabled so the frame update need not search the scene.
  void AddAgent(const NavAgent& agent);
  void RemoveAgent(const NavAgent& agent);
  std::vector<NavAgent*> Agents() const;

  /// Half sizes of the box ends of a path are looked for in.
  static constexpr Vec3 kQueryExtents{1.5f, 2.5f, 1.5f};

 private:
  World& world_;
  std::unique_ptr<NavMeshData> mesh_;
  bool dirty_ = true;
  uint64_t generation_ = 0;
  uint64_t hash_ = 0;
  int bakes_ = 0;
  int cacheLoads_ = 0;
  std::vector<ComponentId> agents_;
};

}  // namespace vesper
