// Ray casts (length, masks, triggers, starting inside), view rays, overlap queries in scene
// order, and the collider surfaces the navigation bake reads.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace vesper;
using namespace vesper::test;

// Every case is cast from the origin along +Z at the same two boxes, so the table alone decides
// which one answers. The zone's front face is at z 4.5 and the target's at 12.5; whenever triggers
// count, the nearer zone must win, and otherwise the ray must pass through it to the target.
TEST_F(PhysicsTest, RaycastRespectsLengthMasksAndTriggers) {
  SceneObject& target = Box("target", {0, 0, 13}, {1, 1, 1});  // front face 12.5 away
  target.SetLayer(8);
  // The last argument makes this box a trigger. It shares layer 8 with the target, so the trigger
  // setting and not the mask tells the two apart.
  SceneObject& zone = Box("zone", {0, 0, 5}, {1, 1, 1}, nullptr, true);
  zone.SetLayer(8);
  const Vec3 o{0, 0, 0}, fwd{0, 0, 1};
  struct Case {
    const char* what;
    float length;
    LayerMask mask;
    QueryTriggers triggers;
    bool globalHitsTriggers;
    const char* expect;  // nullptr: no hit
    float distance;
  };
  // UseGlobal follows Physics::queriesHitTriggers, while Ignore and Collide override it. The rows
  // pair each override with the opposite global value, so a cast that read the wrong setting would
  // name the wrong box or distance.
  const Case cases[] = {
      {"12-unit ray stops short", 12, kAllLayers, QueryTriggers::Ignore, true, nullptr, 0},
      {"13-unit ray reaches", 13, kAllLayers, QueryTriggers::Ignore, true, "target", 12.5f},
      {"unbounded", 1e9f, kAllLayers, QueryTriggers::Ignore, true, "target", 12.5f},
      {"triggers hit by default", 20, kAllLayers, QueryTriggers::UseGlobal, true, "zone", 4.5f},
      {"global default off", 20, kAllLayers, QueryTriggers::UseGlobal, false, "target", 12.5f},
      {"per-call override on", 20, kAllLayers, QueryTriggers::Collide, false, "zone", 4.5f},
      {"mask by number", 20, Physics::Mask({8}), QueryTriggers::Ignore, true, "target", 12.5f},
      {"mask by name", 20, Physics::Mask({"PickableObject"}), QueryTriggers::Ignore, true, "target", 12.5f},
      {"other layer", 20, Physics::Mask({9, 10}), QueryTriggers::UseGlobal, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    Physics::queriesHitTriggers = c.globalHitsTriggers;
    RaycastHit hit;
    bool got = Physics::Raycast(o, fwd, hit, c.length, c.mask, c.triggers);
    // The flag is static and outlives this test, so it goes back to true before the ASSERT below,
    // which returns from the function on failure and would otherwise leave the case's value to
    // later tests.
    Physics::queriesHitTriggers = true;
    ASSERT_EQ(got, c.expect != nullptr) << c.what;
    if (!got) continue;
    EXPECT_EQ(hit.object->name(), c.expect) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    // The ray starts at the origin and runs along +Z, so the hit point's z equals the distance.
    // The normal points back toward the ray's start, hence -1.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f) << c.what;
    EXPECT_EQ(hit.transform(), &hit.object->transform());
  }
}

// One capsule round the origin and one body with two child boxes cover three rules: a collider
// that holds the ray's start is skipped, a hit names the child object while rigidbody() gives the
// parent's body, and the mask is tested against the child's layer.
TEST_F(PhysicsTest, RayIgnoresTheColliderItStartsInAndNamesCompoundChildren) {
  SceneObject& player = world.CreateObject("player");
  auto& capsule = player.AddComponent<CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  Body(player, 70, false);
  SceneObject& cart = world.CreateObject("cart");
  cart.transform().SetPosition({0, 0, 5});
  RigidBody& cartBody = Body(cart, 1, false);
  // The positions are in world space although the boxes are parented: with the cart at z 5, the
  // boxes also sit at z 5, one metre to each side.
  Box("left", {-1, 0, 5}, {1, 1, 1}, &cart.transform()).SetLayer(3);
  Box("right", {1, 0, 5}, {1, 1, 1}, &cart.transform()).SetLayer(4);

  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({1, 0, 0}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.object->name(), "right");
  EXPECT_EQ(hit.rigidbody(), &cartBody);
  // At the box's front face, z 4.5, this ray has drifted to x -0.9, inside the span of "left" from
  // -1.5 to -0.5.
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {-0.2f, 0, 1}, hit, 10));  // from inside the capsule
  EXPECT_EQ(hit.object->name(), "left");
  // At x 1 the ray meets only "right", on layer 4. A mask of layer 3 must miss it, even though the
  // other box of the same body is on that layer.
  EXPECT_FALSE(physics().Raycast({1, 0, 0}, {0, 0, 1}, hit, 10, Physics::Mask({3})));  // child layers count

  // A capsule is hit side-on from outside (the start-inside test measures from its axis).
  ASSERT_TRUE(physics().Raycast({0, 0.5f, -5}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.object->name(), "player");
  EXPECT_NEAR(hit.distance, 5 - 0.4f, 0.15f);  // Bullet meets round shapes within its margin

  auto all = physics().RaycastAll({-1, 0, -3}, {0, 0, 1}, 20);
  ASSERT_EQ(all.size(), 1u);  // the capsule is to the side, "left" once
  EXPECT_EQ(all[0].object->name(), "left");
  Box("wall", {-1, 0, 10}, {4, 4, 0.2f});
  // Hits come nearest first: "left" has its face at 4.5 and the wall at 9.9. The wall was created
  // last and has no body, so it also shows that static colliders join the list.
  all = physics().RaycastAll({-1, 0, 0}, {0, 0, 1}, 20);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].object->name(), "left");
  EXPECT_EQ(all[1].object->name(), "wall");
  EXPECT_LT(all[0].distance, all[1].distance);
}

