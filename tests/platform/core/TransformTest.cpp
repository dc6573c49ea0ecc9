// Transform maths: world/local conversion, parenting with and without keeping the world pose,
// Euler helpers and look-at.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "tests/support/VecExpect.h"

using namespace vesper;

using vesper::test::ExpectNear;

TEST(TransformTest, ChildFollowsParentAndConvertsPoints) {
  World w;
  Transform& p = w.CreateObject("p").transform();
  Transform& c = w.CreateObject("c", &p).transform();
  p.SetPosition({10, 0, 0});
  p.SetEulerAngles({0, 90, 0});
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.position(), {11, 0, 0});  // yaw +90 turns forward (+Z) to the right (+X)
  ExpectNear(c.forward(), {1, 0, 0});
  ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 1});
  p.SetLocalScale({2, 2, 2});
  ExpectNear(c.position(), {12, 0, 0});
}

TEST(TransformTest, ReparentKeepsOrResetsWorldPose) {
  World w;
  Transform& hand = w.CreateObject("hand").transform();
  hand.SetPosition({1, 2, 3});
  hand.SetEulerAngles({0, 45, 0});
  Transform& item = w.CreateObject("item").transform();
  item.SetPosition({5, 0, 5});
  item.SetParent(&hand, true);
  ExpectNear(item.position(), {5, 0, 5});
  item.SetParent(nullptr, true);
  ExpectNear(item.position(), {5, 0, 5});
  item.SetParent(&hand, false);  // local pose kept: lands relative to the hand
  ExpectNear(item.localPosition(), {5, 0, 5});
  EXPECT_EQ(hand.childCount(), 1);
  EXPECT_EQ(hand.GetChild(0), &item);
  EXPECT_EQ(hand.GetChild(1), nullptr);
}

// The cached world pose must match the chain at any depth after each kind of change, and a
// watched object must be listed once per change, never for a pose set to what it was.
TEST(TransformTest, CachedWorldPoseFollowsChangesAndWatchedMovesAreListed) {
  World w;
  Transform& a = w.CreateObject("a").transform();
  Transform& b = w.CreateObject("b", &a).transform();
  Transform& c = w.CreateObject("c", &b).transform();
  Transform& other = w.CreateObject("other").transform();
  b.SetLocalPosition({0, 0, 2});
  c.SetLocalPosition({1, 0, 0});
  c.Watch();
  std::vector<ObjectId> moved;
  auto taken = [&] {
    w.TakeMovedObjects(moved);
    return moved.size();
  };
  EXPECT_EQ(taken(), 1u);  // new to the watcher: its pose has not been read yet
  ExpectNear(c.position(), {1, 0, 2});
  EXPECT_EQ(taken(), 0u);

  a.SetEulerAngles({0, 90, 0});  // turns the chain: c's local +x now points along -z
  a.SetPosition({10, 0, 0});     // a second change before anyone reads: still listed once
  EXPECT_EQ(taken(), 1u);
  EXPECT_EQ(moved[0], c.objectId());
  ExpectNear(c.position(), {12, 0, -1});
  ExpectNear(c.forward(), {1, 0, 0});

  a.SetPosition({10, 0, 0});  // the same pose again changes nothing
  b.SetLocalScale(b.localScale());
  EXPECT_EQ(taken(), 0u);

  b.SetLocalScale({2, 2, 2});
  EXPECT_EQ(taken(), 1u);
  ExpectNear(c.position(), {12, 0, -2});  // b's own scale stretches c's offset, not b's
  ExpectNear(c.lossyScale(), {2, 2, 2});

  other.SetPosition({0, 5, 0});
  b.SetParent(&other, false);  // a new parent moves it even with the local pose kept
  EXPECT_EQ(taken(), 1u);
  ExpectNear(c.position(), {2, 5, 2});

  c.object().SetLayer(3);  // the layer counts as a change too
  EXPECT_EQ(taken(), 1u);
  c.Unwatch();
  other.SetPosition({0, 6, 0});
  EXPECT_EQ(taken(), 0u);
  ExpectNear(c.position(), {2, 6, 2});
}

TEST(TransformTest, EulerRoundTripAndLookAt) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{350, 5, 0}}) {
    Vec3 back = Quat::Euler(e).EulerAngles();
    EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 0.01f);
  }
  World w;
  Transform& t = w.CreateObject("t").transform();
  t.SetPosition({0, 1, 0});
  t.LookAt({0, 1, -5});
  ExpectNear(t.forward(), {0, 0, -1});
  ExpectNear(t.up(), {0, 1, 0});
}

TEST(TransformTest, ParentingUnderOwnDescendantIsRefused) {
  World w;
  Transform& a = w.CreateObject("a").transform();
  Transform& b = w.CreateObject("b", &a).transform();
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST(RandomTest, RangesAndDeterminism) {
  Random r1(42), r2(42);
  for (int i = 0; i < 1000; ++i) {
    int a = r1.Range(3, 7);
    EXPECT_EQ(a, r2.Range(3, 7));
    EXPECT_GE(a, 3);
    EXPECT_LT(a, 7);
    float f = r1.Range(-1.0f, 1.0f);
    r2.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_LE(r1.InsideUnitSphere().Length(), 1.0f);
    r2.InsideUnitSphere();
  }
  EXPECT_EQ(r1.Range(5, 5), 5);
}
