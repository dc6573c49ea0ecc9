// Physics costs side by side: ray casts and full steps through the engine layer, against the
// same bodies built straight on Bullet. The paired step benchmarks time both sides interleaved
// in one run and print `ratio` (ours over bare Bullet), so machine noise hits both alike:
// - Step150Bodies20Triggers: 150 dynamic boxes and 20 triggers on a floor;
// - GamePlayPhysics: the shipped GamePlay level's own colliders and bodies, against a bare
//   copy of the same shapes at the same world poses (GamePlayBareBullet times the copy alone);
// - StaticBoxes1000Deep / StaticBoxes1000Flat: 1,000 static boxes three levels under turned and
//   scaled parents, or all at the root, with a few dynamic boxes resting among them.
// Goal for every ratio: at most 1.3, and deep no worse than flat.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/Boot.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

using namespace vesper;

namespace {

// These counts are shared by the Vesper and bare Bullet sides of the ray cast and 150-body
// benchmarks, so changing one changes both scenes together.
constexpr int kStatic = 150;
constexpr int kBodies = 150;
constexpr int kTriggers = 20;

// A grid of 15 columns and 10 rows, 2 m apart, for 1 m boxes whose undersides sit at y = 0. Box
// 149 has column 14 and row 9, so it lands at x = 14, z = 8.
Vec3 StaticPos(int i) { return {float(i % 15) * 2.0f - 14, 0.5f, float(i / 15) * 2.0f - 10}; }
// Layers of ten boxes, 1.1 m apart in height, so 1 m boxes start with a 0.1 m gap and then fall.
// The z offset repeats every 7 while a layer holds 10, which staggers the stacks: box 0 has z = 0
// and box 10, above it, has z = 0.9.
Vec3 BodyPos(int i) { return {float(i % 10) * 1.5f - 7, 1.0f + float(i / 10) * 1.1f, float(i % 7) * 0.3f}; }
// Zones 3 m wide at a 4 m pitch, so neighbours keep 1 m between them and never overlap each other.
Vec3 TriggerPos(int i) { return {float(i % 5) * 4.0f - 8, 1, float(i / 5) * 4.0f - 6}; }

// The rays start at z = -20, in front of the wall grid, at half the walls' height, and fan out
// slightly in x. Both hits and misses occur: ray 0 runs straight along x = -12 into a column of
// boxes, while ray 25 runs along x = -9 through the gap between two columns.
std::vector<std::pair<Vec3, Vec3>> Rays() {
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 64; ++i)
    rays.push_back({{float(i % 8) * 3 - 12, 0.5f, -20}, Vec3{float(i % 5) * 0.05f, 0, 1}.Normalized()});
  return rays;
}

