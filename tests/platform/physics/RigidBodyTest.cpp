// Bodies: falling and resting, impulses and force modes, frozen axes, moving by code, and
// picking an item up into a hand and dropping it.
#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace vesper;
using namespace vesper::test;

TEST_F(PhysicsTest, DroppedBoxLandsAndComesToRest) {
  Floor();
  SceneObject& box = Box("box", {0, 3, 0}, {1, 1, 1});
  RigidBody& rb = Body(box);
  Steps(20);
  EXPECT_LT(box.transform().position().y, 3.0f);  // the transform follows the body
  EXPECT_LT(rb.velocity().y, -1.0f);
  Steps(300);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(box.transform().position().x, 0.0f, 0.01f);
  EXPECT_NEAR(Quat::Angle(box.transform().rotation(), Quat::Identity()), 0.0f, 0.5f);
  EXPECT_TRUE(rb.IsSleeping());
  rb.WakeUp();
  EXPECT_FALSE(rb.IsSleeping());
}

// Turned bodies, far from the origin, with one collider or two: each must settle and sleep.
// A body whose collider seemed to move within it every step (rounding in the pose taken from
// the world) would keep being refreshed and never sleep.
TEST_F(PhysicsTest, TurnedAndDistantBodiesFallAsleep) {
  struct Case {
    const char* name;
    Vec3 pos;
    Vec3 euler;
    bool second;  // a second, off-centre collider on a child object
  };
  const Case cases[] = {
      {"yawed", {0, 2, 0}, {0, 30, 0}, false},
      {"tumbling", {4, 2, 0}, {20, 0, 35}, false},
      {"far", {900, 2, -700}, {0, 65, 0}, false},
      {"pair", {-4, 2, 0}, {0, 30, 0}, true},
  };
  Box("ground", {0, -0.5f, 0}, {2000, 1, 2000});
  std::vector<std::pair<SceneObject*, RigidBody*>> bodies;
  for (const Case& c : cases) {
    SceneObject& o = Box(c.name, c.pos, {1, 1, 1});
    o.transform().SetEulerAngles(c.euler);
    if (c.second) Box("lid", o.transform().TransformPoint({0, 0.6f, 0}), {1, 0.2f, 1}, &o.transform());
    bodies.emplace_back(&o, &Body(o));
  }
  Steps(300);
  for (auto [o, rb] : bodies) {
    EXPECT_TRUE(rb->IsSleeping()) << o->name();
    EXPECT_LT(o->transform().position().y, 1.0f) << o->name();
  }
}

// A lone collider moved off its body's centre by code takes the body's shape with it, and back.
TEST_F(PhysicsTest, LoneColliderMovedOffCentreMovesTheBodysShape) {
  Floor();
  SceneObject& box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
  Body(box);
  Steps(5);
  auto top = [&] {
    physics().SyncTransforms();
    RaycastHit hit;
    EXPECT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.object, box.ref());
    return hit.point.y;
  };
  EXPECT_NEAR(top(), 1.0f, 1e-3f);
  box.GetComponent<BoxCollider>()->center = {0, 1, 0};
  EXPECT_NEAR(top(), 2.0f, 1e-3f);
  Steps(100);  // the shape's bottom was a metre up: the body drops until the shape rests
  EXPECT_NEAR(box.transform().position().y, -0.5f, 0.01f);
  box.GetComponent<BoxCollider>()->center = {};
  EXPECT_NEAR(top(), 0.0f, 0.02f);
}

TEST_F(PhysicsTest, ImpulsesAndForceModesChangeVelocityByMass) {
  struct Case {
    float mass;
    ForceMode mode;
    Vec3 push;
    RigidbodyConstraints freeze;
    Vec3 expect;
  };
  const Case cases[] = {
      {1, ForceMode::Impulse, {0, 5, 0}, RigidbodyConstraints::None, {0, 5, 0}},
      {2, ForceMode::Impulse, {0, 5, 0}, RigidbodyConstraints::None, {0, 2.5f, 0}},
      {2, ForceMode::VelocityChange, {3, 0, 0}, RigidbodyConstraints::None, {3, 0, 0}},
      {1, ForceMode::Impulse, {4, 5, 0}, RigidbodyConstraints::FreezePositionY, {4, 0, 0}},
      {1, ForceMode::Impulse, {4, 5, 6}, RigidbodyConstraints::FreezeAll, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SceneObject& o = Ball("ball", {0, 10, 0}, 0.5f);
    RigidBody& rb = Body(o, c.mass, false);
    rb.constraints = c.freeze;  // set in the same frame as the push: must already hold
    rb.AddForce(c.push, c.mode);
    Vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, c.expect.x, 1e-4f) << "mass " << c.mass;
    EXPECT_NEAR(v.y, c.expect.y, 1e-4f) << "mass " << c.mass;
    EXPECT_NEAR(v.z, c.expect.z, 1e-4f) << "mass " << c.mass;
    Steps(5);  // no gravity: the velocity holds through steps
    EXPECT_NEAR(rb.velocity().y, c.expect.y, 1e-3f);
    world.Destroy(o);
    Steps(1);
  }
  // A kinematic body ignores pushes; a continuous force acts over one step.
  SceneObject& k = Ball("k", {5, 10, 0}, 0.5f);
  RigidBody& kb = Body(k, 1, false);
  kb.isKinematic = true;
  kb.AddImpulse({0, 5, 0});
  EXPECT_EQ(kb.velocity().y, 0.0f);
  SceneObject& f = Ball("f", {-5, 10, 0}, 0.5f);
  RigidBody& fb = Body(f, 2, false);
  Steps(1);
  fb.AddForce({0, 100, 0});
  Steps(1);
  EXPECT_NEAR(fb.velocity().y, 100.0f / 2 * 0.02f, 1e-4f);
  Steps(1);
  EXPECT_NEAR(fb.velocity().y, 1.0f, 1e-4f);  // the force was used up by the step
}

