// Agents walking levels built in code: detours, arrival, stopping distance, warps, paths
// that cannot be completed, and planning without moving.
#include <gtest/gtest.h>

#include "NavTestScene.h"
#include "platform/core/Registry.h"

using namespace vesper;
using namespace vesper::navtest;

namespace {

class NavAgentTest : public NavTest {
 protected:
  // A 20 x 20 room with a 10 m wall across the middle (x = 0, z in [-5, 5]).
  void BuildWalledRoom(World& w) {
    Floor(w, {0, 0, 0}, {20, 20});
    Box(w, "wall", {0, 1, 0}, {0.4f, 2, 10}, /*walkable=*/false);
  }
  // The nun's arrival test.
  static bool Reached(const NavAgent& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity().SquaredLength() == 0) && a.pathStatus() == NavMeshPathStatus::PathComplete;
  }
};

TEST_F(NavAgentTest, WalksAroundAnObstacleAndArrives) {
  World w;
  BuildWalledRoom(w);
  NavAgent& agent = Agent(w, {-6, 0, 0});
  agent.speed = 3;
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_TRUE(agent.hasPath());
  // The way round the wall's end is well over the straight 12 m.
  EXPECT_GT(agent.remainingDistance(), 15.0f);
  EXPECT_GE(agent.path().corners.size(), 3u);

  Transform& t = agent.transform();
  bool crossedWall = false;
  const bool arrived = RunUntil(w, 20, [&] {
    const Vec3 p = t.position();
    if (std::abs(p.x) < 0.2f && std::abs(p.z) < 5.0f) crossedWall = true;
    return Reached(agent);
  });
  ASSERT_TRUE(arrived) << "stuck at " << t.position().x << ", " << t.position().z;
  EXPECT_FALSE(crossedWall);
  EXPECT_NEAR(t.position().x, 6, 0.05f);
  EXPECT_NEAR(t.position().z, 0, 0.05f);
  EXPECT_NEAR(t.position().y, 0, 0.12f);
  EXPECT_EQ(agent.velocity(), Vec3{});
  EXPECT_EQ(agent.desiredVelocity(), Vec3{});
  // Turned toward its last heading: travelling +x after rounding the wall.
  EXPECT_GT(t.forward().x, 0.5f);
}

TEST_F(NavAgentTest, StopsWithinStoppingDistanceForEachBrakingMode) {
  // Without braking it coasts on from the stopping point, but never past the target.
  for (auto [braking, minLeft] : {std::pair{true, 1.3f}, std::pair{false, 0.4f}}) {
    SCOPED_TRACE(braking ? "auto braking" : "no braking");
    World w;
    Floor(w, {0, 0, 0}, {20, 20});
    NavAgent& agent = Agent(w, {-5, 0, 0});
    agent.stoppingDistance = 1.5f;
    agent.autoBraking = braking;
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    ASSERT_TRUE(RunUntil(w, 10, [&] { return Reached(agent); }));
    const float left = Distance(agent.transform().position(), {5, 0, 0});
    EXPECT_LE(left, 1.5f + 0.05f);
    EXPECT_GT(left, minLeft);
    // And it stays put.
    const Vec3 stoppedAt = agent.transform().position();
    for (int i = 0; i < 30; ++i) w.Step(1.0f / 60);
    EXPECT_EQ(agent.transform().position(), stoppedAt);
  }
}

TEST_F(NavAgentTest, SpeedAndAccelerationLimitTheWalk) {
  World w;
  Floor(w, {0, 0, 0}, {40, 10});
  NavAgent& agent = Agent(w, {-15, 0, 0});
  agent.speed = 2;
  agent.acceleration = 4;
  ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
  w.Step(1.0f / 60);
  EXPECT_NEAR(agent.velocity().Length(), 4.0f / 60, 1e-3f);  // one frame of acceleration
  EXPECT_NEAR(agent.desiredVelocity().Length(), 2.0f, 1e-3f);
  for (int i = 0; i < 120; ++i) w.Step(1.0f / 60);
  EXPECT_NEAR(agent.velocity().x, 2.0f, 1e-3f);
  // isStopped brakes to a halt but keeps the path.
  agent.isStopped = true;
  ASSERT_TRUE(RunUntil(w, 2, [&] { return agent.velocity().SquaredLength() == 0; }));
  EXPECT_TRUE(agent.hasPath());
  const float x = agent.transform().position().x;
  w.Step(1.0f / 60);
  EXPECT_EQ(agent.transform().position().x, x);
}

