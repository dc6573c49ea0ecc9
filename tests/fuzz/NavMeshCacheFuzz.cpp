// Any bytes as the tile of a navigation cache entry whose checksum matches (the damage a
// checksum cannot see): the entry is written, read back and loaded, and an accepted mesh is
// drawn and queried the way the game and `vesper navmesh` use it.
#include <stdlib.h>

#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  static const bool folder = [] {
    char tmpl[] = "/tmp/vesper-fuzz-navcache-XXXXXX";
    NavMeshCache::SetFolder(mkdtemp(tmpl) ? tmpl : "/tmp/vesper-fuzz-navcache");
    return true;
  }();
  (void)folder;
  constexpr uint64_t kHash = 0x5eed;
  std::vector<uint8_t> bytes(data, data + size);
  if (!NavMeshCache::Write(kHash, bytes)) return 0;
  std::vector<uint8_t> read;
  if (!NavMeshCache::Read(kHash, read) || read != bytes) __builtin_trap();  // our own entry, intact
  std::string error;
  std::unique_ptr<NavMeshData> mesh = NavMeshData::FromBytes(read, &error);
  fuzz::RequireMessage(mesh != nullptr, error, "navigation tile");
  if (!mesh) return 0;
  size_t corners = 0;
  for (const NavMeshData::Polygon& p : mesh->Polygons()) corners += p.vertices.size();
  (void)corners;
  NavHit hit;
  mesh->SamplePosition({0, 0, 0}, 100, NavMesh::AllAreas, hit);
  NavMeshPath path;
  mesh->CalculatePath({-5, 0, -5}, {5, 0, 5}, NavMesh::AllAreas, {2, 4, 2}, path);
  NavPathFollower follower;
  if (follower.Place(*mesh, {0, 0, 0}, {2, 4, 2}, NavMesh::AllAreas)) {
    NavMeshPathStatus status;
    follower.SetTarget(*mesh, {4, 0, 4}, {2, 4, 2}, NavMesh::AllAreas, status);
    std::vector<Vec3> ahead;
    bool end = false;
    follower.Corners(*mesh, NavMesh::AllAreas, 8, ahead, end);
    follower.MoveTo(*mesh, {1, 0, 1}, NavMesh::AllAreas);
  }
  return 0;
}
