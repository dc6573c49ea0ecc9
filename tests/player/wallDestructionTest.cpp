// Breakable walls count axe hits across every wall: the hit that takes the shared count past
// GameManager.maxdest removes the wall it lands on and starts the count again.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/wallDestruction.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using wallDestructionTest = PlayerTestBase;

TEST_F(wallDestructionTest, WallsShareOneHitCounter) {
  auto& a = world.CreateObject("WallA").AddComponent<wallDestruction>();
  auto& b = world.CreateObject("WallB").AddComponent<wallDestruction>();
  ASSERT_EQ(gm->maxdest, 3);
  a.OnCollisionEnter(HitBy("Axe"));
  b.OnCollisionEnter(HitBy("Axe"));
  a.OnCollisionEnter(HitBy("Untagged"));
  b.OnCollisionEnter(HitBy("Axe"));
  EXPECT_EQ(gm->dest, 3);
  EXPECT_TRUE(a.object().activeSelf());
  EXPECT_TRUE(b.object().activeSelf());
  // The fourth hit over both walls removes the one it lands on, and the count starts again.
  a.OnCollisionEnter(HitBy("Axe"));
  EXPECT_FALSE(a.object().activeSelf());
  EXPECT_TRUE(b.object().activeSelf());
  EXPECT_EQ(gm->dest, 0);
}

}  // namespace
