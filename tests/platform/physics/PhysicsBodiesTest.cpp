// The sync before each step follows only what moved: a static collider whose parent a script
// turns is seen at its new pose by the next step, however deep it sits, and colliders that
// stay put are not looked at.
#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// Turns its object about Y once asked, from its per-frame hook, as a door script would.
class Swing : public Component {
 public:
  float degrees = 0;
  void OnFrame() override {
    if (degrees == 0) return;
    transform().Rotate({0, degrees, 0});
    degrees = 0;
  }
};

}  // namespace

TEST_F(PhysicsTest, ScriptTurningAStaticColliderParentIsSeenByTheNextStep) {
  Registry::Instance().Register<Swing>("TestSwing");
  // Frame > Hinge > Leaf: the leaf is a static wall across the doorway, a metre wide, hinged at
  // its left edge; a trigger on the leaf's far end swings onto a kinematic probe.
  SceneObject& frame = world.CreateObject("frame");
  frame.transform().SetPosition({0, 0, 5});
  SceneObject& hinge = world.CreateObject("hinge", &frame.transform());
  hinge.transform().SetLocalPosition({-0.5f, 1, 0});
  auto& swing = hinge.AddComponent<Swing>();
  SceneObject& leaf = Box("leaf", {0, 1, 5}, {1, 2, 0.1f}, &hinge.transform());
  Box("sensor", {0.4f, 1, 5}, {0.2f, 0.2f, 0.2f}, &hinge.transform(), true);
  SceneObject& probe = Ball("probe", {-0.5f, 1, 5.9f}, 0.1f);
  Body(probe, 1, false).isKinematic = true;
  auto& log = probe.AddComponent<ContactLog>();
  Steps(5);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.object, leaf.ref());
  EXPECT_NEAR(hit.distance, 4.95f, 1e-3f);
  EXPECT_TRUE(log.events.empty());

  // The leaf swings open to lie along +z from the hinge: the doorway is clear and the sensor
  // now sits on the probe.
  swing.degrees = -90;
  Steps(2);
  EXPECT_NEAR(leaf.transform().position().z, 5.5f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20)) << hit.object->name();
  ASSERT_TRUE(Physics::Raycast({-0.5f, 1, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.object, leaf.ref());
  EXPECT_EQ(log.Count("enter sensor"), 1);

  // And shut again.
  swing.degrees = 90;
  Steps(2);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.object, leaf.ref());
  EXPECT_EQ(log.Count("exit sensor"), 1);
}

TEST_F(PhysicsTest, ShapeAndTriggerChangesMadeByCodeAreTakenUpWhenAnnounced) {
  SceneObject& wall = Box("wall", {0, 0, 5}, {1, 1, 1});
  Steps(2);
  auto* box = wall.GetComponent<BoxCollider>();
  box->size = {1, 1, 3};  // front face now 1.5 in front of the centre
  box->ShapeChanged();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, kAllLayers, QueryTriggers::Ignore));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  box->isTrigger = true;
  box->ShapeChanged();
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, kAllLayers, QueryTriggers::Ignore));
}
