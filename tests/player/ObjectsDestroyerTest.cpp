// The decal destroyer starts every listed decal whenever it is shown, skipping (and naming)
// empty entries.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/ObjectsDestroyer.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class ObjectsDestroyerTest : public PlayerTestBase {};

TEST_F(ObjectsDestroyerTest, TheDestroyerStartsEveryListedDecalWhenShown) {
  auto& a = Decal("A");
  auto& b = Decal("B");
  world.BeginBuild();
  SceneObject& o = world.CreateObject("CleanUp");
  o.SetActive(false);
  auto& destroyer = o.AddComponent<ObjectsDestroyer>();
  destroyer.destroyableObjects = {&a, nullptr, &b};
  world.EndBuild();
  Frames(2);
  EXPECT_EQ(a.maxcleaningval, 255);
  o.SetActive(true);
  Frames(1);
  EXPECT_LT(a.maxcleaningval, 255);
  EXPECT_LT(b.maxcleaningval, 255);
  EXPECT_EQ(Count("\"destroyableObjects[1]\" is not set"), 1);
}

}  // namespace
