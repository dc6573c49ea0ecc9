// Turning toward a killer: every physics step the body controller is switched off and the camera
// slerps toward looking at its target by trasitionSpeed × the step.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/packages/FirstPersonController.h"
#include "player/CameraRotator.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class CameraRotatorTest : public PlayerTestBase {};

TEST_F(CameraRotatorTest, TurnsTowardTheTargetAndKeepsThePlayerStill) {
  world.BeginBuild();
  SceneObject& body = world.CreateObject("Player");
  auto& fps = body.AddComponent<FirstPersonController>();
  gm->Player = body.ref();
  SceneObject& eye = world.CreateObject("Camera");
  auto& turn = eye.AddComponent<CameraRotator>();
  turn.trasitionSpeed = 5;
  SceneObject& nun = world.CreateObject("NunFace");
  nun.transform().SetPosition({10, 0, 0});
  turn.currentview = nun.ref();
  world.EndBuild();
  Seconds(0.02);
  EXPECT_FALSE(fps.enabled());
  const float firstStep = Quat::Angle(eye.transform().rotation(), Quat{});
  EXPECT_NEAR(firstStep, 90 * 0.1f, 1.5f);  // 5 × 0.02 of the way
  fps.SetEnabled(true);
  Seconds(3);
  EXPECT_FALSE(fps.enabled());
  EXPECT_LT(Distance(eye.transform().forward(), {1, 0, 0}), 1e-3f);
}

}  // namespace
