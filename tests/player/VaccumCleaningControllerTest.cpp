// Decal fades: from the budget of 255 the fade runs eleven steps 0.1 s apart, taking 0.1 of
// alpha from the decal's own material each step, and the eleventh hides the decal.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/VaccumCleaningController.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class VaccumCleaningControllerTest : public PlayerTestBase {};

TEST_F(VaccumCleaningControllerTest, ElevenStepsThenHidden) {
  auto& decal = Decal("Decal");
  auto& other = Decal("Other");
  decal.DestroyDecals();
  Frames(1);
  EXPECT_EQ(decal.maxcleaningval, 230);
  Seconds(0.95);
  EXPECT_TRUE(decal.object().activeSelf());
  EXPECT_EQ(decal.maxcleaningval, 5);
  Seconds(0.1);
  EXPECT_FALSE(decal.object().activeSelf());
  EXPECT_EQ(decal.maxcleaningval, -20);
  const Color c = decal.GetComponent<MeshRenderer>()->drawnMaterial()->color;
  EXPECT_NEAR(c.a, 1 - 1.1f, 1e-4);
  EXPECT_NEAR(c.r, 0.35f, 1e-6);
  // Its own copy faded; a decal sharing the material is untouched.
  EXPECT_FLOAT_EQ(other.GetComponent<MeshRenderer>()->drawnMaterial()->color.a, 1);
}

}  // namespace
