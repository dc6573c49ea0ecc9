// Gliding the body: each physics step covers 10 × the step of the way to the target, and the
// glide switches itself off within 1 unit; a target never reached keeps pulling.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/PlayerLerp.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class PlayerLerpTest : public PlayerTestBase {};

TEST_F(PlayerLerpTest, GlidesAndStopsWithinOneUnit) {
  world.BeginBuild();
  SceneObject& body = world.CreateObject("Player");
  gm->Player = body.ref();
  auto& glide = body.AddComponent<PlayerLerp>();
  SceneObject& spot = world.CreateObject("Spot");
  spot.transform().SetPosition({10, 0, 0});
  glide.target = spot.ref();
  world.EndBuild();
  Seconds(0.02);
  EXPECT_NEAR(body.transform().position().x, 2, 1e-4);  // a fifth of the way
  Seconds(1);
  EXPECT_FALSE(glide.enabled());
  const float stopped = body.transform().position().x;
  EXPECT_GE(stopped, 9);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(body.transform().position().x, stopped);
}

}  // namespace
