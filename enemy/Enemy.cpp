/*
 * Runs the enemy as a state machine stepped once per frame: Patrol walks to random points on the
 * navigation mesh, Chase sends the agent after the target, and Attack turns toward it and calls
 * the sight component's onAttack. Sphere overlaps on DetectLayer drive the changes, with timers
 * delaying the way back from Attack to Chase and from Chase to Patrol. Other code can force a
 * chase through SetTarget or halt her through StopAgent, whose Dead flag OnFrame checks first.
 */
#include "enemy/Enemy.h"

#include <algorithm>

#include "enemy/EnemySightNew.h"
#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

using namespace vesper;

void Enemy::Reflect(ComponentType& t) {
  Registry::Instance().RegisterEnum<State>("Enemy.State", {{"Patrol", 0}, {"Chase", 1}, {"Attack", 2}, {"None", 3}});
  t.Field("EnemyState", &Enemy::EnemyState)
      .Field("WalkSpeed", &Enemy::WalkSpeed)
      .Field("RunSpeed", &Enemy::RunSpeed)
      .Field("DetectDistance", &Enemy::DetectDistance)
      .Field("AttackDistance", &Enemy::AttackDistance)
      .Field("ChaseAfterAttackDistance", &Enemy::ChaseAfterAttackDistance)
      .Field("PatrolRadiusMin", &Enemy::PatrolRadiusMin)
      .Field("PatrolRadiusMax", &Enemy::PatrolRadiusMax)
      .Field("PatrolTime", &Enemy::PatrolTime)
      .Field("AttackTime", &Enemy::AttackTime)
      .Field("GroundLayer", &Enemy::GroundLayer)
      .Field("DetectLayer", &Enemy::DetectLayer)
      .Op("SetNunPositionRotation", &Enemy::SetNunPositionRotation)
      .Op("StopAgent", &Enemy::StopAgent)
      .Op("SetTarget", &Enemy::SetTarget)
      .Op("ReachDestination", &Enemy::ReachDestination);
}

void Enemy::OnCreate() {
  Anim = GetComponent<Animator>();
  Agent = GetComponent<NavAgent>();
  Attackk = GetComponent<EnemySightNew>();
}

void Enemy::OnFirstFrame() {
  EnemyState = State::Patrol;
  // Starting with a full timer makes the first patrol step with a positive frame time choose a
  // destination, instead of waiting out PatrolTime.
  PatrolTimer = PatrolTime;
}

void Enemy::OnFrame() {
  if (Dead) return;
  // Her animator, agent and sight sit on her own object; without them she cannot act at all.
  if (!Require(Anim, "Anim") || !Require(Agent, "Agent") || !Require(Attackk, "Attackk")) return;
  const float dt = world().time().deltaTime;
  switch (EnemyState) {
    case State::Patrol: Patrol(dt); break;
    case State::Chase: Chase(dt); break;
    case State::Attack: Attack(dt); break;
    case State::None: break;
  }
}

bool Enemy::Detect(float radius) const {
  return !Physics::OverlapSphere(transform().position(), radius, DetectLayer).empty();
}

bool Enemy::Moving() const { return Agent->velocity().SquaredLength() != 0; }

bool Enemy::ReachDestination() const {
  const NavAgent* a = Agent.Get();
  if (!a) return false;
  // Arrival needs a computed, complete path and a place within stopping distance, and then either
  // no path left or a standstill. A partial path does not count, even at its end.
  return !a->pathPending() && a->remainingDistance() <= a->stoppingDistance &&
         (!a->hasPath() || a->velocity().SquaredLength() == 0) && a->pathStatus() == NavMeshPathStatus::PathComplete;
}

void Enemy::TurnToward(const Vec3& t, float dt) {
  const Vec3 dir = (t - transform().position()).Normalized();
  if (dir.SquaredLength() == 0) return;
  Quat look = Quat::LookRotation(dir);
  // A turn about the vertical only: x and z dropped, y and w kept (renormalised to stay a
  // rotation).
  look = Quat{0, look.y, 0, look.w}.Normalized();
  // The frame time is used as the share of the turn still left: a 0.02 second frame covers 2
  // percent of it, so she eases into the new heading. The clamp stops a frame longer than a second
  // from turning past it.
  transform().SetRotation(Quat::Slerp(transform().rotation(), look, std::clamp(dt, 0.f, 1.f)));
}

