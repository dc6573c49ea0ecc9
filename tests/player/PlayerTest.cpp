// The interaction ray: the crosshair eases 80 % of the way per frame toward Max on a hit and Min
// on a miss; an interactable within the 12-unit reach binds the interaction button to its
// Interact (12.5 away it is not offered); a wall on the mask, or an interactable in use, keeps
// the binding the button had; a miss hides the button.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "player/Player.h"
#include "player/door.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class PlayerTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    world.BeginBuild();
    SceneObject& body = world.CreateObject("Player");
    SceneObject& eye = world.CreateObject("Eye", &body.transform());
    eye.AddComponent<Camera>();
    SceneObject& cross = world.CreateObject("Crosshair");
    ray = &body.AddComponent<Player>();
    ray->Min = 1;
    ray->Max = 2;
    ray->InteractableMask = 1u << 0 | 1u << 10;
    ray->Pointer = cross.ref();
    world.EndBuild();
    Frames(1);
  }
  /// A 1 m box whose near face is `distance` in front of the eye, on `layer`.
  SceneObject& Target(const std::string& name, float distance, int layer = 10) {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition({0, 0, distance + 0.5f});
    o.AddComponent<BoxCollider>();
    world.System<PhysicsWorld>().SyncTransforms();
    return o;
  }
  float Scale() const { return ray->Pointer->transform().localScale().x; }
  void Face(float yawDegrees) { ray->camera->transform().SetLocalEulerAngles({0, yawDegrees, 0}); }

  Player* ray = nullptr;
};

TEST_F(PlayerTest, TheCrosshairCoversEightyThenNinetySixPercent) {
  Target("Wall", 5, 0);
  ray->Pointer->transform().SetLocalScale({1, 1, 1});
  Frames(1);
  EXPECT_NEAR(Scale(), 1.8f, 1e-5);
  Frames(1);
  EXPECT_NEAR(Scale(), 1.96f, 1e-5);
  Face(180);
  Frames(1);
  EXPECT_NEAR(Scale(), 1.96f - 0.96f * 0.8f, 1e-5);
}

TEST_F(PlayerTest, OnlyInteractablesWithinReachAreOffered) {
  for (float distance : {11.5f, 12.5f}) {
    SCOPED_TRACE(distance);
    SceneObject& o = Target("Door", distance);
    auto& d = o.AddComponent<door>();
    gm->Interactionbtn->object().SetActive(false);
    Frames(1);
    const bool offered = distance < 12;
    EXPECT_EQ(Shown(gm->Interactionbtn.Get()), offered);
    EXPECT_EQ(d.PickableObject == o.ref(), offered);
    if (offered) {
      gm->Interactionbtn->Press();
      EXPECT_TRUE(d.interacted);
    }
    world.Destroy(o);
    Frames(1);
  }
}

TEST_F(PlayerTest, AWallOrAnObjectInUseKeepsTheBindingAndEmptySpaceHidesTheButton) {
  auto& first = Target("First", 3).AddComponent<door>();
  Frames(1);
  ASSERT_TRUE(Shown(gm->Interactionbtn.Get()));
  first.object().transform().SetPosition({0, 0, -40});
  // A wall on the mask, then an interactable in use: the button stays bound to the first door.
  SceneObject& wall = Target("Wall", 4, 0);
  Frames(2);
  wall.transform().SetPosition({0, 0, -50});
  auto& busy = Target("Busy", 4).AddComponent<door>();
  busy.interacted = true;
  Frames(2);
  EXPECT_TRUE(Shown(gm->Interactionbtn.Get()));
  EXPECT_NEAR(Scale(), 2, 0.01f);
  gm->Interactionbtn->Press();
  EXPECT_TRUE(first.interacted);
  EXPECT_EQ(Count("Door Animator"), 1);
  busy.object().transform().SetPosition({0, 0, -60});
  world.System<PhysicsWorld>().SyncTransforms();
  Frames(1);
  EXPECT_FALSE(Shown(gm->Interactionbtn.Get()));
}

TEST_F(PlayerTest, HighlightKeepsOneSavedMaterial) {
  SceneObject& a = world.CreateObject("A");
  auto& ra = a.AddComponent<MeshRenderer>();
  auto own = std::make_shared<Material>();
  ra.SetSharedMaterial(own);
  ray->sharedMaterial = std::make_shared<Material>();
  ray->Highlighted(a.ref());
  EXPECT_EQ(ra.sharedMaterial(), ray->sharedMaterial.Get());
  ray->Highlighted(a.ref());  // the same object again changes nothing
  ray->ClearHighlightMaterial();
  EXPECT_EQ(ra.sharedMaterial(), own.get());
  EXPECT_EQ(ray->lashtHighlightedObject, nullptr);
}

}  // namespace
