// Navigation speed: nearest-point and path queries through Vesper's layer next to the same
// raw Detour calls on the same mesh (the layer should cost at most 10% more), the bake of a
// generated house (sixteen rooms with door gaps, furniture, and stairs up to a gallery) and the
// bake of the shipped GamePlay level.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/boot/Boot.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationStatic.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

using namespace vesper;

namespace {

void AddBox(World& w, Vec3 center, Vec3 size, bool walkable) {
  SceneObject& o = w.CreateObject(walkable ? "floor" : "wall");
  o.transform().SetPosition(center);
  o.transform().SetLocalScale(size);
  o.AddComponent<NavigationStatic>().walkable = walkable;
}

// A 40 x 40 m house of 4 x 4 rooms. Interior walls have 1.2 m door gaps, each room holds a
// table, and a flight of stairs climbs to a 3 m gallery along the north side.
void BuildHouse(World& w) {
  constexpr float kRoom = 10, kWall = 0.2f, kHeight = 3, kDoor = 1.2f;
  AddBox(w, {0, -0.1f, 0}, {40, 0.2f, 40}, true);
  for (int i = 0; i <= 4; ++i) {
    const float c = -20 + kRoom * float(i);
    for (int j = 0; j < 4; ++j) {
      const float lo = -20 + kRoom * float(j), mid = lo + kRoom / 2;
      const bool outer = i == 0 || i == 4;
      const float gap = outer ? 0 : kDoor;
      const float half = (kRoom - gap) / 2;
      // Walls running along z at x = c, and along x at z = c, each split by a door.
      AddBox(w, {c, kHeight / 2, lo + half / 2}, {kWall, kHeight, half}, false);
      AddBox(w, {c, kHeight / 2, mid + gap / 2 + half / 2}, {kWall, kHeight, half}, false);
      AddBox(w, {lo + half / 2, kHeight / 2, c}, {half, kHeight, kWall}, false);
      AddBox(w, {mid + gap / 2 + half / 2, kHeight / 2, c}, {half, kHeight, kWall}, false);
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      AddBox(w, {-17 + kRoom * float(i), 0.4f, -17 + kRoom * float(j)}, {1.6f, 0.8f, 0.9f}, false);
  // Stairs: 15 steps of 0.2 m rise and 0.3 m tread in the north-west room, then the gallery.
  for (int s = 0; s < 15; ++s) {
    const float top = 0.2f * float(s + 1);
    AddBox(w, {-18 + 0.3f * float(s), top / 2, 16}, {0.3f, top, 1.4f}, true);
  }
  AddBox(w, {-8, 2.9f, 18}, {20, 0.2f, 3.6f}, true);
}

struct Fixture {
  World world;
  NavigationSystem* nav = nullptr;
  std::vector<uint8_t> bytes;
  dtNavMesh* rawMesh = nullptr;
  dtNavMeshQuery* rawQuery = nullptr;
  std::vector<Vec3> points;

  Fixture() {
    vesper::Boot();
    NavMeshCache::SetEnabled(false);
    BuildHouse(world);
    nav = &world.System<NavigationSystem>();
    NavMeshBuildSettings settings;
    NavGeometry g = nav->CollectGeometry(settings);
    BakeNavMesh(g, settings, bytes);
    nav->Mesh();
    // The same tile, loaded straight into Detour for the side-by-side runs.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(bytes.size()), DT_ALLOC_PERM));
    std::memcpy(data, bytes.data(), bytes.size());
    rawMesh = dtAllocNavMesh();
    rawMesh->init(data, int(bytes.size()), DT_TILE_FREE_DATA);
    rawQuery = dtAllocNavMeshQuery();
    rawQuery->init(rawMesh, 2048);
    Random rng(7);
    for (int i = 0; i < 1024; ++i) points.push_back({rng.Range(-19.0f, 19.0f), 0.5f, rng.Range(-19.0f, 19.0f)});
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

void BM_SamplePosition_Vesper(benchmark::State& state) {
  Fixture& f = F();
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    NavHit hit;
    found += NavMesh::SamplePosition(f.points[i++ & 1023], 2.0f, NavMesh::AllAreas, hit);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SamplePosition_Vesper);

void BM_SamplePosition_RawDetour(benchmark::State& state) {
  Fixture& f = F();
  dtQueryFilter filter;
  filter.setIncludeFlags(0xffff);
  const float ext[3] = {2, 2, 2};
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    const Vec3& p = f.points[i++ & 1023];
    dtPolyRef ref = 0;
    float pt[3];
    f.rawQuery->findNearestPoly(&p.x, ext, &filter, &ref, pt);
    found += ref && dtVdist(&p.x, pt) <= 2.0f;
    benchmark::DoNotOptimize(pt);
  }
  state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SamplePosition_RawDetour);

void BM_CalculatePath_Vesper(benchmark::State& state) {
  Fixture& f = F();
  size_t i = 0;
  NavMeshPath path;
  for (auto _ : state) {
    NavMesh::CalculatePath(f.points[i & 1023], f.points[(i + 517) & 1023], NavMesh::AllAreas, path);
    ++i;
    benchmark::DoNotOptimize(path.corners.data());
  }
}
BENCHMARK(BM_CalculatePath_Vesper);

void BM_CalculatePath_RawDetour(benchmark::State& state) {
  Fixture& f = F();
  dtQueryFilter filter;
  filter.setIncludeFlags(0xffff);
  const Vec3 ext = NavigationSystem::kQueryExtents;
  size_t i = 0;
  std::vector<Vec3> corners;
  for (auto _ : state) {
    const Vec3& a = f.points[i & 1023];
    const Vec3& b = f.points[(i + 517) & 1023];
    ++i;
    dtPolyRef s = 0, e = 0;
    float sp[3], ep[3];
    f.rawQuery->findNearestPoly(&a.x, &ext.x, &filter, &s, sp);
    f.rawQuery->findNearestPoly(&b.x, &ext.x, &filter, &e, ep);
    dtPolyRef polys[256];
    int n = 0;
    f.rawQuery->findPath(s, e, sp, ep, &filter, polys, &n, 256);
    if (n && polys[n - 1] != e) f.rawQuery->closestPointOnPoly(polys[n - 1], ep, ep, nullptr);
    float straight[256 * 3];
    int ns = 0;
    f.rawQuery->findStraightPath(sp, ep, polys, n, straight, nullptr, nullptr, &ns, 256, 0);
    corners.clear();
    for (int k = 0; k < ns; ++k) corners.push_back({straight[k * 3], straight[k * 3 + 1], straight[k * 3 + 2]});
    benchmark::DoNotOptimize(corners.data());
  }
}
BENCHMARK(BM_CalculatePath_RawDetour);

// Bakes `g` once per iteration and reports what came out.
void TimeBakes(benchmark::State& state, const NavGeometry& g, const NavMeshBuildSettings& settings) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    BakeNavMesh(g, settings, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["triangles"] = double(g.triangleCount());
  state.counters["polygons"] = double(NavMeshData::FromBytes(out)->polygonCount());
}

void BM_BakeHouse(benchmark::State& state) {
  Fixture& f = F();
  NavMeshBuildSettings settings;
  const NavGeometry g = f.nav->CollectGeometry(settings);
  TimeBakes(state, g, settings);
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

// One frame of eight agents walking between rooms.
void BM_AgentFrame(benchmark::State& state) {
  Fixture& f = F();
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    SceneObject& o = f.world.CreateObject("agent");
    o.transform().SetPosition({-15 + 4.0f * float(i), 0, -15});
    agents.push_back(&o.AddComponent<NavAgent>());
  }
  size_t k = 0;
  for (auto _ : state) {
    for (NavAgent* a : agents)
      if (!a->hasPath() || a->remainingDistance() < 0.5f) a->SetDestination(f.points[k++ & 1023]);
    f.world.Step(1.0f / 60);
  }
  for (NavAgent* a : agents) f.world.Destroy(a->object());
  f.world.Step(1.0f / 60);
}
BENCHMARK(BM_AgentFrame);

// The level as shipped: its scene loaded from content/, then only the bake is timed. Registered
// last because its world becomes the current one while it runs.
void BM_BakeGamePlay(benchmark::State& state) {
  const std::string content = std::string(VESPER_SOURCE_DIR) + "/content";
  vesper::Boot();
  AssetCache::SetContentRoot(content);
  SceneManager::SetSceneFolder(content + "/scenes");
  NavMeshCache::SetEnabled(false);
  Log::SetStderr(false);
  std::string error;
  if (!ProjectSettings::Load(content + "/project.json", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  World world;
  if (!world.System<SceneManager>().LoadNow("GamePlay", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  NavMeshBuildSettings settings;
  const NavGeometry g = world.System<NavigationSystem>().CollectGeometry(settings);
  if (g.empty()) {
    state.SkipWithError("GamePlay has no walkable geometry");
    return;
  }
  TimeBakes(state, g, settings);
}
BENCHMARK(BM_BakeGamePlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
