// Steps taken while everything sleeps skip the simulation's work. Skipping must leave every
// pose, every hook and every later step exactly as the whole step would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// What a run leaves that a skipped step could change: poses to the bit, the hooks heard in
// order, and whether the crate slept where it was expected to.
struct Outcome {
  std::vector<uint32_t> poses;
  std::vector<std::string> crateHeard, zoneHeard;
  std::vector<bool> crateAsleep;
  size_t quietSteps = 0;
};

void Record(Outcome& out, const SceneObject& o) {
  const Vec3 p = o.transform().position();
  const Quat q = o.transform().rotation();
  for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    out.poses.push_back(bits);
  }
}

// A crate dropped into a trigger zone on the floor and a ball rolling to rest beside it. Both
// fall asleep; the zone is hidden and shown while they sleep; the crate is thrown, lands on
// its edge and tumbles to rest again, then the ball is woken by code.
Outcome RunScene(bool skip) {
  World w;
  w.System<PhysicsWorld>().SetSkipQuietSteps(skip);
  auto box = [&](const std::string& name, Vec3 pos, Vec3 size, bool trigger) -> SceneObject& {
    SceneObject& o = w.CreateObject(name);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  };
  box("floor", {0, -0.5f, 0}, {40, 1, 40}, false);
  SceneObject& zone = box("zone", {0, 0.5f, 0}, {2, 1, 2}, true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  SceneObject& crate = box("crate", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, false);
  crate.transform().SetRotation(Quat::Euler({0, 20, 0}));
  auto& body = crate.AddComponent<RigidBody>();
  auto& crateLog = crate.AddComponent<ContactLog>();
  SceneObject& ball = w.CreateObject("ball");
  ball.transform().SetPosition({3, 0.3f, 0});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  auto& ballBody = ball.AddComponent<RigidBody>();

  Outcome out;
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) w.Step(0.02f);
    Record(out, crate);
    Record(out, ball);
    out.crateAsleep.push_back(body.IsSleeping());
  };
  steps(300);  // settled and asleep
  zone.SetActive(false);
  steps(20);
  zone.SetActive(true);
  steps(20);
  body.AddImpulse({0.8f, 3, 0.3f});
  body.AddTorque({0, 0, 2}, ForceMode::VelocityChange);
  steps(10);  // in the air
  steps(400);
  ballBody.WakeUp();
  steps(200);
  out.crateHeard = crateLog.events;
  out.zoneHeard = zoneLog.events;
  out.quietSteps = w.System<PhysicsWorld>().quietStepCount();
  return out;
}

}  // namespace

TEST_F(PhysicsTest, QuietStepsEndWhereWholeStepsDo) {
  const Outcome skipped = RunScene(true), whole = RunScene(false);
  EXPECT_EQ(whole.quietSteps, 0u);
  // Most of the run is quiet, and the crate slept, flew and slept again.
  EXPECT_GT(skipped.quietSteps, 500u);
  EXPECT_EQ(skipped.crateAsleep, (std::vector<bool>{true, true, true, false, true, true}));
  EXPECT_EQ(skipped.poses, whole.poses);
  EXPECT_EQ(skipped.crateHeard, whole.crateHeard);
  EXPECT_EQ(skipped.zoneHeard, whole.zoneHeard);
  // The zone kept hearing the sleeping crate stay and heard it come back once shown; the crate
  // hit the floor again after the throw.
  auto count = [](const std::vector<std::string>& heard, const std::string& e) {
    return std::count(heard.begin(), heard.end(), e);
  };
  EXPECT_EQ(count(skipped.zoneHeard, "enter crate"), 2);
  EXPECT_GT(count(skipped.zoneHeard, "stay crate"), 800);
  EXPECT_EQ(count(skipped.crateHeard, "exit zone"), 1);
  EXPECT_GE(count(skipped.crateHeard, "hit floor"), 2);
}
