// A particle switch, reached the way scenes reach it: a bound call carrying a bool.
#include "effects/ParticalsHandler.h"
#include "platform/core/CallbackList.h"
#include "platform/render/ParticleSystem.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;

namespace {

using ParticalsHandlerTest = EffectsTest;

TEST_F(ParticalsHandlerTest, BoundCallsShowAndHideTheParticles) {
  SceneObject& smoke = world.CreateObject("Smoke");
  auto& emitter = smoke.AddComponent<ParticleSystem>();
  smoke.SetActive(false);
  SceneObject& sw = world.CreateObject("SmokeSwitch");
  sw.AddComponent<ParticalsHandler>().Particles = smoke.ref();

  CallbackList on, off;
  on.AddPersistentCall({sw.ref(), "ParticalsHandler", "ParticleState", Value(true)});
  off.AddPersistentCall({sw.ref(), "ParticalsHandler", "ParticleState", Value(false)});

  on.Invoke();
  EXPECT_TRUE(smoke.activeSelf());
  Frames(30);
  EXPECT_GT(emitter.particleCount(), 0);  // shown means playing, not just visible
  off.Invoke();
  EXPECT_FALSE(smoke.activeSelf());
  off.Invoke();  // hiding twice is harmless
  EXPECT_FALSE(smoke.activeSelf());
  on.Invoke();
  EXPECT_TRUE(smoke.activeSelf());
  EXPECT_EQ(LogCount("ParticalsHandler"), 0);
}

TEST_F(ParticalsHandlerTest, AnUnsetTargetIsReportedNotFollowed) {
  SceneObject& sw = world.CreateObject("SmokeSwitch");
  auto& handler = sw.AddComponent<ParticalsHandler>();
  handler.ParticleState(true);
  EXPECT_EQ(LogCount("ParticalsHandler \"SmokeSwitch\": \"Particles\" is not set"), 1);
  EXPECT_TRUE(sw.activeSelf());  // never the switch itself
}

}  // namespace