// --- The same scenes on bare Bullet ---
struct BareWorld {
  // Declaration order matters: the world keeps pointers to the configuration, dispatcher,
  // broadphase and solver, so they must be built before it and outlive it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  // Bullet takes raw pointers and frees none of these, so the three vectors own them. Each item is
  // a separate heap object, so a growing vector does not move what Bullet points to.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btMotionState>> motions;
  BareWorld() { dyn.setGravity({0, -9.81f, 0}); }
  // The vectors are destroyed before the world, because they are declared after it. Without this
  // removal the world's own destructor would walk objects that are already freed.
  ~BareWorld() {
    for (auto& o : objects) dyn.removeCollisionObject(o.get());
  }
  // Takes half extents, unlike the engine's box size, which is the full width. The object is a
  // plain collision object with no mass or motion state.
  void Static(Vec3 p, Vec3 half, bool trigger = false) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    // A trigger still takes part in overlap detection, but contacts with it push nothing.
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Static objects are masked off from each other, so the broadphase makes no static-static
    // pairs; a floor with triggers standing on it costs nothing by itself.
    dyn.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
  }
  void Dynamic(Vec3 p, Vec3 half) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    btVector3 inertia;
    // Bullet does not derive inertia from the mass, so it has to be computed from the shape and
    // handed to the body.
    shapes.back()->calculateLocalInertia(1, inertia);
    motions.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z})));
    auto rb = std::make_unique<btRigidBody>(1, motions.back().get(), shapes.back().get(), inertia);
    dyn.addRigidBody(rb.get());
    objects.push_back(std::move(rb));
  }

  // --- A copy of what a world's physics holds, at the world poses it has now ---

  // The collider's shape as the engine layer builds it (same scaling, same box margin).
  std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c) {
    // The scale goes into the dimensions here, so the Bullet shape itself carries no scaling and
    // the pose needs only rotation and position.
    ColliderShape s = c.shape();
    ScaledShape sc = ScaleShape(s, c.transform().lossyScale());
    // The lower bound keeps a collider scaled to zero on some axis from giving Bullet a shape
    // without thickness.
    constexpr float kMin = 1e-4f;
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        btVector3 h(std::max(sc.halfExtents.x, kMin), std::max(sc.halfExtents.y, kMin),
                    std::max(sc.halfExtents.z, kMin));
        auto box = std::make_unique<btBoxShape>(h);
        // Bullet's usual margin of 0.04 is too thick for thin boxes, so it is capped at half the
        // smallest half extent: 0.15 keeps 0.04, while 0.02 gets 0.01.
        box->setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
        return box;
      }
      case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(std::max(sc.radius, kMin));
      case ColliderShape::Kind::Capsule: {
        // Bullet's capsule height is the distance between the cap centres, without the caps, hence
        // twice the half length and no radius added.
        float r = std::max(sc.radius, kMin), h = 2 * sc.halfLength;
        if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
      }
      case ColliderShape::Kind::Mesh: break;
    }
    // A mesh collider gives null, and CopyFrom passes over a static or trigger one.
    return nullptr;
  }
  static btTransform PoseOf(const Collider& c) {
    const Transform& t = c.transform();
    // The collider's centre offset goes through the full transform, so the pose is that of the
    // shape's middle and not of the object's origin.
    Vec3 p = t.TransformPoint(c.shape().center);
    Quat q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
  }
  static btTransform PoseOf(const Transform& t) {
    Vec3 p = t.position();
    Quat q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
  }

  void CopyFrom(World& w) {
    // Solid colliders are gathered per body first, because a Bullet body needs its complete shape
    // when it is built.
    std::map<RigidBody*, std::vector<Collider*>> parts;
    // The map is sorted by pointer, which can differ from run to run. This list keeps the order in
    // which the bodies were met, so they enter Bullet in component order.
    std::vector<RigidBody*> order;
    for (Component* comp : w.ComponentsInOrder()) {
      auto* c = dynamic_cast<Collider*>(comp);
      if (!c || !c->IsInWorld()) continue;
      RigidBody* rb = c->attachedRigidbody();
      // A trigger is left out of its body's shape even when it has one: it becomes a separate
      // object below, fixed at the pose it has at the time of the copy.
      if (rb && !c->isTrigger) {
        if (!parts.count(rb)) order.push_back(rb);
        parts[rb].push_back(c);
        continue;
      }
      auto shape = ShapeOf(*c);
      if (!shape) continue;
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      o->setWorldTransform(PoseOf(*c));
      if (c->isTrigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      dyn.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(o));
    }
    for (RigidBody* rb : order) {
      btTransform bodyPose = PoseOf(rb->transform());
      const auto& cols = parts[rb];
      btCollisionShape* shape = nullptr;
      btTransform childPose = bodyPose.inverse() * PoseOf(*cols[0]);
      // A lone collider centred on its body (within 1e-5 m, as the length is squared) can be the
      // body's shape directly. An offset of 0.5 m gives 0.25 and takes the compound path, since
      // Bullet puts a body's shape at the body's origin.
      bool direct = cols.size() == 1 && childPose.getOrigin().length2() < 1e-10f;
      if (direct) {
        shapes.push_back(ShapeOf(*cols[0]));
        shape = shapes.back().get();
      } else {
        // The compound only refers to its children, so each child goes into `shapes` as well to
        // stay alive.
        auto compound = std::make_unique<btCompoundShape>(true, int(cols.size()));
        for (Collider* c : cols) {
          shapes.push_back(ShapeOf(*c));
          compound->addChildShape(bodyPose.inverse() * PoseOf(*c), shapes.back().get());
        }
        shape = compound.get();
        shapes.push_back(std::move(compound));
      }
      // Zero mass means immovable to Bullet. Kinematic bodies want that; the lower bound keeps a
      // dynamic body with mass 0 from turning into one.
      float mass = rb->isKinematic ? 0 : std::max(rb->mass, 0.0001f);
      btVector3 inertia(0, 0, 0);
      if (mass > 0) shape->calculateLocalInertia(mass, inertia);
      motions.push_back(std::make_unique<btDefaultMotionState>(bodyPose));
      auto body = std::make_unique<btRigidBody>(mass, motions.back().get(), shape, inertia);
      if (rb->isKinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must not fall asleep, as Bullet would then stop treating it as active.
        body->setActivationState(DISABLE_DEACTIVATION);
      }
      // Bullet multiplies motion by a factor per axis, so frozen becomes 0 and free becomes 1.
      // Freezing rotation on X and Z gives the angular factor (0, 1, 0).
      auto free = [&](RigidbodyConstraints f) { return HasFlag(rb->constraints, f) ? 0.0f : 1.0f; };
      body->setLinearFactor({free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                             free(RigidbodyConstraints::FreezePositionZ)});
      body->setAngularFactor({free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                              free(RigidbodyConstraints::FreezeRotationZ)});
      // Bullet scales velocity by (1 - damping)^dt, so this turns a drag rate into the fraction
      // lost per second and makes the decay exp(-rate * dt). A drag of 0.05 becomes about 0.0488;
      // negative rates count as 0.
      auto fraction = [](float rate) { return 1.0f - std::exp(-std::max(rate, 0.0f)); };
      body->setDamping(fraction(rb->drag), fraction(rb->angularDrag));
      Vec3 v = rb->velocity();
      body->setLinearVelocity({v.x, v.y, v.z});
      dyn.addRigidBody(body.get());
      objects.push_back(std::move(body));
    }
  }
};

