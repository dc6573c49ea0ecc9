// Mesh lifetime and the per-frame agent update.
#include "platform/nav/NavigationSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavigationStatic.h"

namespace vesper {

// Keeps one navigation mesh for a world and rebuilds it lazily. MarkDirty only sets a flag; the
// next Mesh() call collects and hashes the geometry, then keeps the present mesh, loads a cached
// one or bakes. Queries go through Mesh(), so the first one after a change pays for the rebuild.
// Agents are held by component id and stepped from OnLateFrame.
VESPER_ENGINE_SYSTEM(NavigationSystem, SystemOrder::Navigation);

NavigationSystem::NavigationSystem(World& world) : world_(world), mesh_(NavMeshData::FromBytes({})) {}
NavigationSystem::~NavigationSystem() = default;

NavGeometry NavigationSystem::CollectGeometry(NavMeshBuildSettings& settings) const {
  // Resetting first means the defaults apply when no active NavMeshSettings exists, whatever the
  // caller passed in.
  settings = NavMeshBuildSettings{};
  for (NavMeshSettings* s : world_.FindComponents<NavMeshSettings>()) {
    if (!s->isActiveAndEnabled()) continue;
    settings = s->settings();
    break;
  }
  NavGeometry g;
  for (NavigationStatic* ns : world_.FindComponents<NavigationStatic>())
    if (ns->isActiveAndEnabled() && !ns->object().IsDestroying()) ns->CollectGeometry(g);
  return g;
}

const NavMeshData& NavigationSystem::Mesh() {
  if (!dirty_) return *mesh_;
  // Cleared before the work starts, so a MarkDirty arriving during the rebuild stays set for the
  // next call.
  dirty_ = false;
  NavMeshBuildSettings settings;
  NavGeometry g = CollectGeometry(settings);
  const uint64_t hash = g.Hash(settings);
  // The generation test keeps a first hash of 0 from matching the initial hash_ and returning the
  // placeholder mesh.
  if (hash == hash_ && generation_ > 0) return *mesh_;  // the same geometry came back

  std::unique_ptr<NavMeshData> mesh;
  std::vector<uint8_t> bytes;
  if (!g.empty() && NavMeshCache::Read(hash, bytes)) {
    std::string error;
    mesh = NavMeshData::FromBytes(bytes, &error);
    if (mesh)
      ++cacheLoads_;
    else
      Log::Warning("%s: %s; baking again", NavMeshCache::PathFor(hash).c_str(), error.c_str());
  }
  if (!mesh) {
    std::string error;
    if (!BakeNavMesh(g, settings, bytes, &error)) {
      Log::Error("scene \"%s\": %s", world_.sceneName().c_str(), error.c_str());
      // Drops partial output, so FromBytes gets the same empty input as in the constructor.
      bytes.clear();
    }
    ++bakes_;
    mesh = NavMeshData::FromBytes(bytes, &error);
    if (!mesh) {
      Log::Error("scene \"%s\": %s", world_.sceneName().c_str(), error.c_str());
      mesh = NavMeshData::FromBytes({});
    } else if (!g.empty()) {
      NavMeshCache::Write(hash, bytes);
    }
  }
  // This frees the old mesh, so references from earlier Mesh() calls end here.
  mesh_ = std::move(mesh);
  // Stored even after a failed bake, so the same input is not baked again on every query.
  hash_ = hash;
  ++generation_;
  return *mesh_;
}

bool NavigationSystem::SamplePosition(const Vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit) {
  return Mesh().SamplePosition(p, maxDistance, areaMask, hit);
}

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, NavMeshPath& path) {
  return Mesh().CalculatePath(from, to, areaMask, kQueryExtents, path);
}

void NavigationSystem::AddAgent(const NavAgent& agent) {
  // A second sign-in is ignored; otherwise the agent would be stepped twice per frame.
  if (std::find(agents_.begin(), agents_.end(), agent.componentId()) == agents_.end())
    agents_.push_back(agent.componentId());
}

void NavigationSystem::RemoveAgent(const NavAgent& agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent.componentId()), agents_.end());
}

std::vector<NavAgent*> NavigationSystem::Agents() const {
  std::vector<NavAgent*> out;
  for (ComponentId id : agents_)
    if (auto* a = Ref<NavAgent>(id).Get()) out.push_back(a);
  return out;
}

void NavigationSystem::OnLateFrame() {
  const float dt = world_.time().deltaTime;
  // A copy: an agent's update may not change the list, but hooks it triggers could.
  const std::vector<ComponentId> ids = agents_;
  // Each id is looked up just before its step, because an earlier step may have removed or
  // disabled that agent.
  for (ComponentId id : ids)
    if (NavAgent* a = Ref<NavAgent>(id).Get(); a && a->isActiveAndEnabled()) a->Step(dt);
}

// --- NavMesh: queries on the current world ------------------------------------------------------

bool NavMesh::SamplePosition(const Vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit) {
  // Reset first, so the caller gets no stale hit when there is no current world.
  hit = NavHit{};
  World* w = World::Current();
  return w && w->System<NavigationSystem>().SamplePosition(p, maxDistance, areaMask, hit);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, NavMeshPath& path) {
  path.ClearCorners();
  World* w = World::Current();
  return w && w->System<NavigationSystem>().CalculatePath(from, to, areaMask, path);
}

}  // namespace vesper
