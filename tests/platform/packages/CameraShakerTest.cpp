// The camera-shake utility: a shake moves the object off rest and brings it back exactly, laid
// on top of whatever else moves it; the shared instance follows creation and destruction.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/packages/CameraShaker.h"

using namespace vesper;

namespace {

constexpr float kDt = 1.f / 60;

// Walks its object along x every frame, as a body controller would.
class Walker : public Component {
 public:
  void OnFrame() override {
    Vec3 p = transform().localPosition();
    transform().SetLocalPosition({p.x + 1.f / 60, p.y, p.z});
  }
};

class CameraShakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::Instance().Register<Walker>("Walker");
    cam = &world.CreateObject("Camera");
    cam->transform().SetLocalPosition({1, 2, 3});
    cam->transform().SetLocalEulerAngles({10, 20, 0});
    shaker = &cam->AddComponent<CameraShaker>();
  }
  /// Largest distance from `rest` seen over `seconds`.
  float MaxOffset(float seconds, Vec3 rest) {
    float most = 0;
    for (float t = 0; t < seconds; t += kDt) {
      world.Step(kDt);
      most = std::max(most, Distance(cam->transform().localPosition(), rest));
    }
    return most;
  }

  World world;
  SceneObject* cam = nullptr;
  CameraShaker* shaker = nullptr;
};

TEST_F(CameraShakerTest, AShakeReturnsToRest) {
  Quat restRot = cam->transform().localRotation();
  ASSERT_EQ(CameraShaker::Instance(), shaker);
  shaker->ShakeOnce(1, 1, 0.1f, 2);
  float most = MaxOffset(1, {1, 2, 3});
  EXPECT_GT(most, 0.01f);
  EXPECT_LT(most, 0.5f);  // magnitude 1 stays within the influence
  EXPECT_EQ(shaker->activeShakes(), 1);
  MaxOffset(1.2f, {1, 2, 3});
  EXPECT_EQ(shaker->activeShakes(), 0);
  EXPECT_LT(Distance(cam->transform().localPosition(), {1, 2, 3}), 1e-5f);
  EXPECT_LT(Quat::Angle(cam->transform().localRotation(), restRot), 1e-3f);
}

TEST_F(CameraShakerTest, TheShakeSitsOnTopOfOtherMovement) {
  cam->AddComponent<Walker>();
  shaker->ShakeOnce(2, 4, 0, 0.5f);
  for (int i = 0; i < 60; ++i) world.Step(kDt);
  // A second of walking, whatever the shake did in between.
  EXPECT_NEAR(cam->transform().localPosition().x, 2, 1e-4);
  EXPECT_NEAR(cam->transform().localPosition().y, 2, 1e-5);
}

TEST_F(CameraShakerTest, HidingEndsTheShakeAtRestAndTheInstanceFollowsLifetimes) {
  shaker->ShakeOnce(3, 2, 0, 5);
  MaxOffset(0.5f, {1, 2, 3});
  cam->SetActive(false);
  EXPECT_LT(Distance(cam->transform().localPosition(), {1, 2, 3}), 1e-5f);
  EXPECT_EQ(shaker->activeShakes(), 0);

  SceneObject& second = world.CreateObject("Second");
  auto& newer = second.AddComponent<CameraShaker>();
  EXPECT_EQ(CameraShaker::Instance(), &newer);
  world.Destroy(second);
  world.Step(kDt);
  EXPECT_EQ(CameraShaker::Instance(), nullptr);
}

}  // namespace