void Enemy::NewDestination() {
  Random& rng = world().random();
  const float r = rng.Range(PatrolRadiusMin, PatrolRadiusMax);
  // The point can lie anywhere inside a ball of radius r, so PatrolRadiusMin limits the ball's
  // size and not the distance walked: with r at 20 it may still fall 1 unit away.
  const Vec3 p = transform().position() + rng.InsideUnitSphere() * r;
  NavHit hit;
  if (!NavMesh::SamplePosition(p, r, GroundLayer, hit)) {
    // A miss has no point to walk to: she keeps the destination she had rather than walking
    // toward infinity.
    if (!missReported)
      Log::Warning("Enemy \"%s\": no navigation mesh within %.1f of (%.2f, %.2f, %.2f); she keeps her destination",
                   object().Path().c_str(), r, p.x, p.y, p.z);
    missReported = true;
    return;
  }
  Agent->SetDestination(hit.position);
  visionTarget = hit.position;
}

void Enemy::Patrol(float dt) {
  NavAgent& a = *Agent;
  a.isStopped = false;
  a.stoppingDistance = 1;
  a.speed = WalkSpeed;
  PatrolTimer += dt;
  if (PatrolTimer > PatrolTime) {
    NewDestination();
    // Reset even when NewDestination found no mesh, so a miss is tried again only after another
    // PatrolTime.
    PatrolTimer = 0;
  }
  Anim->SetFloat("Forward", Moving() && !ReachDestination() ? 0.5f : 0.f);
  if (Detect(DetectDistance)) {
    Anim->SetFloat("Forward", 0);
    // Detect reports only that something on DetectLayer is near, not what it is; the target is
    // always the GameManager's player.
    if (GameManager* gm = GameManager::instance.Get()) Target = gm->Player;
    EnemyState = State::Chase;
  } else {
    TurnToward(visionTarget, dt);
  }
}

void Enemy::Chase(float dt) {
  // A set Damaged flag keeps the chase going with nobody in range. Otherwise
  // currentPatrolDistance, which holds seconds, adds up the undetected time and sends her back to
  // patrol at 2; until then the agent keeps its last destination.
  if (!Detect(DetectDistance) && !Damaged) {
    currentPatrolDistance += dt;
    if (currentPatrolDistance >= 2) {
      EnemyState = State::Patrol;
      currentPatrolDistance = 0;
    }
    return;
  }
  NavAgent& a = *Agent;
  a.isStopped = false;
  // The agent stops at the same distance that Detect uses below for the change to Attack.
  a.stoppingDistance = AttackDistance;
  a.speed = RunSpeed;
  if (SceneObject* t = Target.Get()) a.SetDestination(t->transform().position());
  if (Moving() && !ReachDestination()) Anim->SetFloat("Forward", 1);
  if (Detect(AttackDistance)) {
    Anim->SetFloat("Forward", 0.5f);
    EnemyState = State::Attack;
  }
}

void Enemy::Attack(float dt) {
  if (Detect(AttackDistance)) {
    if (SceneObject* t = Target.Get()) TurnToward(t->transform().position(), dt);
    Attackk->onAttack();
    Log::Info("Hamara Chal raha hai");
    return;
  }
  // This too is a sum of seconds, so ChaseAfterAttackDistance acts as a delay: at 3 she resumes
  // the chase once she has spent 3 seconds in this state with nothing in attack range.
  CurrentChaseDistance += dt;
  if (ChaseAfterAttackDistance <= CurrentChaseDistance) {
    EnemyState = State::Chase;
    CurrentChaseDistance = 0;
  }
}

void Enemy::SetNunPositionRotation(ObjectRef DummyPos) {
  if (!Require(DummyPos, "DummyPos")) return;
  transform().SetPositionAndRotation(DummyPos->transform().position(), DummyPos->transform().rotation());
}

void Enemy::StopAgent() {
  Dead = true;
  if (NavAgent* a = Agent.Get()) {
    // With both updates off the agent no longer drives the transform, which leaves her pose to
    // calls such as SetNunPositionRotation.
    a->updateRotation = false;
    a->updatePosition = false;
    a->isStopped = true;
  }
  EnemyState = State::None;
}

// Starts a chase without any detection. If nothing comes within DetectDistance and Damaged is not
// set, Chase still gives up by its 2 second count; while Dead is set, OnFrame does not act on the
// new state.
void Enemy::SetTarget() {
  if (GameManager* gm = GameManager::instance.Get()) Target = gm->Player;
  EnemyState = State::Chase;
}
