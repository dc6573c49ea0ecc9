// Trigger enter/stay/exit and collision enter: one event per transition, on both objects,
// including colliders hidden, disabled or destroyed while inside, and hooks that change the
// world while events are being delivered.
#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace vesper;
using namespace vesper::test;

namespace {
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    SceneObject& t = Box("zone", {0, 0, 0}, {2, 2, 2}, nullptr, true);
    zone = &t.AddComponent<ContactLog>();
    SceneObject& b = Ball("visitor", {5, 0, 0}, 0.25f);
    Body(b, 1, false);
    visitor = &b.AddComponent<ContactLog>();
  }
  SceneObject& V() { return visitor->object(); }
  ContactLog* zone = nullptr;
  ContactLog* visitor = nullptr;
};
}  // namespace

TEST_F(TriggerTest, EnterStayExitOncePerTransitionOnBothSides) {
  Steps(2);
  EXPECT_TRUE(zone->events.empty());
  V().transform().SetPosition({0.5f, 0, 0});
  Steps(3);
  V().transform().SetPosition({5, 0, 0});
  Steps(2);
  std::vector<std::string> want{"enter visitor", "stay visitor", "stay visitor", "exit visitor"};
  EXPECT_EQ(zone->events, want);
  EXPECT_EQ(visitor->events, (std::vector<std::string>{"enter zone", "stay zone", "stay zone", "exit zone"}));
  EXPECT_EQ(physics().triggerPairCount(), 0u);
}

TEST_F(TriggerTest, CrossingIntoTheNextVolumeHearsTheOldExitBeforeTheNewEnter) {
  // The old zone's exit hides the action button the new zone just offered, were it last.
  SceneObject& n = Box("next", {3, 0, 0}, {2, 2, 2}, nullptr, true);
  auto& next = n.AddComponent<ContactLog>();
  V().transform().SetPosition({0.5f, 0, 0});
  Steps(2);
  visitor->events.clear();
  V().transform().SetPosition({3, 0, 0});
  Steps(1);
  EXPECT_EQ(visitor->events, (std::vector<std::string>{"exit zone", "enter next"}));
  EXPECT_EQ(next.events, (std::vector<std::string>{"enter visitor"}));
}

TEST_F(TriggerTest, ExactShapesNotBoxesDecideOverlap) {
  // Near the zone's corner the ball's bounding box overlaps but the ball does not.
  V().transform().SetPosition({1.2f, 1.2f, 1.2f});
  Steps(2);
  EXPECT_TRUE(zone->events.empty());
  V().transform().SetPosition({1.1f, 0, 0});
  Steps(1);
  EXPECT_EQ(zone->Count("enter visitor"), 1);
}