// ViewRay takes the vertical field of view in degrees, a screen point counted from the bottom left
// and the screen size. The origin is compared exactly, as the ray starts at the transform's own
// position and not on a near plane.
TEST_F(PhysicsTest, ViewRayGoesThroughTheScreenPoint) {
  SceneObject& cam = world.CreateObject("camera");
  cam.transform().SetPosition({1, 2, 3});
  Ray center = Physics::ViewRay(cam.transform(), 60, {400, 300}, {800, 600});
  EXPECT_EQ(center.origin, Vec3(1, 2, 3));
  EXPECT_NEAR(center.direction.z, 1, 1e-6f);
  // Top-right corner: up and right by the half field of view (aspect 4:3 widens x).
  Ray corner = Physics::ViewRay(cam.transform(), 60, {800, 600}, {800, 600});
  // 60 degrees is the full vertical angle, so half of it gives t of about 0.577. The 800 by 600
  // screen widens x to about 0.770 before the vector is normalized.
  float t = std::tan(30 * kDegToRad);
  Vec3 want = Vec3{t * 4 / 3, t, 1}.Normalized();
  EXPECT_NEAR(Distance(corner.direction, want), 0, 1e-5f);
  Ray bottomLeft = Physics::ViewRay(cam.transform(), 60, {0, 0}, {800, 600});
  EXPECT_LT(bottomLeft.direction.y, 0);
  EXPECT_LT(bottomLeft.direction.x, 0);
  cam.transform().SetEulerAngles({0, 90, 0});  // yaw right: forward becomes +X
  EXPECT_NEAR(Physics::ViewRay(cam.transform(), 60, {400, 300}, {800, 600}).direction.x, 1, 1e-5f);
}

TEST_F(PhysicsTest, OverlapsReturnTouchingCollidersInSceneOrder) {
  // Created in one order, arranged in another: results follow the scene, not creation.
  SceneObject& c = Box("c", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
  // The group comes after "c" among the roots, so its child "b" is listed after "c". Moving "a" to
  // index 0 puts it ahead of both, while creation order would give c, b, a.
  SceneObject& group = world.CreateObject("group");
  SceneObject& b = Box("b", {-0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, &group.transform());
  SceneObject& a = Box("a", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  a.transform().SetSiblingIndex(0);
  Box("zone", {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f}, nullptr, true);
  // The ball's bounds run from 0.8 to 1.8 on x and y, just meeting the 0.8 half extent of the
  // query box. Its centre is about 0.707 from that corner, beyond its radius of 0.5, so a test on
  // bounds alone would wrongly list it.
  Ball("round", {1.3f, 1.3f, 0}, 0.5f);  // its box reaches the query box's corner, the ball does not
  Box("far", {10, 0, 0}, {1, 1, 1});
  b.SetLayer(8);
  (void)c;
  auto names = [](const std::vector<Collider*>& list) {
    std::vector<std::string> out;
    for (Collider* x : list) out.push_back(x->object().name());
    return out;
  };
  using L = std::vector<std::string>;
  // With no trigger argument the global setting applies, so the zone is listed too. Each box's
  // near face is 0.25 from the centre, well within the 0.6 radius.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f)), (L{"a", "c", "b", "zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f, kAllLayers, QueryTriggers::Ignore)), (L{"a", "c", "b"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f, Physics::Mask({8}))), (L{"b"}));
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {0.8f, 0.8f, 0.8f})), (L{"a", "c", "b", "zone"}));
  EXPECT_EQ(names(Physics::OverlapBox({0, 10, 0}, {1, 1, 1})), L{});
  // Hidden colliders take part in nothing.
  a.SetActive(false);
  // No step runs after SetActive, so the query itself must already leave the hidden box out.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {0.8f, 0.8f, 0.8f})), (L{"c", "b", "zone"}));
}

