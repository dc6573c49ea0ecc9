// The on-disk bake cache: a second load of the same level skips the bake; a damaged file is
// ignored, baked again and replaced.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>  // the tile layout, to damage one field the way a stray write would

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "NavTestScene.h"
#include "platform/core/Log.h"

using namespace vesper;
using namespace vesper::navtest;

namespace {

// Checks that a navigation mesh is baked once, stored under a name made from the level's hash, and
// loaded from there by the next world with the same level. Each test builds a level, asks for a
// path, and then reads the bake and load counters, which mean nothing before that first query. The
// later tests spoil the stored file between worlds and expect the same path length from a new
// bake. The cache file on disk is the state the worlds share, so the order of the worlds matters.
class NavMeshCacheTest : public NavTest {
 protected:
  static void BuildLevel(World& w) {
    Floor(w, {0, 0, 0}, {12, 12});
    // Stands on the floor: its centre is at 0.4, half its height.
    Box(w, "table", {2, 0.4f, 2}, {2, 0.8f, 1}, false);
  }
  static float PathLength(World& w) {
    NavMeshPath path;
    // The straight line between these points passes through the table's centre at (2, 2), so the
    // length depends on the obstacle and not only on the floor.
    EXPECT_TRUE(w.System<NavigationSystem>().CalculatePath({-4, 0, -4}, {4, 0, 4}, NavMesh::AllAreas, path));
    return path.Length();
  }
};

TEST_F(NavMeshCacheTest, SecondLoadComesFromTheCache) {
  float baked = 0;
  std::string file;
  {
    World w;
    BuildLevel(w);
    baked = PathLength(w);
    NavigationSystem& nav = w.System<NavigationSystem>();
    // Holds only if no cache file for this level exists when the test starts.
    EXPECT_EQ(nav.bakeCount(), 1);
    EXPECT_EQ(nav.cacheLoadCount(), 0);
    file = NavMeshCache::PathFor(nav.meshHash());
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  World w;
  BuildLevel(w);
  EXPECT_FLOAT_EQ(PathLength(w), baked);
  EXPECT_EQ(w.System<NavigationSystem>().bakeCount(), 0);
  EXPECT_EQ(w.System<NavigationSystem>().cacheLoadCount(), 1);

  // Moving one object changes the hash: a new bake, a new file.
  World moved;
  BuildLevel(moved);
  // Must come before the first query, since the mesh is made from the level as it stands then. The
  // height stays 0.4 so that the table remains on the floor.
  moved.FindObject("table")->transform().SetPosition({-2, 0.4f, 2});
  PathLength(moved);
  EXPECT_EQ(moved.System<NavigationSystem>().bakeCount(), 1);
  EXPECT_NE(NavMeshCache::PathFor(moved.System<NavigationSystem>().meshHash()), file);
}

TEST_F(NavMeshCacheTest, DamagedFilesAreRebakedAndReplaced) {
  std::string file;
  float baked = 0;
  {
    World w;
    BuildLevel(w);
    baked = PathLength(w);
    file = NavMeshCache::PathFor(w.System<NavigationSystem>().meshHash());
  }
  // The size of an intact file. It stays valid for every round, because each one ends with the
  // file written again.
  const auto size = std::filesystem::file_size(file);
  struct Damage {
    const char* what;
    void (*apply)(const std::string& path, uintmax_t size);
  };
  const Damage damages[] = {
      {"truncated", [](const std::string& p, uintmax_t n) { std::filesystem::resize_file(p, n / 2); }},
      {"one byte flipped",
       [](const std::string& p, uintmax_t n) {
         // Opening for both reading and writing keeps the existing contents; output alone would
         // truncate the file.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(std::streamoff(n - 10));
         f.put('\x5a');
       }},
      {"empty", [](const std::string& p, uintmax_t) { std::ofstream(p, std::ios::trunc); }},
      {"not ours", [](const std::string& p, uintmax_t) { std::ofstream(p, std::ios::trunc) << "hello navmesh"; }},
  };
  Log::SetStderr(false);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply(file, size);
    // Emptied each round so that a report found below belongs to this damage and not the previous
    // one.
    Log::Clear();
    World w;
    BuildLevel(w);
    EXPECT_FLOAT_EQ(PathLength(w), baked);
    EXPECT_EQ(w.System<NavigationSystem>().bakeCount(), 1);
    bool reported = false;
    for (const LogLine& l : Log::Lines()) reported |= l.text.find(file) != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(std::filesystem::file_size(file), size);  // rewritten whole
  }
  Log::SetStderr(true);
}

// Damage inside the tile that the file's checksum does not catch (the checksum was recomputed
// after the change): every index Detour would follow, and what its searches rely on finding, is
// checked on load, and a bad one means a report and a new bake, never a read outside the tile.
TEST_F(NavMeshCacheTest, TilesDamagedInsideAreRebaked) {
  std::string file;
  float baked = 0;
  {
    World w;
    BuildLevel(w);
    baked = PathLength(w);
    file = NavMeshCache::PathFor(w.System<NavigationSystem>().meshHash());
  }
  std::vector<uint8_t> original;
  {
    std::ifstream in(file, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  constexpr size_t kFileHeader = 32;
  ASSERT_GT(original.size(), kFileHeader + sizeof(dtMeshHeader));
  // Copied out instead of cast in place, as the byte buffer promises no alignment for the struct.
  dtMeshHeader h;
  std::memcpy(&h, &original[kFileHeader], sizeof h);
  ASSERT_GT(h.polyCount, 0);
  ASSERT_GT(h.bvNodeCount, 0);
  // Rounds up to a multiple of 4, as Detour pads its sections: 5 becomes 8, and 8 stays 8.
  auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
  // The offsets follow Detour's tile order: header, vertices, polygons, links, detail meshes,
  // detail vertices, detail triangles, tree nodes. A vertex is three floats, 12 bytes, and a
  // detail triangle is 4 bytes. A section left out here would shift every later edit onto the
  // wrong field.
  const size_t polys = kFileHeader + align(sizeof(dtMeshHeader)) + align(12 * size_t(h.vertCount));
  const size_t details =
      polys + align(sizeof(dtPoly) * size_t(h.polyCount)) + align(sizeof(dtLink) * size_t(h.maxLinkCount));
  const size_t tris =
      details + align(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) + align(12 * size_t(h.detailVertCount));
  const size_t nodes = tris + align(4 * size_t(h.detailTriCount));

  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  // Each entry breaks one rule. Neighbours are numbered from 1, so polyCount + 5 names no polygon.
  // A negative tree index is an escape offset, and this one jumps past the last node. Setting the
  // top two bits of the area byte gives a polygon type Detour does not define. The fourth byte of
  // a detail triangle holds its edge flags, so clearing them all leaves no triangle on the
  // outline.
  const Damage damages[] = {
      {"polygon vertex index", [&](auto& b) { put16(b, polys + offsetof(dtPoly, verts), 0xfff0); }},
      {"polygon neighbour", [&](auto& b) { put16(b, polys + offsetof(dtPoly, neis), uint16_t(h.polyCount + 5)); }},
      {"detail mesh vertices", [&](auto& b) { put32(b, details + offsetof(dtPolyDetail, vertBase), 1u << 30); }},
      {"detail triangle corner", [&](auto& b) { b[tris] = 250; }},
      {"tree node polygon", [&](auto& b) { put32(b, nodes + offsetof(dtBVNode, i), uint32_t(h.polyCount + 100)); }},
      {"tree node escape", [&](auto& b) { put32(b, nodes + offsetof(dtBVNode, i), uint32_t(-(h.bvNodeCount + 9))); }},
      {"polygon kind", [&](auto& b) { b[polys + offsetof(dtPoly, areaAndtype)] |= 0xc0; }},
      {"detail triangles off the polygon's edges",
       [&](auto& b) {
         for (size_t t = 0; t < size_t(h.detailTriCount); ++t) b[tris + 4 * t + 3] = 0;
       }},
      {"a vertex a long way off", [&](auto& b) { put32(b, polys - 12 * size_t(h.vertCount), 0x7149f2ca); }},
  };
  Log::SetStderr(false);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = original;
    d.apply(bytes);
    uint64_t sum = 1469598103934665603ull;  // the file's FNV-1a, made to match again
    // The sum covers everything after the 32-byte header and is stored in that header's last 8
    // bytes. Left stale, it would get the file rejected before the checks on the tile's contents
    // were reached.
    for (size_t i = kFileHeader; i < bytes.size(); ++i) sum = (sum ^ bytes[i]) * 1099511628211ull;
    std::memcpy(&bytes[24], &sum, 8);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the world below looks for the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Log::Clear();
    World w;
    BuildLevel(w);
    EXPECT_FLOAT_EQ(PathLength(w), baked);
    EXPECT_EQ(w.System<NavigationSystem>().bakeCount(), 1);
    // Together with the bake count this shows that the tile was refused, not loaded first and
    // baked over afterwards.
    EXPECT_EQ(w.System<NavigationSystem>().cacheLoadCount(), 0);
    bool reported = false;
    for (const LogLine& l : Log::Lines()) reported |= l.text.find(file) != std::string::npos;
    EXPECT_TRUE(reported);
  }
  Log::SetStderr(true);
}

}  // namespace