TEST_F(PhysicsTest, GravityOffAndFrozenAxesHoldTheBodyStill) {
  SceneObject& floating = Box("floating", {0, 5, 0}, {1, 1, 1});
  Body(floating, 1, false);
  SceneObject& pinned = Box("pinned", {3, 5, 0}, {1, 1, 1});
  Body(pinned).constraints = RigidbodyConstraints::FreezePositionY;
  Steps(50);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5);
  EXPECT_NEAR(pinned.transform().position().y, 5, 1e-5f);
}

TEST_F(PhysicsTest, BodyMovedByCodeCarriesOnFromThere) {
  Floor();
  SceneObject& box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
  RigidBody& rb = Body(box);
  Steps(10);
  box.transform().SetPosition({4, 3, 1});  // a teleport, as a respawn does
  Steps(1);
  EXPECT_NEAR(box.transform().position().x, 4, 1e-4f);
  EXPECT_LT(box.transform().position().y, 3.0f);
  EXPECT_GT(box.transform().position().y, 2.9f);
  Steps(200);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(box.transform().position().x, 4, 1e-3f);
  (void)rb;
}

TEST_F(PhysicsTest, PickedUpItemFollowsTheHandAndDropsKeepingItsWorldPose) {
  Floor();
  SceneObject& player = world.CreateObject("player");
  player.transform().SetPosition({0, 1, 0});
  SceneObject& hand = world.CreateObject("hand", &player.transform());
  hand.transform().SetLocalPosition({0.3f, 0.2f, 0.5f});
  hand.transform().SetLocalEulerAngles({0, 30, 0});
  SceneObject& item = Box("item", {2, 0.25f, 2}, {0.5f, 0.5f, 0.5f});
  RigidBody& rb = Body(item);
  Steps(20);

  // Pick: frozen, kinematic, no gravity, parented with a pose of its own.
  rb.constraints = RigidbodyConstraints::FreezeAll;
  rb.isKinematic = true;
  rb.useGravity = false;
  item.transform().SetParent(&hand.transform(), false);
  item.transform().SetLocalPosition({0, 0, 0.1f});
  item.transform().SetLocalRotation(Quat::Identity());
  Steps(5);
  Vec3 held = hand.transform().TransformPoint({0, 0, 0.1f});
  EXPECT_NEAR(Distance(item.transform().position(), held), 0, 1e-4f);

  // Walking carries it along; the simulation sees it where the hand is.
  player.transform().SetPosition({-3, 1, 4});
  Steps(3);
  held = hand.transform().TransformPoint({0, 0, 0.1f});
  EXPECT_NEAR(Distance(item.transform().position(), held), 0, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(held + Vec3{0, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.object, item.ref());

  // Drop: unparented in place, dynamic again, falls straight down.
  Quat heldRot = item.transform().rotation();
  item.transform().SetParent(nullptr, true);
  EXPECT_NEAR(Distance(item.transform().position(), held), 0, 1e-4f);
  rb.isKinematic = false;
  rb.useGravity = true;
  rb.constraints = RigidbodyConstraints::None;
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 0, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 0, 1e-4f);
  Steps(150);
  Vec3 p = item.transform().position();
  EXPECT_NEAR(p.x, held.x, 0.01f);
  EXPECT_NEAR(p.z, held.z, 0.01f);
  EXPECT_NEAR(p.y, 0.25f, 0.01f);
  EXPECT_NEAR(Quat::Angle(item.transform().rotation(), heldRot), 0, 1.0f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnes) {
  Floor();
  SceneObject& pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1});
  Body(pusher).isKinematic = true;
  SceneObject& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  Body(crate);
  Steps(5);
  for (int i = 0; i < 50; ++i) {
    pusher.transform().Translate({0.04f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 0, 1e-4f);  // kinematic: never moved by the sim
  EXPECT_GT(crate.transform().position().x, 0.9f);
}
