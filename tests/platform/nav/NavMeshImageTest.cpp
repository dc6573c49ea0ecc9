// The designer's top-down picture: what is walkable, what blocks, and where agents are going.
#include <gtest/gtest.h>

#include <fstream>

#include "NavTestScene.h"
#include "platform/nav/NavMeshImage.h"
#include "platform/physics/BoxCollider.h"

using namespace vesper;
using namespace vesper::navtest;

namespace {

class NavMeshImageTest : public NavTest {};

uint8_t R(uint32_t px) { return uint8_t(px >> 24); }
uint8_t G(uint32_t px) { return uint8_t(px >> 16); }
uint8_t B(uint32_t px) { return uint8_t(px >> 8); }

TEST_F(NavMeshImageTest, ShowsAreasObstaclesAndAgentPaths) {
  World w;
  Floor(w, {0, 0, 0}, {10, 10});
  Floor(w, {10, 0, 0}, {10, 10}, /*area=*/2);
  Box(w, "pillar", {0, 1, 3}, {2, 2, 2}, /*walkable=*/false);
  NavAgent& agent = Agent(w, {-3, 0, -3});
  ASSERT_TRUE(agent.SetDestination({12, 0, -3}));

  const NavMeshImage img = NavMeshImage::Draw(w, 400);
  EXPECT_EQ(std::max(img.width, img.height), 400);
  ASSERT_EQ(img.rgba.size(), size_t(img.width) * size_t(img.height) * 4);
  auto at = [&](float x, float z) {
    int px, py;
    img.PixelOf(x, z, px, py);
    return img.PixelAt(px, py);
  };
  const uint32_t floor0 = at(-2, 2), floor2 = at(13, 3), pillar = at(0.3f, 3.3f), outside = at(0.3f, 6.8f),
                 path = at(5, -3);
  EXPECT_NE(floor0, floor2);  // areas get their own colours
  EXPECT_GT(B(floor0), R(floor0));
  EXPECT_EQ(pillar, outside);  // carved out: nothing drawn but the background
  EXPECT_LT(R(outside) + G(outside) + B(outside), 120);
  EXPECT_GT(R(path), 200);  // the agent's path, in yellow
  EXPECT_GT(G(path), 160);
  EXPECT_LT(B(path), 100);
  // +z is up the picture.
  int px, pyNorth, pySouth;
  img.PixelOf(0, 4, px, pyNorth);
  img.PixelOf(0, -4, px, pySouth);
  EXPECT_LT(pyNorth, pySouth);

  const std::string file = (cacheDir / "map.png").string();
  std::filesystem::create_directories(cacheDir);
  ASSERT_TRUE(img.WritePng(file));
  std::ifstream in(file, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  std::string error;
  EXPECT_FALSE(img.WritePng((cacheDir / "no/such/dir/map.png").string(), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST_F(NavMeshImageTest, CollidersGiveTheBakeItsShapes) {
  World w;
  // A floor collider offset from its object, a solid block, and a trigger that is no geometry.
  SceneObject& floor = w.CreateObject("floor");
  floor.transform().SetPosition({100, 0, 0});
  auto& fc = floor.AddComponent<BoxCollider>();
  fc.center = {-100, -0.1f, 0};
  fc.size = {12, 0.2f, 12};
  floor.AddComponent<NavigationStatic>();
  SceneObject& block = w.CreateObject("block");
  block.AddComponent<BoxCollider>().size = {2, 2, 2};
  block.transform().SetPosition({3, 1, 0});
  block.AddComponent<NavigationStatic>().walkable = false;
  SceneObject& zone = w.CreateObject("zone");
  zone.transform().SetPosition({-3, 0, 0});
  zone.AddComponent<BoxCollider>().isTrigger = true;
  zone.AddComponent<NavigationStatic>().walkable = false;

  NavHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({-4, 0, 4}, 0.5f, NavMesh::AllAreas, hit));
  EXPECT_FALSE(NavMesh::SamplePosition({100, 0, 0}, 1, NavMesh::AllAreas, hit)) << "the object, not its collider";
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 0}, 1, NavMesh::AllAreas, hit)) << "the solid block is carved";
  // The trigger-only object falls back to its transform's unit box: a small obstacle.
  EXPECT_FALSE(NavMesh::SamplePosition({-3, 0, 0}, 0.3f, NavMesh::AllAreas, hit));
  EXPECT_TRUE(NavMesh::SamplePosition({-3, 0, 2}, 0.3f, NavMesh::AllAreas, hit));
}

}  // namespace
