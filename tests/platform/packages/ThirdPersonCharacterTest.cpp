// The third-person mover: walks along the velocity, turns toward it, drives "Forward", stands
// still for the zero vector, and leaves the walking to a navigation agent that moves the body.
#include <gtest/gtest.h>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/packages/ThirdPersonCharacter.h"

using namespace vesper;

namespace {

constexpr float kDt = 0.125f;

class ThirdPersonCharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    std::string error;
    auto ctrl = AnimatorController::FromJson("walker.controller.json", R"({
      "parameters": [{"name": "Forward", "type": "float"}],
      "layers": [{"states": [{"name": "Move"}]}]})",
                                             error);
    ASSERT_TRUE(ctrl) << error;
    AssetCache::Put("test/walker.controller.json", ctrl);
    body = &world.CreateObject("Nun");
    anim = &body->AddComponent<Animator>();
    anim->controller = Asset<AnimatorController>("test/walker.controller.json");
    mover = &body->AddComponent<ThirdPersonCharacter>();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += kDt) world.Step(kDt);
  }

  World world;
  SceneObject* body = nullptr;
  Animator* anim = nullptr;
  ThirdPersonCharacter* mover = nullptr;
};

TEST_F(ThirdPersonCharacterTest, WalksAlongTheVelocityTurningTowardIt) {
  // Facing +z, told to go +x at 2 m/s (with a stray vertical part that must not lift it).
  mover->Move({2, 5, 0});
  EXPECT_NEAR(anim->GetFloat("Forward"), 0, 1e-5);  // facing away from the way to go
  Run(1);
  EXPECT_NEAR(body->transform().position().x, 2, 1e-4);
  EXPECT_NEAR(body->transform().position().y, 0, 1e-5);
  Vec3 f = body->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-3);  // turned at 360°/s: a quarter turn takes a quarter second
  mover->Move({2, 0, 0});
  EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 1);
  mover->Move({0.5f, 0, 0});
  EXPECT_NEAR(anim->GetFloat("Forward"), 0.5f, 1e-4);

  mover->Move({0, 0, 0});
  EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0);
  Vec3 at = body->transform().position();
  Run(1);
  EXPECT_LT(Distance(body->transform().position(), at), 1e-6f);
  EXPECT_NEAR(body->transform().forward().x, 1, 1e-3);
}

TEST_F(ThirdPersonCharacterTest, AnAgentThatMovesTheBodyDoesTheWalking) {
  auto& agent = body->AddComponent<NavAgent>();
  mover->Move({0, 0, 3});
  Run(1);
  EXPECT_NEAR(body->transform().position().z, 0, 1e-5);  // no mesh here: the agent stays put
  agent.updatePosition = false;
  Run(1);
  EXPECT_NEAR(body->transform().position().z, 3, 1e-4);
}

}  // namespace