// Runs both sides in turn, blocks of steps at a time, and reports ours as the benchmark's time
// with the bare side and the ratio as counters.
template <class Ours, class Bare>
void TimePair(benchmark::State& state, int kBlock, Ours&& ours, Bare&& bare) {
  using Clock = std::chrono::steady_clock;
  // The sums cover the whole run, so the ratio is total time over total time and one noisy block
  // weighs only as much as it lasted.
  double oursSum = 0, bareSum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // Each side advances by the same number of steps per iteration, so both simulations stay at
    // the same age. A larger block makes the clock reads matter less for short steps.
    for (int i = 0; i < kBlock; ++i) ours();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) bare();
    auto t2 = Clock::now();
    double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
    // The time is given per step: a block of 8 that took 400 us reports 50 us. It reaches the Time
    // column only for benchmarks registered with UseManualTime.
    state.SetIterationTime(a / kBlock);
    oursSum += a;
    bareSum += b;
  }
  double steps = double(state.iterations()) * kBlock;
  state.counters["ours_us"] = oursSum / steps * 1e6;
  state.counters["bare_us"] = bareSum / steps * 1e6;
  state.counters["ratio"] = bareSum > 0 ? oursSum / bareSum : 0;
}

void QuietLog() { Log::SetStderr(false); }

void BM_Raycast_Vesper(benchmark::State& state) {
  QuietLog();
  vesper::Boot();
  World w;
  for (int i = 0; i < kStatic; ++i) {
    SceneObject& o = w.CreateObject("wall");
    o.transform().SetPosition(StaticPos(i));
    o.AddComponent<BoxCollider>().size = {1, 1, 1};
  }
  PhysicsWorld& pw = w.System<PhysicsWorld>();
  auto rays = Rays();
  RaycastHit hit;
  pw.Raycast({0, 0, 0}, {0, 0, 1}, hit, 1);  // joins everything before timing
  // The hit count is summed and handed to DoNotOptimize after the loop, so the casts cannot be
  // dropped as unused.
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& r = rays[i++ % rays.size()];
    hits += pw.Raycast(r.first, r.second, hit, 50);
  }
  benchmark::DoNotOptimize(hits);
}

void BM_Raycast_Bullet(benchmark::State& state) {
  BareWorld bw;
  for (int i = 0; i < kStatic; ++i) bw.Static(StaticPos(i), {0.5f, 0.5f, 0.5f});
  auto rays = Rays();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& r = rays[i++ % rays.size()];
    btVector3 from(r.first.x, r.first.y, r.first.z);
    // Bullet wants an end point. The direction has unit length, so this is the same 50 m reach as
    // on the Vesper side.
    Vec3 e = r.first + r.second * 50;
    btVector3 to(e.x, e.y, e.z);
    // The callback keeps the closest hit so far, so every ray needs a fresh one.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    bw.dyn.rayTest(from, to, cb);
    hits += cb.hasHit();
  }
  benchmark::DoNotOptimize(hits);
}

