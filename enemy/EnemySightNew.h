// The nun's sight and waypoint patrol: a four-state machine run by the routine "FSM" that walks
// the waypoint group of the current activity, sees the player along three rays, stops to stare
// where the player came into her trigger volume, chases through the character mover, and owns
// the attack that starts her attack animation and hands the player's camera to the rotator.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

class EnemySightNew : public vesper::Component {
  VESPER_COMPONENT(EnemySightNew, vesper::Component)

 public:
  enum class states { PATROL = 0, CHASE = 1, ATTACK = 2, INVESTIGATE = 3 };

  /// Off: no waypoints are set up, no routine runs and no rays are cast (the trigger volume
  /// and `onAttack` still work).
  bool CanControl = true;
  float fieldOfView = 360;
  bool playerInSight = false;
  vesper::Ref<vesper::NavAgent> agent;
  vesper::Ref<vesper::ThirdPersonCharacter> character;
  vesper::Ref<vesper::SphereCollider> col;
  vesper::Ref<vesper::Animator> anim;
  vesper::ObjectRef mainCamera;
  /// One waypoint group per activity index; a group's children, in order, are its waypoints.
  std::vector<vesper::ObjectRef> butcherSpawnPoints;
  states state = states::PATROL;
  bool alive = false;
  /// The patrol loop; its length is authored, its entries are filled at start-up.
  std::vector<vesper::ObjectRef> waypoints;
  float patrolSpeed = 0.5f;  ///< m/s
  float chaseSpeed = 0;      ///< m/s
  vesper::ObjectRef target;
  /// The point on the nun the player's camera turns toward during the attack.
  vesper::ObjectRef PlayerLookAt;
  float attackDistance = 2.5f;  ///< metres: seen at or within this, she attacks
  vesper::ObjectRef player;
  vesper::Ref<vesper::Collider> playercol;
  vesper::Ref<vesper::Camera> mycam;
  vesper::Vec3 investigateSpot;
  float timer = 0;             ///< seconds spent investigating
  float investigateWait = 10;  ///< seconds an investigation lasts
  float heightMultiplier = 0;  ///< height of the sight rays' origin; 0.59 from start-up on
  float sightDistance = 60;    ///< metres

  /// The start-up operation: also run directly by the nun countdown when it releases her.
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(vesper::Collider& other) override;
  void OnTriggerExit(vesper::Collider& other) override;

  /// The attack: layer 1 up, "Attack" on, and the player's camera turned toward the nun.
  void onAttack();

  /// The waypoint being walked to.
  int wayPointIndex() const { return wayPointInd; }

 private:
  vesper::Routine FSM();
  void Patrol();
  void Chase();
  void Investigate();
  void SightTest();
  /// Sets the agent's destination; a failure is logged once until one succeeds again.
  void Go(const vesper::Vec3& where);

  int wayPointInd = 0;
  bool pathReported = false;  // a failed destination has been logged and none has worked since
};