TEST_F(TriggerTest, ColliderWithoutBodyDoesNotTrigger) {
  SceneObject& rock = Box("rock", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto& rockLog = rock.AddComponent<ContactLog>();
  Steps(3);
  EXPECT_TRUE(zone->events.empty());
  EXPECT_TRUE(rockLog.events.empty());
}

TEST_F(PhysicsTest, LeavingByHidingDisablingOrDestroyingReportsExitOnce) {
  struct Case {
    const char* what;
    std::function<void(World&, SceneObject& zone, SceneObject& visitor)> leave;
    bool visitorHearsExit;
    bool zoneHearsExit;
    int staysBefore = 1;  // a destroyed object is still there for the rest of its frame
  };
  const Case cases[] = {
      {"visitor hidden", [](World&, SceneObject&, SceneObject& v) { v.SetActive(false); }, false, true},
      {"visitor collider disabled",
       [](World&, SceneObject&, SceneObject& v) { v.GetComponent<Collider>()->SetEnabled(false); }, true, true},
      {"visitor body disabled",
       [](World&, SceneObject&, SceneObject& v) { v.GetComponent<RigidBody>()->SetEnabled(false); }, true, true},
      {"visitor destroyed", [](World& w, SceneObject&, SceneObject& v) { w.Destroy(v); }, false, true, 2},
      {"zone disabled", [](World&, SceneObject& z, SceneObject&) { z.GetComponent<Collider>()->SetEnabled(false); },
       true, true},
      {"zone destroyed", [](World& w, SceneObject& z, SceneObject&) { w.Destroy(z); }, true, false, 2},
  };
  float x = 0;
  for (const Case& c : cases) {
    x += 100;  // each case far from the others
    SceneObject& zone = Box("zone", {x, 0, 0}, {2, 2, 2}, nullptr, true);
    Ref<ContactLog> zoneLog(&zone.AddComponent<ContactLog>());
    SceneObject& visitor = Ball("visitor", {x, 0, 0}, 0.25f);
    Body(visitor, 1, false);
    Ref<ContactLog> visitorLog(&visitor.AddComponent<ContactLog>());
    Steps(2);
    ASSERT_EQ(zoneLog->Count("enter visitor"), 1) << c.what;
    std::vector<std::string> zoneSeen, visitorSeen;
    c.leave(world, zone, visitor);
    Steps(3);
    if (zoneLog) zoneSeen = zoneLog->events;
    if (visitorLog) visitorSeen = visitorLog->events;
    auto count = [](const std::vector<std::string>& l, const char* e) { return std::count(l.begin(), l.end(), e); };
    if (zoneLog) {
      EXPECT_EQ(count(zoneSeen, "exit visitor"), c.zoneHearsExit ? 1 : 0) << c.what;
      EXPECT_EQ(count(zoneSeen, "stay visitor"), c.staysBefore) << c.what;  // nothing once it has left
    }
    if (visitorLog) {
      EXPECT_EQ(count(visitorSeen, "exit zone"), c.visitorHearsExit ? 1 : 0) << c.what;
      EXPECT_EQ(count(visitorSeen, "stay zone"), c.staysBefore) << c.what;
    }
    EXPECT_EQ(physics().triggerPairCount(), 0u) << c.what;
  }
}

TEST_F(TriggerTest, ShownAgainInsideEntersAgain) {
  V().transform().SetPosition({0, 0, 0});
  Steps(2);
  V().SetActive(false);
  Steps(2);
  V().SetActive(true);
  Steps(2);
  EXPECT_EQ(zone->events, (std::vector<std::string>{"enter visitor", "stay visitor", "exit visitor", "enter visitor",
                                                    "stay visitor"}));
}

TEST_F(TriggerTest, HookHidingItselfOnEnterGetsItsExitInTheSameDispatch) {
  SceneObject& b2 = Ball("shy", {5, 0, 3}, 0.25f);
  Body(b2, 1, false);
  auto& shy = b2.AddComponent<ContactLog>();
  shy.hideSelfOnEnter = true;
  b2.transform().SetPosition({0, 0, 0.5f});
  V().transform().SetPosition({0, 0, -0.5f});
  Steps(1);
  EXPECT_EQ(zone->Count("enter shy"), 1);
  EXPECT_EQ(zone->Count("exit shy"), 1);
  EXPECT_EQ(zone->Count("enter visitor"), 1);
  Steps(2);
  EXPECT_EQ(zone->Count("exit shy"), 1);
  EXPECT_EQ(zone->Count("enter shy"), 1);
  EXPECT_EQ(zone->Count("stay visitor"), 2);
}

TEST_F(TriggerTest, NoExitForAnEnterThatWasNeverDelivered) {
  // The visitor reaches two zones in one step and hides itself on the first enter it hears:
  // the second zone's enter is then dropped, and so must its exit be, or a zone counting who is
  // inside would go below zero.
  SceneObject& z2 = Box("zone2", {0, 0, 1.5f}, {2, 2, 2}, nullptr, true);
  auto& zone2 = z2.AddComponent<ContactLog>();
  visitor->hideSelfOnEnter = true;
  V().transform().SetPosition({0, 0, 0.75f});
  Steps(2);
  for (ContactLog* z : {zone, &zone2})
    EXPECT_EQ(z->Count("enter visitor"), z->Count("exit visitor")) << z->object().name();
  EXPECT_EQ(zone->Count("enter visitor") + zone2.Count("enter visitor"), 1);
  EXPECT_EQ(physics().triggerPairCount(), 0u);
}

TEST_F(PhysicsTest, TriggerNamesTheChildColliderOfACompoundBody) {
  SceneObject& zoneObj = Box("zone", {3, 0, 0}, {1, 1, 1}, nullptr, true);
  auto& zone = zoneObj.AddComponent<ContactLog>();
  SceneObject& cart = world.CreateObject("cart");
  Body(cart, 1, false);
  auto& cartLog = cart.AddComponent<ContactLog>();
  Box("left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, &cart.transform());
  Box("right", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, &cart.transform());
  Steps(1);
  cart.transform().SetPosition({2, 0, 0});  // only "right" reaches the zone
  Steps(1);
  EXPECT_EQ(zone.events, std::vector<std::string>{"enter right"});
  EXPECT_EQ(cartLog.events, std::vector<std::string>{"enter zone"});  // the body's object hears too
}

TEST_F(PhysicsTest, ThrownBodyHittingACrateReportsOneCollisionEnter) {
  Floor();
  SceneObject& crate = Box("crate", {3, 0.5f, 0}, {1, 1, 1});
  Body(crate, 10);
  auto& crateLog = crate.AddComponent<ContactLog>();
  SceneObject& axe = Ball("axe", {0, 0.5f, 0}, 0.2f);
  RigidBody& axeBody = Body(axe, 1, false);
  auto& axeLog = axe.AddComponent<ContactLog>();
  Steps(5);
  EXPECT_EQ(crateLog.Count("hit floor"), 1);
  axeBody.AddImpulse({8, 0, 0});
  Steps(40);
  ASSERT_EQ(crateLog.Count("hit axe"), 1);
  EXPECT_EQ(axeLog.Count("hit crate"), 1);
  EXPECT_EQ(crateLog.Count("hit floor"), 1);  // resting contact does not begin again
  const Collision* c = nullptr;
  for (const Collision& x : crateLog.collisions)
    if (x.object == axe.ref()) c = &x;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rigidbody.Get(), &axeBody);
  EXPECT_EQ(c->collider.Get(), axe.GetComponent<Collider>());
  EXPECT_GT(c->normal.x, 0.9f);  // from the axe toward the crate
  EXPECT_NEAR(c->relativeVelocity.x, 8, 0.5f);
  EXPECT_NEAR(c->point.x, 2.5f, 0.1f);
  const Collision& fromAxe = axeLog.collisions.back();
  EXPECT_LT(fromAxe.normal.x, -0.9f);
  EXPECT_NEAR(fromAxe.relativeVelocity.x, -8, 0.5f);
}

TEST_F(PhysicsTest, AStaticVolumeShownOrMovedOntoASleepingBodyIsEntered) {
  Floor();
  SceneObject& crate = Box("crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  Body(crate, 5);
  Steps(200);  // settled and asleep
  SceneObject& zone = Box("zone", {0, 0.25f, 0}, {2, 2, 2}, nullptr, true);
  zone.SetActive(false);
  auto& log = zone.AddComponent<ContactLog>();
  zone.SetActive(true);
  Steps(2);
  EXPECT_EQ(log.Count("enter crate"), 1);
  EXPECT_GE(log.Count("stay crate"), 1);
  // Moved away and back while the crate sleeps on.
  zone.transform().SetPosition({5, 0.25f, 0});
  Steps(2);
  EXPECT_EQ(log.Count("exit crate"), 1);
  zone.transform().SetPosition({0, 0.25f, 0});
  Steps(2);
  EXPECT_EQ(log.Count("enter crate"), 2);
}

TEST_F(PhysicsTest, ATriggerSphereSunkDeepInABoxOverlapsItUntilClearOfItsRoundedEdge) {
  SceneObject& ground = Box("ground", {0, -5, 0}, {40, 10, 40});
  auto& groundLog = ground.AddComponent<ContactLog>();
  SceneObject& nun = world.CreateObject("nun");
  auto& sphere = nun.AddComponent<SphereCollider>();
  sphere.radius = 4;
  sphere.isTrigger = true;
  Body(nun, 60, false).isKinematic = true;
  nun.transform().SetPosition({0, 0.9f, 0});  // centre 0.9 above the top face, 4 m sphere
  Steps(2);
  EXPECT_EQ(groundLog.Count("enter nun"), 1);
  nun.transform().SetPosition({0, 3.99f, 0});
  Steps(2);
  EXPECT_EQ(groundLog.Count("exit nun"), 0);
  nun.transform().SetPosition({0, 4.1f, 0});
  Steps(2);
  EXPECT_EQ(groundLog.Count("exit nun"), 1);
  // Past the box's corner, diagonally: the distance to the corner decides.
  nun.transform().SetPosition({20 + 2.5f, 2.5f, 20 + 2.5f});  // 4.33 from the corner
  Steps(2);
  EXPECT_EQ(groundLog.Count("enter nun"), 1);
  nun.transform().SetPosition({20 + 2, 2, 20 + 2});  // 3.46 from the corner
  Steps(2);
  EXPECT_EQ(groundLog.Count("enter nun"), 2);
}
