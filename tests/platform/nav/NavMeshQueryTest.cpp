// Nearest-point and path queries, the bake's handling of obstacles, islands and stairs, and
// rebaking when the scene's geometry changes.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestScene.h"
#include "platform/nav/NavMeshData.h"

using namespace vesper;
using namespace vesper::navtest;

namespace {

using NavMeshQueryTest = NavTest;

TEST_F(NavMeshQueryTest, SamplePositionFindsTheNearestPointWithinTheRadius) {
  World w;
  Floor(w, {0, 0, 0}, {10, 10});
  Box(w, "pillar", {0, 1, 0}, {2, 2, 2}, /*walkable=*/false);
  struct Case {
    const char* what;
    Vec3 p;
    float radius;
    bool found;
    Vec3 expect;
  };
  const Case cases[] = {
      {"above the floor", {2, 1, 3}, 1.5f, true, {2, 0, 3}},
      {"just out of reach above", {2, 3, 3}, 2.5f, false, {}},
      {"beside the floor's edge", {6, 0, 0}, 2.0f, true, {4.5f, 0, 0}},
      {"beyond the edge and the radius", {8, 0, 0}, 2.0f, false, {}},
      // The pillar's footprint is carved out, and the agent radius with it.
      {"inside the pillar, small radius", {0, 0, 0}, 0.5f, false, {}},
      {"inside the pillar, large radius", {0, 0, 0.3f}, 2.0f, true, {0, 0, 1.5f}},
      {"negative radius", {2, 0, 3}, -1.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavHit hit;
    hit.hit = !c.found;  // must be overwritten either way
    EXPECT_EQ(NavMesh::SamplePosition(c.p, c.radius, NavMesh::AllAreas, hit), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
      // Edges are kept at least the agent radius from drops and walls, rounded out to cells.
      EXPECT_NEAR(hit.position.x, c.expect.x, 0.16f);
      EXPECT_NEAR(hit.position.y, c.expect.y, 0.05f);
      EXPECT_NEAR(hit.position.z, c.expect.z, 0.16f);
      EXPECT_NEAR(hit.distance, Distance(c.p, hit.position), 1e-4f);
      EXPECT_LE(hit.distance, c.radius);
      EXPECT_EQ(hit.mask, 1u);
    } else {
      EXPECT_TRUE(std::isinf(hit.position.x));
      EXPECT_TRUE(std::isinf(hit.distance));
    }
  }
}

TEST_F(NavMeshQueryTest, AreaMasksExcludeAreas) {
  World w;
  Floor(w, {-3, 0, 0}, {6, 4}, /*area=*/0);
  Floor(w, {3, 0, 0}, {6, 4}, /*area=*/5);
  NavHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({4, 0, 0}, 1, NavMesh::AllAreas, hit));
  EXPECT_EQ(hit.mask, 1u << 5);
  EXPECT_FALSE(NavMesh::SamplePosition({4, 0, 0}, 1, 1u << 0, hit));
  EXPECT_FALSE(NavMesh::SamplePosition({-4, 0, 0}, 1, 1u << 5, hit));
  EXPECT_FALSE(NavMesh::SamplePosition({-4, 0, 0}, 1, 1u << 4, hit));  // an area no polygon has
  EXPECT_FALSE(NavMesh::SamplePosition({-4, 0, 0}, 1, 0, hit));

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, 0}, {4, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_NEAR(path.Length(), 8, 0.1f);
  // Area 5 excluded: the target's side cannot be mapped at all.
  EXPECT_FALSE(NavMesh::CalculatePath({-4, 0, 0}, {4, 0, 0}, 1u << 0, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshQueryTest, CalculatePathReportsCompletePartialAndInvalid) {
  World w;
  Floor(w, {0, 0, 0}, {12, 14});
  Box(w, "wall", {0, 1, 0}, {0.4f, 2, 8}, false);
  Floor(w, {20, 0, 0}, {4, 4});
  // A block taller than the climb with no way up: its top is an island.
  Box(w, "crate", {-3, 0.5f, -3}, {2.5f, 1, 2.5f}, true);
  // Stairs of 0.2 m rises and 0.3 m treads up to a landing 1 m high.
  for (int i = 0; i < 5; ++i) {
    const float top = 0.2f * float(i + 1);
    Box(w, "step", {3 + 0.3f * float(i), top / 2, -3}, {0.3f, top, 2}, true);
  }
  Box(w, "landing", {5, 0.5f, -3}, {1.2f, 1, 2}, true);

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 2}, {3, 0, 2}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GE(path.corners.size(), 3u);  // round the wall's end at z = 4
  EXPECT_GT(path.Length(), 7.5f);      // 6 m straight through the wall
  EXPECT_NEAR(path.corners.front().x, -3, 0.05f);
  EXPECT_NEAR(path.corners.back().x, 3, 0.05f);

  ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 2}, {20, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().x, 6);

  ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 2}, {-3, 1, -3}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "the crate top must not be reachable";

