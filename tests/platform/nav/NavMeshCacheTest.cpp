// The on-disk bake cache: a second load of the same level skips the bake; a damaged file is
// ignored, baked again and replaced.
#include <gtest/gtest.h>

#include <fstream>

#include "NavTestScene.h"
#include "platform/core/Log.h"

using namespace vesper;
using namespace vesper::navtest;

namespace {

class NavMeshCacheTest : public NavTest {
 protected:
  static void BuildLevel(World& w) {
    Floor(w, {0, 0, 0}, {12, 12});
    Box(w, "table", {2, 0.4f, 2}, {2, 0.8f, 1}, false);
  }
  static float PathLength(World& w) {
    NavMeshPath path;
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
  const auto size = std::filesystem::file_size(file);
  struct Damage {
    const char* what;
    void (*apply)(const std::string& path, uintmax_t size);
  };
  const Damage damages[] = {
      {"truncated", [](const std::string& p, uintmax_t n) { std::filesystem::resize_file(p, n / 2); }},
      {"one byte flipped",
       [](const std::string& p, uintmax_t n) {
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

}  // namespace