// Three convex shapes under rotation and uneven scale must give triangles wound so that their
// cross product points outward. The bounds checks then fix how each shape takes up the scale.
TEST_F(PhysicsTest, WorldTrianglesFaceOutwardAndFollowTheTransform) {
  SceneObject& o = Box("box", {2, 1, 0}, {1, 2, 1});
  o.transform().SetLocalScale({2, 1, 1});
  o.transform().SetEulerAngles({0, 45, 0});
  auto* box = o.GetComponent<BoxCollider>();
  box->center = {0, 0.5f, 0};
  SceneObject& s = Ball("ball", {-3, 0, 0}, 0.5f);
  s.transform().SetLocalScale({1, 3, 1});
  SceneObject& cap = world.CreateObject("capsule");
  auto& cc = cap.AddComponent<CapsuleCollider>();
  cc.direction = CapsuleDirection::X;
  for (Collider* c : std::vector<Collider*>{box, s.GetComponent<Collider>(), &cc}) {
    std::vector<Vec3> v{{9, 9, 9}};  // something already in the list: indices must offset
    std::vector<int> idx;
    c->AppendWorldTriangles(v, idx);
    ASSERT_FALSE(idx.empty());
    Vec3 centre = c->bounds().center();
    for (size_t i = 0; i < idx.size(); i += 3) {
      // Slot 0 holds the point that was there before, so an index of 0 would mean the collider
      // numbered its vertices from the start of the list instead of from its end.
      ASSERT_GE(idx[i], 1);
      const Vec3 &p0 = v[size_t(idx[i])], &p1 = v[size_t(idx[i + 1])], &p2 = v[size_t(idx[i + 2])];
      Vec3 n = Cross(p1 - p0, p2 - p0);
      // The vector from the bounds' centre to the triangle's middle points outward because these
      // shapes are convex. A positive dot product therefore means the winding faces out; the test
      // would not hold for a hollow or concave mesh.
      EXPECT_GT(Dot(n, (p0 + p1 + p2) / 3 - centre), 0) << c->object().name() << " triangle " << i / 3;
    }
  }
  Bounds b = box->bounds();
  EXPECT_NEAR(b.min.y, 1.5f - 1, 1e-5f);  // centre lifted 0.5, height 2
  EXPECT_NEAR(b.max.y, 1.5f + 1, 1e-5f);
  float half = (2 * 0.5f + 0.5f) * std::sqrt(0.5f);  // a 2 x 1 footprint turned 45 degrees
  EXPECT_NEAR(b.max.x - 2, half, 1e-4f);
  // The largest scale is 3, so the radius 0.5 becomes 1.5 and the ball is 3 across on x too, where
  // its own scale is 1.
  Bounds sb = s.GetComponent<Collider>()->bounds();  // spheres scale by their largest axis
  EXPECT_NEAR(sb.max.x - sb.min.x, 3, 1e-4f);
  Bounds cb = cc.bounds();  // capsule along X, 2 long and 1 across
  EXPECT_NEAR(cb.max.x - cb.min.x, 2, 1e-4f);
  EXPECT_NEAR(cb.max.y - cb.min.y, 1, 1e-4f);
}