  ASSERT_TRUE(NavMesh::CalculatePath({2, 0, -5.5f}, {5, 1, -3}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "the stairs must be climbable";
  EXPECT_NEAR(path.corners.back().y, 1, 0.12f);

  EXPECT_FALSE(NavMesh::CalculatePath({-3, 0, 2}, {0, 0, 40}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshQueryTest, RebakesWhenGeometryOrSceneChanges) {
  World w;
  Floor(w, {0, 0, 0}, {10, 10});
  SceneObject& wall = Box(w, "wall", {0, 1, 0}, {0.4f, 2, 10}, false);
  NavigationSystem& nav = w.System<NavigationSystem>();
  NavMeshPath path;
  ASSERT_TRUE(nav.CalculatePath({-3, 0, 0}, {3, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);  // the wall splits the room

  wall.SetActive(false);
  ASSERT_TRUE(nav.CalculatePath({-3, 0, 0}, {3, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_EQ(nav.bakeCount(), 2);

  wall.SetActive(true);  // the first layout again: from the cache
  ASSERT_TRUE(nav.CalculatePath({-3, 0, 0}, {3, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_EQ(nav.bakeCount(), 2);
  EXPECT_EQ(nav.cacheLoadCount(), 1);

  w.ClearScene();
  NavHit hit;
  EXPECT_FALSE(nav.SamplePosition({0, 0, 3}, 1, NavMesh::AllAreas, hit));
  EXPECT_TRUE(nav.Mesh().empty());
  Floor(w, {30, 0, 0}, {4, 4});
  EXPECT_TRUE(nav.SamplePosition({30, 0, 0}, 1, NavMesh::AllAreas, hit));
}

TEST_F(NavMeshQueryTest, BakeSettingsComeFromTheScene) {
  World w;
  Floor(w, {0, 0, 0}, {10, 10});
  NavHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({4.7f, 0, 0}, 0.3f, NavMesh::AllAreas, hit));
  EXPECT_NEAR(hit.position.x, 4.5f, 0.08f);  // default radius 0.4 from the edge, out to cells
  auto& settings = w.CreateObject("settings").AddComponent<NavMeshSettings>();
  settings.agentRadius = 1.0f;
  settings.OnEnable();  // fields changed after creation: tell the system, as a reload would
  ASSERT_TRUE(NavMesh::SamplePosition({4.7f, 0, 0}, 1.0f, NavMesh::AllAreas, hit));
  EXPECT_NEAR(hit.position.x, 3.9f, 0.08f);
}

TEST(NavMeshDataTest, RejectsBytesThatAreNotATile) {
  std::string error;
  EXPECT_NE(NavMeshData::FromBytes({}, &error), nullptr);  // empty: an empty mesh
  EXPECT_EQ(NavMeshData::FromBytes({1, 2, 3}, &error), nullptr);
  EXPECT_NE(error.find("navigation data"), std::string::npos);
  std::vector<uint8_t> junk(4096, 0xab);
  EXPECT_EQ(NavMeshData::FromBytes(junk, &error), nullptr);
}

}  // namespace
