// The nun's second machine: the random patrol destination, detection and the chase, the attack
// sphere calling the sight's attack every frame, the lost time that adds up across sightings, and
// stopping for good.
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

using St = Enemy::State;

// Runs the second machine with the sight machine's steering switched off, so every change of
// destination or speed comes from Enemy. The sight component stays in place because the attack
// state calls into it. Tests place the player or a crate around the nun, step the world and read
// back the state, the agent and the lost-time counter.
class EnemyMachineTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    sight->CanControl = false;  // this machine alone steers
    enemy->SetEnabled(true);
    // Far enough from the nun at the origin that she begins on patrol, yet still on the floor,
    // which ends at z = -20.
    player->transform().SetPosition({0, 0, -18});
  }
};

TEST_F(EnemyMachineTest, PicksADestinationOnTheFirstPatrolFrameAndTheNextAfterPatrolTime) {
  enemy->PatrolRadiusMin = 5;
  enemy->PatrolRadiusMax = 8;
  Release();
  EXPECT_EQ(enemy->EnemyState, St::Patrol);
  const Vec3 first = enemy->patrolDestination();
  EXPECT_NE(first, Vec3{});
  EXPECT_EQ(agent->destination(), first);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 1);
  EXPECT_FLOAT_EQ(agent->speed, enemy->WalkSpeed);
  // The two waits bracket the patrol time: the destination holds at 14.9 s and has changed by 15.1
  // s.
  Seconds(14.9);
  EXPECT_EQ(enemy->patrolDestination(), first);
  Seconds(0.2);
  EXPECT_NE(enemy->patrolDestination(), first);
}

TEST_F(EnemyMachineTest, DetectsAnythingOnItsLayersButChasesThePlayer) {
  Release();
  SceneObject& crate = world.CreateObject("Crate");
  crate.SetLayer(kPlayerLayer);
  crate.transform().SetPosition({3, 0.5f, 0});
  crate.AddComponent<BoxCollider>();
  // Detection takes one frame and only switches the state; speed, stopping distance and
  // destination follow on the next, hence the two separate steps.
  Frames(1);
  EXPECT_EQ(enemy->EnemyState, St::Chase);
  EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0);
  Frames(1);
  EXPECT_FLOAT_EQ(agent->speed, enemy->RunSpeed);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, enemy->AttackDistance);
  // The crate is 3 m away and the player 18 m, so this tells which of them she chases.
  EXPECT_LT(Distance(agent->destination(), player->transform().position()), 0.2f);
}

TEST_F(EnemyMachineTest, LostTimeAddsUpAcrossSightings) {
  Release();
  PlacePlayer({0, 0, 5});
  Frames(2);
  ASSERT_EQ(enemy->EnemyState, St::Chase);
  PlacePlayer({0, 0, -18});
  Seconds(1.5);
  EXPECT_EQ(enemy->EnemyState, St::Chase);
  EXPECT_NEAR(enemy->chaseLostTime(), 1.5f, 0.02f);
  // Placed relative to the nun, who has moved during the chase.
  PlacePlayer(nun->transform().position() + Vec3{0, 0, 5});
  Seconds(1);
  EXPECT_EQ(enemy->EnemyState, St::Chase);
  EXPECT_NEAR(enemy->chaseLostTime(), 1.5f, 0.02f);  // not reset by finding the player again
  PlacePlayer({0, 0, -18});
  // The counter resumes at 1.5 s: 1.95 s still chases and 2.05 s gives up, although neither
  // absence alone lasted 2 s.
  Seconds(0.45);
  EXPECT_EQ(enemy->EnemyState, St::Chase);
  Seconds(0.1);
  EXPECT_EQ(enemy->EnemyState, St::Patrol);
  EXPECT_FLOAT_EQ(enemy->chaseLostTime(), 0);
}

TEST_F(EnemyMachineTest, WithinTheAttackSphereItAttacksEveryFrameAndFallsBackToChase) {
  Release();
  PlacePlayer(nun->transform().position() + Vec3{0, 0, 1.2f});
  Frames(3);
  ASSERT_EQ(enemy->EnemyState, St::Attack);
  EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0.5f);
  Log::Clear();
  Frames(10);
  // Exactly one line a frame, so the attack is neither skipped nor called twice.
  EXPECT_EQ(Count("Hamara Chal raha hai"), 10);
  EXPECT_TRUE(anim->GetBool("Attack"));
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);
  // Out of the attack sphere: back to the chase after ChaseAfterAttackDistance seconds in all.
  PlacePlayer(nun->transform().position() + Vec3{0, 0, 5});
  Seconds(1.9);
  EXPECT_EQ(enemy->EnemyState, St::Attack);
  Seconds(0.15);
  EXPECT_EQ(enemy->EnemyState, St::Chase);
}

TEST_F(EnemyMachineTest, ReachedNeedsAFinishedPathWithinStoppingDistance) {
  Release();
  agent->ResetPath();
  EXPECT_TRUE(enemy->ReachDestination());  // no path: nothing left to walk
  agent->SetDestination(nun->transform().position() + Vec3{6, 0, 0});
  // Asked before any frame has run: a destination just set 6 m away must not pass for a finished
  // path.
  EXPECT_FALSE(enemy->ReachDestination());
}

TEST_F(EnemyMachineTest, StopAgentEndsAllPerFrameWorkAndSetTargetChases) {
  Release();
  enemy->SetTarget();
  EXPECT_EQ(enemy->EnemyState, St::Chase);
  enemy->StopAgent();
  EXPECT_EQ(enemy->EnemyState, St::None);
  EXPECT_TRUE(agent->isStopped);
  EXPECT_FALSE(agent->updatePosition);
  const Vec3 at = nun->transform().position();
  // Well within detection range, so a machine still running would leave None within the second.
  PlacePlayer(at + Vec3{0, 0, 1});
  Seconds(1);
  EXPECT_EQ(enemy->EnemyState, St::None);
  EXPECT_EQ(nun->transform().position(), at);
}

TEST_F(EnemyMachineTest, SetNunPositionRotationCopiesTheDummysPose) {
  Release();
  SceneObject& dummy = world.CreateObject("Dummy");
  dummy.transform().SetPositionAndRotation({3, 0, 4}, Quat::Euler(0, 90, 0));
  enemy->SetNunPositionRotation(dummy.ref());
  EXPECT_EQ(nun->transform().position(), (Vec3{3, 0, 4}));
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_NEAR(nun->transform().forward().x, 1, 1e-4f);
}

}  // namespace
}  // namespace vesper::test