// Must stay equal to the scene built in BM_Step150Bodies20Triggers_Vesper, where sizes are twice
// these half extents: the floor's {30, 0.5, 30} is {60, 1, 60} there.
void Bare150(BareWorld& bw) {
  bw.Static({0, -0.5f, 0}, {30, 0.5f, 30});
  for (int i = 0; i < kTriggers; ++i) bw.Static(TriggerPos(i), {1.5f, 1, 1.5f}, true);
  for (int i = 0; i < kBodies; ++i) bw.Dynamic(BodyPos(i), {0.5f, 0.5f, 0.5f});
}

void BM_Step150Bodies20Triggers_Vesper(benchmark::State& state) {
  QuietLog();
  vesper::Boot();
  World w;
  SceneObject& floor = w.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {60, 1, 60};
  for (int i = 0; i < kTriggers; ++i) {
    SceneObject& o = w.CreateObject("zone");
    o.transform().SetPosition(TriggerPos(i));
    auto& c = o.AddComponent<BoxCollider>();
    c.size = {3, 2, 3};
    c.isTrigger = true;
  }
  for (int i = 0; i < kBodies; ++i) {
    SceneObject& o = w.CreateObject("crate");
    o.transform().SetPosition(BodyPos(i));
    o.AddComponent<BoxCollider>().size = {1, 1, 1};
    o.AddComponent<RigidBody>();
  }
  PhysicsWorld& pw = w.System<PhysicsWorld>();
  BareWorld bw;
  Bare150(bw);
  // The sides alternate after every single step. Calling the physics hooks directly leaves the
  // rest of the world's frame out of the figure. On the bare side, zero substeps makes Bullet take
  // exactly one step of the length given, without splitting or interpolation.
  TimePair(
      state, 1,
      [&] {
        pw.OnPhysicsStep(0.02f);
        pw.OnAfterPhysicsStep();
      },
      [&] { bw.dyn.stepSimulation(0.02f, 0, 0.02f); });
  // Read once after the run, so it shows the pairs at the end and not an average.
  state.counters["triggerPairs"] = double(pw.triggerPairCount());
}

void BM_Step150Bodies20Triggers_Bullet(benchmark::State& state) {
  BareWorld bw;
  Bare150(bw);
  for (auto _ : state) bw.dyn.stepSimulation(0.02f, 0, 0.02f);
}

// --- The shipped level ---