TEST_F(NavAgentTest, WarpMovesOntoTheMeshAndDropsThePath) {
  World w;
  BuildWalledRoom(w);
  NavAgent& agent = Agent(w, {-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  ASSERT_TRUE(agent.Warp({4, 0.5f, 3}));
  EXPECT_NEAR(agent.transform().position().x, 4, 1e-4f);
  EXPECT_NEAR(agent.transform().position().z, 3, 1e-4f);
  EXPECT_NEAR(agent.transform().position().y, 0, 0.12f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0);
  // Off the mesh: refused, nothing moves.
  EXPECT_FALSE(agent.Warp({60, 0, 60}));
  EXPECT_FALSE(agent.Warp({std::numeric_limits<float>::infinity(), 0, 0}));
  EXPECT_NEAR(agent.transform().position().x, 4, 1e-4f);
  // The next walk starts from the warped spot.
  ASSERT_TRUE(agent.SetDestination({6, 0, 3}));
  EXPECT_NEAR(agent.remainingDistance(), 2, 0.05f);
}

TEST_F(NavAgentTest, UnreachableDestinationsGivePartialPathsOrFail) {
  World w;
  Floor(w, {0, 0, 0}, {10, 10});
  Floor(w, {20, 0, 0}, {6, 6});  // an island with a 7 m gap
  NavAgent& agent = Agent(w, {0, 0, 0});
  ASSERT_TRUE(agent.SetDestination({20, 0, 0}));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
  ASSERT_TRUE(RunUntil(w, 10, [&] { return agent.velocity().SquaredLength() == 0 && w.time().frameCount > 5; }));
  EXPECT_NEAR(agent.transform().position().x, 5 - 0.4f, 0.2f);  // the edge nearest the island
  EXPECT_FALSE(Reached(agent));                                 // partial never counts as arrived

  // Nowhere near the mesh: refused, and its partial path stays.
  EXPECT_FALSE(agent.SetDestination({0, 0, 50}));
  EXPECT_FALSE(agent.SetDestination({std::numeric_limits<float>::infinity(), 0, 0}));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavAgentTest, AreaMaskKeepsTheAgentOutOfExcludedAreas) {
  World w;
  // Two rooms joined by a short corridor in area 3, and a long way round in area 0.
  Floor(w, {-6, 0, 0}, {4, 4});
  Floor(w, {6, 0, 0}, {4, 4});
  Floor(w, {0, 0, 0}, {8.2f, 2}, /*area=*/3);
  Floor(w, {-6, 0, 8}, {4, 14});
  Floor(w, {6, 0, 8}, {4, 14});
  Floor(w, {0, 0, 13}, {16, 4});
  NavAgent& agent = Agent(w, {-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  const float direct = agent.remainingDistance();
  EXPECT_LT(direct, 13);

  agent.areaMask = NavMesh::AllAreas & ~(1u << 3);
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_GT(agent.remainingDistance(), 25);
  bool enteredCorridor = false;
  RunUntil(w, 30, [&] {
    const Vec3 p = agent.transform().position();
    if (std::abs(p.x) < 3.5f && std::abs(p.z) < 1.0f) enteredCorridor = true;
    return Reached(agent);
  });
  EXPECT_TRUE(Reached(agent));
  EXPECT_FALSE(enteredCorridor);
}

TEST_F(NavAgentTest, WithoutUpdatePositionItPlansButLeavesTheTransform) {
  World w;
  Floor(w, {0, 0, 0}, {20, 20});
  NavAgent& agent = Agent(w, {-5, 0, 0});
  agent.updatePosition = false;
  agent.updateRotation = false;
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  for (int i = 0; i < 60; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(agent.transform().position(), (Vec3{-5, 0, 0}));
  EXPECT_EQ(agent.transform().rotation(), Quat::Identity());
  EXPECT_GT(agent.nextPosition().x, -4.0f);
  EXPECT_GT(agent.desiredVelocity().x, 1.0f);
}

TEST_F(NavAgentTest, FollowsWhenOthersMoveItsObject) {
  World w;
  Floor(w, {0, 0, 0}, {20, 20});
  NavAgent& agent = Agent(w, {-5, 0, 0});
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  w.Step(1.0f / 60);
  agent.transform().SetPosition({-5, 0, 6});  // a teleport by game code
  w.Step(1.0f / 60);
  EXPECT_NEAR(agent.nextPosition().z, 6, 0.1f);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_NEAR(agent.remainingDistance(), Distance({-5, 0, 6}, {5, 0, 0}), 0.2f);
}

TEST_F(NavAgentTest, OperationsAreCallableByName) {
  World w;
  Floor(w, {0, 0, 0}, {20, 20});
  NavAgent& agent = Agent(w, {0, 0, 0});
  ASSERT_EQ(Registry::Call(agent, "SetDestination", Value(Vec3{3, 0, 0})), Registry::CallResult::Ok);
  EXPECT_TRUE(agent.hasPath());
  ASSERT_EQ(Registry::Call(agent, "ResetPath", Value()), Registry::CallResult::Ok);
  EXPECT_FALSE(agent.hasPath());
  const ComponentType* type = Registry::Instance().Find("NavAgent");
  ASSERT_NE(type, nullptr);
  std::string err;
  ASSERT_TRUE(type->FindField("stoppingDistance")->set(agent, Value(2.5), err)) << err;
  EXPECT_EQ(agent.stoppingDistance, 2.5f);
}

}  // namespace
