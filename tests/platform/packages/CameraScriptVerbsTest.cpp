// `expect sees`: a camera films a target only when the target is inside its picture and no solid
// collider stands between them; a failure says which of the two went wrong.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/packages/CameraScriptVerbs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/ui/UiSystem.h"

using namespace vesper;

namespace {

struct SeesFixture : ::testing::Test {
  World world;
  FixedStepContext ctx{world, 1.f / 60};
  SceneObject* eye = nullptr;
  SceneObject* actor = nullptr;
  std::string expected, found;

  void SetUp() override {
    RegisterCameraScriptVerbs();
    world.System<UiSystem>().SetScreenSize({1280, 720});
    // A camera at the origin looking along +z (vertical view 50 degrees), an actor 5 m ahead.
    eye = &world.CreateObject("Eye");
    eye->transform().SetPosition({0, 1, 0});
    eye->AddComponent<Camera>().fieldOfView = 50;
    actor = &world.CreateObject("Actor");
    actor->transform().SetPosition({0, 1, 5});
  }
  SceneObject& Solid(const std::string& name, Vec3 at, Vec3 size, bool trigger = false) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  bool Sees(const std::string& camera = "Eye", const std::string& target = "Actor") {
    world.Step(1.f / 60);
    const ScriptVerb* v = ScriptVerbs::Find("expect sees");
    EXPECT_NE(v, nullptr);
    expected.clear();
    found.clear();
    return v && v->run(ctx, {camera, target}, expected, found);
  }
};

TEST_F(SeesFixture, TheTargetMustBeInsideThePicture) {
  EXPECT_TRUE(Sees());
  // Ahead but turned away: 40 degrees to the side is past the 16:9 picture's half-width (about 37).
  eye->transform().SetLocalEulerAngles({0, 40, 0});
  EXPECT_FALSE(Sees());
  EXPECT_NE(found.find("off the picture"), std::string::npos) << found;
  eye->transform().SetLocalEulerAngles({0, 180, 0});
  EXPECT_FALSE(Sees());
  EXPECT_NE(found.find("behind the camera"), std::string::npos) << found;
  // Looking down at it from above, as a cutscene camera does.
  eye->transform().SetPosition({0, 3, 0});
  eye->transform().SetLocalEulerAngles({31, 0, 0});
  EXPECT_TRUE(Sees());
}

TEST_F(SeesFixture, AWallBetweenBlocksTheViewButTriggersAndTheTargetsOwnCollidersDoNot) {
  Solid("Zone", {0, 1, 2.5f}, {4, 4, 1}, true);
  SceneObject& body = Solid("Body", {0, 0, 0}, {1, 2, 1});
  body.transform().SetParent(&actor->transform(), false);
  EXPECT_TRUE(Sees()) << found;

  Solid("Wall", {0, 1, 3}, {4, 4, 0.2f});
  EXPECT_FALSE(Sees());
  EXPECT_NE(found.find("\"Wall\" in the way"), std::string::npos) << found;
}

TEST_F(SeesFixture, NamesWhatIsMissing) {
  EXPECT_FALSE(Sees("Actor", "Eye"));
  EXPECT_EQ(found, "Actor has no Camera");
  eye->SetActive(false);
  EXPECT_FALSE(Sees());
  EXPECT_EQ(found, "Eye is off");
  EXPECT_FALSE(Sees("Eye", "Nobody"));
  EXPECT_EQ(expected, "Eye filming Nobody");
}

}  // namespace