bool LoadGamePlay(benchmark::State& state, World& world) {
  const std::string content = std::string(VESPER_SOURCE_DIR) + "/content";
  vesper::Boot();
  AssetCache::SetContentRoot(content);
  SceneManager::SetSceneFolder(content + "/scenes");
  QuietLog();
  std::string error;
  // The settings load first, and a failure there skips the scene; either way `error` holds the
  // reason for the skip.
  if (!ProjectSettings::Load(content + "/project.json", &error) ||
      !world.System<SceneManager>().LoadNow("GamePlay", &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);  // past the first frames' set-up
  return true;
}

void BM_GamePlayPhysics(benchmark::State& state) {
  World world;
  if (!LoadGamePlay(state, world)) return;
  PhysicsWorld& pw = world.System<PhysicsWorld>();
  pw.SyncTransforms();
  BareWorld bw;
  // The copy is taken after the level has run for a second, so both sides start from the same
  // settled poses and velocities.
  bw.CopyFrom(world);
  TimePair(
      state, 8,
      [&] {
        pw.OnPhysicsStep(0.02f);
        pw.OnAfterPhysicsStep();
      },
      [&] { bw.dyn.stepSimulation(0.02f, 0, 0.02f); });
  state.counters["colliders"] = double(bw.objects.size());
}

void BM_GamePlayBareBullet(benchmark::State& state) {
  World world;
  if (!LoadGamePlay(state, world)) return;
  // The loaded world serves only as the source of the copy and is not stepped in the loop.
  BareWorld bw;
  bw.CopyFrom(world);
  for (auto _ : state) bw.dyn.stepSimulation(0.02f, 0, 0.02f);
}

// --- Many static boxes, nested or flat ---

constexpr int kGroups = 10;  // 10 x 10 x 10 boxes

// Boxes in a 40 m square, each under two levels of turned and scaled parents when `deep`; a few
// dynamic boxes rest on the floor between them.
void BuildStaticBoxes(World& w, bool deep) {
  SceneObject& floor = w.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {100, 1, 100};
  SceneObject& root = w.CreateObject("level");
  // Only the deep layout hangs anything under this turned root; in the flat one it stays empty.
  root.transform().SetEulerAngles({0, 10, 0});
  for (int g = 0; g < kGroups; ++g) {
    SceneObject& group = w.CreateObject("group", deep ? &root.transform() : nullptr);
    for (int r = 0; r < kGroups; ++r) {
      SceneObject& row = w.CreateObject("row", deep ? &group.transform() : nullptr);
      for (int b = 0; b < kGroups; ++b) {
        SceneObject& box = w.CreateObject("box", deep ? &row.transform() : nullptr);
        // Each row holds two columns 1 m apart with five boxes each at 0.7 m. For g = 2, r = 3, b
        // = 5 this gives x = 8 - 20 + 1 = -11 and z = 12 - 20 + 1.4 = -6.6.
        box.transform().SetPosition({float(g) * 4 - 20 + float(b % 2), 0.5f, float(r) * 4 - 20 + float(b / 2) * 0.7f});
        box.transform().SetRotation(Quat::Euler({0, float(b) * 9, 0}));
        box.AddComponent<BoxCollider>().size = {0.3f, 1, 0.3f};
      }
      // Stretches boxes already placed. Row 9 has a factor of 1.09, which raises a centre from 0.5
      // to 0.545 and the half height to 0.545 too, so the boxes still stand on the floor.
      if (deep) row.transform().SetLocalScale({1, 1.0f + 0.01f * float(r), 1});
    }
  }
  for (int i = 0; i < 20; ++i) {
    SceneObject& o = w.CreateObject("crate");
    // Crates start with their undersides on the floor and clear of the posts: in the flat layout
    // the one at x = -18 stands between posts at -19 and -16. They have nowhere to fall, so the
    // world soon comes to rest.
    o.transform().SetPosition({float(i % 5) * 4 - 18, 0.5f, float(i / 5) * 4 - 18});
    o.AddComponent<BoxCollider>().size = {1, 1, 1};
    o.AddComponent<RigidBody>();
  }
}

// The bare copy holds world poses and ready-scaled shapes without any parents, so nesting adds no
// work there. A gap between the deep and flat ratios therefore points to the engine layer.
void StaticBoxes(benchmark::State& state, bool deep) {
  QuietLog();
  vesper::Boot();
  World w;
  BuildStaticBoxes(w, deep);
  PhysicsWorld& pw = w.System<PhysicsWorld>();
  pw.SyncTransforms();
  BareWorld bw;
  bw.CopyFrom(w);
  TimePair(
      state, 8,
      [&] {
        pw.OnPhysicsStep(0.02f);
        pw.OnAfterPhysicsStep();
      },
      [&] { bw.dyn.stepSimulation(0.02f, 0, 0.02f); });
}
void BM_StaticBoxes1000Deep(benchmark::State& state) { StaticBoxes(state, true); }
void BM_StaticBoxes1000Flat(benchmark::State& state) { StaticBoxes(state, false); }

}  // namespace

BENCHMARK(BM_Raycast_Vesper);
BENCHMARK(BM_Raycast_Bullet);
// 500 steps of 0.02 s are 10 simulated seconds. The bare benchmark below uses the same count, so
// both cover the same stretch of falling and settling.
BENCHMARK(BM_Step150Bodies20Triggers_Vesper)->Iterations(500)->UseManualTime();
BENCHMARK(BM_Step150Bodies20Triggers_Bullet)->Iterations(500);
// These worlds come to rest, and then our step skips Bullet's while the bare side still runs it
// whole: counts of iterations, since a run as long as our time asks for would spend a minute in
// the bare side.
BENCHMARK(BM_StaticBoxes1000Deep)
    ->Name("StaticBoxes1000Deep")
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// The count must match the deep variant's, since the ratio depends on how much of the run is spent
// at rest: 3000 iterations of 8 steps are 480 simulated seconds.
BENCHMARK(BM_StaticBoxes1000Flat)
    ->Name("StaticBoxes1000Flat")
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Last: these worlds load the level and become the current one.
BENCHMARK(BM_GamePlayPhysics)
    ->Name("GamePlayPhysics")
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Its loop holds nothing but the bare step, so the library's own timer and choice of iterations
// will do.
BENCHMARK(BM_GamePlayBareBullet)->Name("GamePlayBareBullet")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