TEST_F(PhysicsTest, MeshColliderIsLevelGeometryAndDropsBadTriangles) {
  Log::SetStderr(false);
  // Old lines are dropped so that the search below can find only a report made by this test.
  // Stderr is off because the bad triangle is expected to be logged.
  Log::Clear();
  SceneObject& ground = world.CreateObject("ground");
  auto& mesh = ground.AddComponent<MeshCollider>();
  mesh.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  mesh.indices = {0, 1, 2, 0, 2, 3, 0, 2, 7};  // the last triangle names a missing vertex
  ground.SetActive(false);                     // pick up the edited fields on the way in
  ground.SetActive(true);
  // Three triangles go in and the one naming vertex 7 of 4 is dropped alone; the two good ones
  // leave 6 indices.
  EXPECT_EQ(mesh.validIndices().size(), 6u);
  bool reported = false;
  for (const LogLine& l : Log::Lines())
    reported |= l.text.find("\"ground\"") != std::string::npos && l.text.find("do not exist") != std::string::npos;
  EXPECT_TRUE(reported);
  Log::SetStderr(true);
  SceneObject& box = Box("box", {0, 2, 0}, {1, 1, 1});
  Body(box);
  Steps(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  RaycastHit hit;
  // Both triangles are wound to face up, so this ray meets their back side. It starts at x 3, z 3
  // to stay clear of the box resting at the origin.
  ASSERT_TRUE(physics().Raycast({3, -1, 3}, {0, 1, 0}, hit, 5));  // from below: still hit, normal faces the ray
  EXPECT_NEAR(hit.normal.y, -1, 1e-4f);
  std::vector<Vec3> v;
  std::vector<int> idx;
  mesh.AppendWorldTriangles(v, idx);
  EXPECT_EQ(idx.size(), 6u);
}

TEST(CollisionMeshTest, ObjReaderTakesFacesAndReportsBadLines) {
  struct Case {
    const char* text;
    size_t triangles;
    const char* error;  // nullptr: parses
  };
  // Polygons are split into triangles, so four corners give two. In "1//1" the first number is the
  // vertex; negative indices count back from the last vertex read, so -3 is the first of three.
  // Errors give the line counted from 1, and a vertex missing a coordinate, an index past the
  // vertices, a face of two corners and a non-number are all refused.
  const Case cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n", 2, nullptr},
      {"# quad\nv 0 0 0\nv 1 0 0\nv 1 0 1\nvn 0 1 0\nf 1//1 2//1 3//1\n", 1, nullptr},
      {"v 0 0 0\nv 1 0 0\nv 1 0 1\nf -3 -2 -1\r\n", 1, nullptr},
      {"v 0 0\n", 0, "line 1"},
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", 0, "line 3"},
      {"v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2\n", 0, "line 4"},
      {"v 0 0 0\nf 1 x 1\n", 0, "line 2"},
  };
  for (const Case& c : cases) {
    CollisionMesh m;
    std::string err;
    bool ok = CollisionMesh::ParseObj(c.text, m, err);
    EXPECT_EQ(ok, c.error == nullptr) << c.text;
    if (ok) {
      EXPECT_EQ(m.indices.size(), c.triangles * 3) << c.text;
    } else {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
}

TEST_F(PhysicsTest, CollidersAndBodiesBuildFromRegisteredFields) {
  world.BeginBuild();  // as a scene load does: fields first, then the hooks
  SceneObject& o = world.CreateObject("crate");
  Component* c = o.AddComponent("BoxCollider");
  Component* rb = o.AddComponent("RigidBody");
  ASSERT_NE(c, nullptr);
  ASSERT_NE(rb, nullptr);
  std::string err;
  ASSERT_TRUE(c->type()->FindField("size")->set(*c, Value(Vec3{2, 2, 2}), err)) << err;
  ASSERT_TRUE(c->type()->FindField("isTrigger")->set(*c, Value(false), err)) << err;
  ASSERT_TRUE(rb->type()->FindField("constraints")->set(*rb, Value("FreezeRotation"), err)) << err;
  // A name outside the enum is refused, and the check after EndBuild shows that the earlier
  // FreezeRotation is still in place.
  EXPECT_FALSE(rb->type()->FindField("constraints")->set(*rb, Value("Sideways"), err));
  ASSERT_TRUE(rb->type()->FindField("useGravity")->set(*rb, Value(false), err)) << err;
  world.EndBuild();
  // EndBuild runs the hooks that put the body into the simulation, so this must hold without any
  // step.
  ASSERT_TRUE(static_cast<RigidBody*>(rb)->IsInWorld());
  EXPECT_EQ(static_cast<RigidBody*>(rb)->constraints, RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(Registry::Call(*rb, "AddImpulse", Value(Vec3{0, 3, 0})), Registry::CallResult::Ok);
  EXPECT_NEAR(static_cast<RigidBody*>(rb)->velocity().y, 3, 1e-5f);
  EXPECT_EQ(Physics::OverlapSphere({0, 0.9f, 0}, 0.05f).size(), 1u);  // size 2 reaches y = 1
}

// RayMayReachTag is a cheap test that may say yes when something blocks the way, but must not say
// no when a cast would hit a tagged collider. Length, mask and trigger rules apply as for a cast.
TEST_F(PhysicsTest, RayMayReachTagIsTrueWhereverACastCouldHitTheTaggedColliders) {
  SceneObject& wall = Box("wall", {0, 0, 5}, {4, 4, 0.2f});
  SceneObject& man = Ball("man", {0, 0, 10}, 0.5f);
  man.SetTag("Player");
  Body(man, 70, false);
  SceneObject& zone = Box("zone", {6, 0, 0}, {1, 1, 1}, nullptr, true);
  zone.SetTag("Player");
  zone.SetLayer(2);
  Steps(1);
  (void)wall;
  const Vec3 o{0, 0, 0};
  struct Case {
    const char* what;
    Vec3 dir;
    float length;
    LayerMask mask;
    QueryTriggers triggers;
    bool may;
  };
  // The ball's bounds span x -0.5 to 0.5 from z 9.5 to 10.5. Length 9 stops short of them; slope
  // 0.0499 is at x 0.474 on entry and so inside, while slope 0.1 enters that depth at 0.95 and
  // misses.
  const Case cases[] = {
      {"toward him, behind the wall", {0, 0, 1}, 20, kAllLayers, QueryTriggers::Ignore, true},
      {"short of him", {0, 0, 1}, 9, kAllLayers, QueryTriggers::Ignore, false},
      {"away from him", {0, 0, -1}, 20, kAllLayers, QueryTriggers::Ignore, false},
      {"grazing his box", {0.0499f, 0, 1}, 20, kAllLayers, QueryTriggers::Ignore, true},
      {"wide of his box", {0.1f, 0, 1}, 20, kAllLayers, QueryTriggers::Ignore, false},
      {"his layer left out", {0, 0, 1}, 20, Physics::Mask({1}), QueryTriggers::Ignore, false},
      {"a tagged trigger, triggers seen", {1, 0, 0}, 20, kAllLayers, QueryTriggers::Collide, true},
      {"a tagged trigger, triggers ignored", {1, 0, 0}, 20, kAllLayers, QueryTriggers::Ignore, false},
      {"a tagged trigger off the mask", {1, 0, 0}, 20, ~(LayerMask(1) << 2), QueryTriggers::Collide, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Physics::RayMayReachTag(o, c.dir, c.length, "Player", c.mask, c.triggers), c.may) << c.what;
    // Never false where a cast hits something tagged so.
    RaycastHit hit;
    // The wall's face at z 4.9 stops the forward casts before the ball, so it is the visible
    // trigger case that gets into this branch.
    if (Physics::Raycast(o, c.dir, hit, c.length, c.mask, c.triggers) && hit.object->CompareTag("Player")) {
      EXPECT_TRUE(c.may) << c.what;
    }
  }
  EXPECT_FALSE(Physics::RayMayReachTag(o, {0, 0, 1}, 20, "Nun"));
}

// The tagged colliders are kept between queries: what changed since must count at the next one.
TEST_F(PhysicsTest, RayMayReachTagSeesTaggedCollidersMoveJoinLeaveAndChangeTag) {
  SceneObject& man = Ball("man", {0, 0, 10}, 0.5f);
  man.SetTag("Player");
  Steps(1);
  const Vec3 o{0, 0, 0}, ahead{0, 0, 1}, right{1, 0, 0};
  auto may = [&](Vec3 dir) { return Physics::RayMayReachTag(o, dir, 20, "Player"); };
  ASSERT_TRUE(may(ahead));
  ASSERT_FALSE(may(right));

  // Both directions are checked after the move: the old place must stop answering as well as the
  // new one start.
  man.transform().SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_FALSE(may(ahead));
  EXPECT_TRUE(may(right));

  SceneObject& other = Ball("other", {0, 0, 8}, 0.5f);  // joins, tagged afterwards
  Steps(1);
  EXPECT_FALSE(may(ahead));
  other.SetTag("Player");
  // No step runs between SetTag and the query, so a tag change must count at once, both when
  // gained here and when lost below.
  EXPECT_TRUE(may(ahead));
  man.SetTag("Untagged");
  EXPECT_FALSE(may(right));
  EXPECT_TRUE(may(ahead));

  world.Destroy(other);  // leaves at the end of the frame
  Steps(1);
  EXPECT_FALSE(may(ahead));
  // A copy of a tagged object carries the tag from the start.
  man.SetTag("Player");
  // The copy never has SetTag called on it, and "man" himself is still off at x 10, so a yes
  // straight ahead can only come from the copy's inherited tag.
  world.Instantiate(man).transform().SetPosition({0, 0, 8});
  Steps(1);
  EXPECT_TRUE(may(ahead));
}
