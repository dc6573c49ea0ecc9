// The camera's life: the head-bob follows walking speed (none standing still, none when the
// saved "HeadBob" is 0 or the cutscene view is on) and the torch trails a turn a little.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PlayerFixture.h"
#include "cutscenes/TimelineManager.h"
#include "platform/packages/FirstPersonController.h"
#include "player/FlashlightSway.h"
#include "player/HeadBob.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// The tests walk a body that carries a camera and measure how far the camera strays from kRest, so
// the bob is judged by its visible result. SetUp links the parts: the body knows the eye as its
// camera, and the HeadBob on the eye knows the body as its controller. Peak both measures and
// advances the world clock, so its calls also serve as waiting time and their order matters.
class HeadBobTest : public PlayerTestBase {
 protected:
  const Vec3 kRest{0, 1.6f, 0};
  FirstPersonController* body = nullptr;
  SceneObject* eye = nullptr;
  HeadBob* bob = nullptr;

  void SetUp() override {
    PlayerTestBase::SetUp();
    world.BeginBuild();
    SceneObject& b = world.CreateObject("Walker");
    body = &b.AddComponent<FirstPersonController>();
    eye = &world.CreateObject("Eye", &b.transform());
    eye->transform().SetLocalPosition(kRest);
    body->cameraTransform = eye->ref();
    bob = &eye->AddComponent<HeadBob>();
    bob->controller = body;
    world.EndBuild();
  }
  /// The largest sideways and vertical offsets over `seconds`.
  Vec2 Peak(double seconds) {
    Vec2 peak;
    const double end = world.time().time + seconds;
    // The small margin absorbs rounding in the summed time, which could otherwise leave the clock
    // just below the end and add one more step.
    while (world.time().time < end - 1e-9) {
      world.Step(kDt);
      // The offset is taken in the body's local space, so the distance walked doesn't count as
      // bob.
      Vec3 off = eye->transform().localPosition() - kRest;
      peak.x = std::max(peak.x, std::fabs(off.x));
      peak.y = std::max(peak.y, std::fabs(off.y));
    }
    return peak;
  }
};

TEST_F(HeadBobTest, NoneStandingStillSomeWalkingAndBackToRestOnStopping) {
  Vec2 still = Peak(1);
  EXPECT_EQ(still.x, 0);
  EXPECT_EQ(still.y, 0);
  EXPECT_EQ(eye->transform().localPosition(), kRest);

  body->moveInput = {0, 1};
  Vec2 walking = Peak(2);
  EXPECT_GT(walking.y, 0.5f * bob->verticalAmplitude);
  EXPECT_GT(walking.x, 0.5f * bob->lateralAmplitude);
  EXPECT_LT(walking.y, 1.3f * bob->verticalAmplitude) << "walk speed is the reference speed";

  // At 0.3 of full input the peak must stay below 0.6 of the walking one, so the amplitude has to
  // shrink with speed and not just switch on and off.
  body->moveInput = {0, 0.3f};
  Vec2 slow = Peak(2);
  EXPECT_LT(slow.y, 0.6f * walking.y) << "a slow walk bobs less";
  EXPECT_GT(slow.y, 0);

  body->moveInput = {};
  // The result is dropped; the call only gives the bob two seconds to settle. The exact
  // comparisons after it need the offset to end at zero, not merely come close.
  Peak(2);
  EXPECT_EQ(eye->transform().localPosition(), kRest) << "settled exactly at rest";
  EXPECT_EQ(bob->offset(), Vec3{});
}

TEST_F(HeadBobTest, TheSavedSettingTurnsItOffAtOnce) {
  body->moveInput = {0, 1};
  // Half a second of walking gets the bob going before the setting changes, so the next check
  // shows a running bob being cut without a fade.
  Peak(0.5);
  SettingsStore::Instance().SetInt(HeadBob::kSettingKey, 0);
  Frames(1);
  EXPECT_EQ(eye->transform().localPosition().y, kRest.y) << "off from the next frame";
  Vec2 off = Peak(2);
  EXPECT_EQ(off.x, 0);
  EXPECT_EQ(off.y, 0);
  SettingsStore::Instance().SetString(HeadBob::kSettingKey, "garbage");
  EXPECT_GT(Peak(1).y, 0) << "a damaged setting keeps the default, on";
}

TEST_F(HeadBobTest, NoneWhileTheCutsceneViewIsOn) {
  world.BeginBuild();
  SceneObject& tmObj = world.CreateObject("TimelineManager");
  auto& tm = tmObj.AddComponent<TimelineManager>();
  SceneObject& cutCam = world.CreateObject("CutsceneCamera");
  tm.CutsceneCamera = &cutCam.AddComponent<Camera>();
  world.EndBuild();
  body->moveInput = {0, 1};
  Vec2 during = Peak(1);
  EXPECT_EQ(during.y, 0);
  // The move input is still set, so hiding the camera object alone has to bring the bob back.
  cutCam.SetActive(false);
  EXPECT_GT(Peak(1).y, 0) << "back in the gameplay view";
}

TEST_F(HeadBobTest, TeleportsDoNotKickIt) {
  Frames(2);
  // A jump of 40 units on two axes within a frame would look like enormous speed if it were taken
  // for walking; without move input the vertical offset must stay zero.
  body->transform().SetPosition({40, 0, 40});
  Vec2 after = Peak(0.5);
  EXPECT_EQ(after.y, 0);
}

TEST_F(HeadBobTest, TheTorchTrailsATurnAndCatchesUp) {
  world.BeginBuild();
  SceneObject& torch = world.CreateObject("Flashlight", &eye->transform());
  auto& sway = torch.AddComponent<FlashlightSway>();
  world.EndBuild();
  Frames(2);
  EXPECT_NEAR(sway.lag(), 0, 1e-3f) << "at rest it points where the view does";
  body->SetYaw(60);
  Frames(1);
  // A turn of 60 degrees in one frame must leave the torch visibly behind, yet by no more than
  // maxLag.
  EXPECT_GT(sway.lag(), 1);
  EXPECT_LE(sway.lag(), sway.maxLag + 1e-3f) << "never further behind than its limit";
  Seconds(1.5);
  EXPECT_LT(sway.lag(), 0.05f);
}

}  // namespace
