// The nun's second machine: wanders to random points of the navigation mesh around her, notices
// anything on its detection layers within a sphere, runs after the player, and while something
// is within her attack sphere calls the attack of the sight component every frame.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"

class EnemySightNew;

class Enemy : public vesper::Component {
  VESPER_COMPONENT(Enemy, vesper::Component)

 public:
  enum class State { Patrol = 0, Chase = 1, Attack = 2, None = 3 };

  State EnemyState = State::Patrol;
  float WalkSpeed = 1;                 ///< m/s while patrolling
  float RunSpeed = 2;                  ///< m/s while chasing
  float DetectDistance = 7;            ///< metres
  float AttackDistance = 1.5f;         ///< metres; also the stopping distance while chasing
  float ChaseAfterAttackDistance = 2;  ///< seconds the attack sphere must be empty to chase again
  float PatrolRadiusMin = 20;          ///< metres
  float PatrolRadiusMax = 40;          ///< metres
  float PatrolTime = 15;               ///< seconds between random destinations
  float AttackTime = 3;
  vesper::LayerMask GroundLayer = 0;  ///< its bits are the navigation areas of destinations
  vesper::LayerMask DetectLayer = 0;  ///< physics layers the spheres see

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  void SetNunPositionRotation(vesper::ObjectRef DummyPos);
  void StopAgent();
  void SetTarget();
  bool ReachDestination() const;

  // For tests and tools.
  float chaseLostTime() const { return currentPatrolDistance; }
  float attackLostTime() const { return CurrentChaseDistance; }
  vesper::Vec3 patrolDestination() const { return visionTarget; }
  bool dead() const { return Dead; }

 private:
  void Patrol(float dt);
  void Chase(float dt);
  void Attack(float dt);
  bool Detect(float radius) const;
  bool Moving() const;
  void TurnToward(const vesper::Vec3& t, float dt);
  void NewDestination();

  vesper::Ref<vesper::Animator> Anim;
  vesper::Ref<vesper::NavAgent> Agent;
  float CurrentChaseDistance = 0;   // seconds in Attack with the attack sphere empty
  float currentPatrolDistance = 0;  // seconds in Chase with the detection sphere empty
  float PatrolTimer = 0;
  vesper::ObjectRef Target;
  bool Damaged = false;
  bool Dead = false;
  vesper::Ref<EnemySightNew> Attackk;
  vesper::Vec3 visionTarget;
  bool missReported = false;
};
