// The nun's navigation, one frame at a time, on the shipped GamePlay mesh: through Vesper's
// agent as her sight machine drives it (a new destination to the waypoint she walks to every
// frame, then the agent's step), next to the same Detour calls made by hand on the same baked
// tile (nearest polygon, path, corridor, validity, corners, move, corners again). The layer
// should cost at most 10% more than the raw calls.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/boot/Boot.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

using namespace vesper;

namespace {

constexpr float kDt = 1.0f / 60;
// Her agent as the prefab sets it up.
constexpr float kSpeed = 1.2f, kAcceleration = 8, kRadius = 0.35f, kHeight = 1.8f;
constexpr float kReach = 1;  // a waypoint counts as reached this close

struct Fixture {
  World world{1};
  std::string error;
  std::vector<Vec3> waypoints;  // group 13: the cellar loop of level 3 of the second mode
  std::vector<uint8_t> bytes;
  dtNavMesh* rawMesh = nullptr;
  dtNavMeshQuery* rawQuery = nullptr;

  Fixture() {
    const std::string content = std::string(VESPER_SOURCE_DIR) + "/content";
    vesper::Boot();
    AssetCache::SetContentRoot(content);
    SceneManager::SetSceneFolder(content + "/scenes");
    NavMeshCache::SetEnabled(false);
    Log::SetStderr(false);
    if (!ProjectSettings::Load(content + "/project.json", &error)) return;
    if (!world.System<SceneManager>().LoadNow("GamePlay", &error)) return;
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = world.FindObject("Waypoint13_" + std::to_string(i));
      if (!w) {
        error = "GamePlay has no Waypoint13_" + std::to_string(i);
        return;
      }
      waypoints.push_back(w->transform().position());
    }
    NavigationSystem& nav = world.System<NavigationSystem>();
    NavMeshBuildSettings settings;
    BakeNavMesh(nav.CollectGeometry(settings), settings, bytes);
    nav.Mesh();
    auto* data = static_cast<unsigned char*>(dtAlloc(int(bytes.size()), DT_ALLOC_PERM));
    std::memcpy(data, bytes.data(), bytes.size());
    rawMesh = dtAllocNavMesh();
    rawMesh->init(data, int(bytes.size()), DT_TILE_FREE_DATA);
    rawQuery = dtAllocNavMeshQuery();
    rawQuery->init(rawMesh, 2048);
  }
  ~Fixture() {
    dtFreeNavMeshQuery(rawQuery);
    dtFreeNavMesh(rawMesh);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void NunNav_Vesper(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  SceneObject& o = f.world.CreateObject("NunAgent");
  o.transform().SetPosition(f.waypoints[0]);
  NavAgent& a = o.AddComponent<NavAgent>();
  a.speed = kSpeed;
  a.acceleration = kAcceleration;
  a.radius = kRadius;
  a.height = kHeight;
  a.updateRotation = false;
  size_t k = 1, reached = 0;
  for (auto _ : state) {
    const Vec3& goal = f.waypoints[k];
    if (Distance(o.transform().position(), goal) <= kReach) {
      k = (k + 1) % f.waypoints.size();
      ++reached;
      continue;
    }
    a.SetDestination(goal);
    a.Step(kDt);
    benchmark::DoNotOptimize(a.desiredVelocity());
  }
  state.counters["waypoints"] = double(reached);
  f.world.Destroy(o);
  f.world.Step(kDt);
}
BENCHMARK(NunNav_Vesper);

void NunNav_RawDetour(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  dtQueryFilter filter;
  filter.setIncludeFlags(0xffff);
  const float side = std::max(1.0f, kRadius * 2.5f);
  const float ext[3] = {side, std::max(2.0f, kHeight), side};
  dtPathCorridor corridor;
  corridor.init(256);
  dtPolyRef start = 0;
  float pt[3];
  f.rawQuery->findNearestPoly(&f.waypoints[0].x, ext, &filter, &start, pt);
  corridor.reset(start, pt);
  float vel[3] = {0, 0, 0};
  size_t k = 1, reached = 0;
  float corners[8 * 3];
  unsigned char flags[8];
  dtPolyRef refs[8];
  for (auto _ : state) {
    const Vec3& goal = f.waypoints[k];
    const float* pos = corridor.getPos();
    if (Distance(Vec3{pos[0], pos[1], pos[2]}, goal) <= kReach) {
      k = (k + 1) % f.waypoints.size();
      ++reached;
      continue;
    }
    // Plan: the goal's polygon, the path to it, the corridor.
    dtPolyRef end = 0;
    float epos[3];
    f.rawQuery->findNearestPoly(&goal.x, ext, &filter, &end, epos);
    dtPolyRef polys[256];
    int n = 0;
    f.rawQuery->findPath(corridor.getFirstPoly(), end, corridor.getPos(), epos, &filter, polys, &n, 256);
    if (n && polys[n - 1] != end) f.rawQuery->closestPointOnPoly(polys[n - 1], epos, epos, nullptr);
    if (n) corridor.setCorridor(epos, polys, n);
    // Steer toward the first corner, braking into the end, then move over the surface.
    corridor.isValid(16, f.rawQuery, &filter);
    int nc = corridor.findCorners(corners, flags, refs, 8, f.rawQuery, &filter);
    float desired[3] = {0, 0, 0};
    if (nc) {
      float remaining = 0;
      const float* at = corridor.getPos();
      for (int i = 0; i < nc; ++i) {
        remaining += dtVdist(at, &corners[i * 3]);
        at = &corners[i * 3];
      }
      float dir[3] = {corners[0] - pos[0], 0, corners[2] - pos[2]};
      const float len = std::hypot(dir[0], dir[2]);
      if (len > 0 && remaining > 1e-3f) {
        float v = kSpeed;
        if (flags[nc - 1] & DT_STRAIGHTPATH_END) v = std::min(v, std::sqrt(2 * kAcceleration * remaining));
        desired[0] = dir[0] / len * v;
        desired[2] = dir[2] / len * v;
      }
    }
    float dv[3] = {desired[0] - vel[0], 0, desired[2] - vel[2]};
    const float dvl = std::hypot(dv[0], dv[2]), maxDv = kAcceleration * kDt;
    if (dvl > maxDv) dtVscale(dv, dv, maxDv / dvl);
    dtVadd(vel, vel, dv);
    float next[3];
    dtVmad(next, pos, vel, kDt);
    corridor.movePosition(next, f.rawQuery, &filter);
    nc = corridor.findCorners(corners, flags, refs, 8, f.rawQuery, &filter);
    benchmark::DoNotOptimize(corners);
    benchmark::DoNotOptimize(nc);
  }
  state.counters["waypoints"] = double(reached);
}
BENCHMARK(NunNav_RawDetour);

}  // namespace

BENCHMARK_MAIN();
