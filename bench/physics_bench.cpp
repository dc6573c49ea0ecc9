// Physics costs side by side: ray casts and a full step (150 bodies, 20 triggers) through the
// engine layer, against the same scene built straight on Bullet.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "app/boot/Boot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

using namespace vesper;

namespace {

constexpr int kStatic = 150;
constexpr int kBodies = 150;
constexpr int kTriggers = 20;

Vec3 StaticPos(int i) { return {float(i % 15) * 2.0f - 14, 0.5f, float(i / 15) * 2.0f - 10}; }
Vec3 BodyPos(int i) { return {float(i % 10) * 1.5f - 7, 1.0f + float(i / 10) * 1.1f, float(i % 7) * 0.3f}; }
Vec3 TriggerPos(int i) { return {float(i % 5) * 4.0f - 8, 1, float(i / 5) * 4.0f - 6}; }

std::vector<std::pair<Vec3, Vec3>> Rays() {
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 64; ++i)
    rays.push_back({{float(i % 8) * 3 - 12, 0.5f, -20}, Vec3{float(i % 5) * 0.05f, 0, 1}.Normalized()});
  return rays;
}

// --- The same scenes on bare Bullet ---
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btMotionState>> motions;
  BareWorld() { dyn.setGravity({0, -9.81f, 0}); }
  ~BareWorld() {
    for (auto& o : objects) dyn.removeCollisionObject(o.get());
  }
  void Static(Vec3 p, Vec3 half, bool trigger = false) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    dyn.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
  }
  void Dynamic(Vec3 p, Vec3 half) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1, inertia);
    motions.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z})));
    auto rb = std::make_unique<btRigidBody>(1, motions.back().get(), shapes.back().get(), inertia);
    dyn.addRigidBody(rb.get());
    objects.push_back(std::move(rb));
  }
};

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
    Vec3 e = r.first + r.second * 50;
    btVector3 to(e.x, e.y, e.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    bw.dyn.rayTest(from, to, cb);
    hits += cb.hasHit();
  }
  benchmark::DoNotOptimize(hits);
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
  for (auto _ : state) {
    pw.OnPhysicsStep(0.02f);
    pw.OnAfterPhysicsStep();
  }
  state.counters["triggerPairs"] = double(pw.triggerPairCount());
}

void BM_Step150Bodies20Triggers_Bullet(benchmark::State& state) {
  BareWorld bw;
  bw.Static({0, -0.5f, 0}, {30, 0.5f, 30});
  for (int i = 0; i < kTriggers; ++i) bw.Static(TriggerPos(i), {1.5f, 1, 1.5f}, true);
  for (int i = 0; i < kBodies; ++i) bw.Dynamic(BodyPos(i), {0.5f, 0.5f, 0.5f});
  for (auto _ : state) bw.dyn.stepSimulation(0.02f, 0, 0.02f);
}

}  // namespace

BENCHMARK(BM_Raycast_Vesper);
BENCHMARK(BM_Raycast_Bullet);
BENCHMARK(BM_Step150Bodies20Triggers_Vesper)->Iterations(500);
BENCHMARK(BM_Step150Bodies20Triggers_Bullet)->Iterations(500);
BENCHMARK_MAIN();
