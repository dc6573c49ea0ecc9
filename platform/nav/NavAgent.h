// An agent that walks its object over the navigation mesh: plans a path to a destination,
// steers along its corners with acceleration and braking, turns toward where it goes, and
// stops within its stopping distance.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"

namespace vesper {

class NavigationSystem;

class NavAgent : public Component {
  VESPER_COMPONENT(NavAgent, Component)

 public:
  float speed = 3.5f;           ///< top speed, m/s
  float angularSpeed = 120.0f;  ///< turning, degrees/s
  float acceleration = 8.0f;    ///< m/s², also the braking rate
  float stoppingDistance = 0;   ///< stop this far (along the path) from the destination
  bool autoBraking = true;      ///< slow down to arrive rather than overshoot
  bool isStopped = false;       ///< keeps the path but brakes to a halt
  bool updatePosition = true;   ///< off: plan and simulate only; the transform is left alone
  bool updateRotation = true;
  uint32_t areaMask = NavMesh::AllAreas;
  float radius = 0.4f;
  float height = 1.8f;
  float baseOffset = 0;  ///< height of the object's pivot above the mesh

  /// Plans a path to the mesh point nearest `target`. False when the agent is not on the mesh
  /// or nothing walkable lies near the target; the previous path then stays.
  bool SetDestination(Vec3 target);
  /// Puts the agent (and, with updatePosition, its object) on the mesh point nearest `p` and
  /// drops its path. False when there is none near.
  bool Warp(Vec3 p);
  void ResetPath();

  Vec3 destination() const { return destination_; }
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 v) { velocity_ = v; }
  /// Where steering wants to go this frame, at the speed it wants (zero once arrived).
  Vec3 desiredVelocity() const { return desiredVelocity_; }
  /// The simulated position on the mesh (equals the object's with updatePosition on).
  Vec3 nextPosition() const { return nextPosition_; }
  void SetNextPosition(Vec3 p);
  /// Along the path to its end; 0 without a path.
  float remainingDistance() const { return remainingDistance_; }
  /// Paths are planned at once, so never pending.
  bool pathPending() const { return false; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return pathStatus_; }
  bool isOnNavMesh() const { return follower_.placed(); }
  /// The corner the agent is heading for.
  Vec3 steeringTarget() const { return steeringTarget_; }
  /// The current path from the agent's position (empty without one).
  NavMeshPath path();

  void OnEnable() override;
  void OnDisable() override;

  /// One frame of movement; called by NavigationSystem after the per-frame hooks.
  void Step(float dt);

 private:
  NavigationSystem& Nav() const;
  /// Keeps the follower on the current mesh and in step with the object. False when the agent
  /// cannot be placed.
  bool Sync(const NavMeshData& mesh);
  bool Replan(const NavMeshData& mesh);
  void UpdateRemaining(const NavMeshData& mesh);
  Vec3 Extents() const;
  Vec3 FeetOf(const Vec3& objectPosition) const { return objectPosition - Vec3::Up() * baseOffset; }
  void Place(const Vec3& feet);

  NavPathFollower follower_;
  uint64_t meshGeneration_ = 0;
  Vec3 destination_{};
  Vec3 velocity_{};
  Vec3 desiredVelocity_{};
  Vec3 nextPosition_{};
  Vec3 steeringTarget_{};
  Vec3 lastWritten_{};  // where we last put the object, to notice others moving it
  bool wrote_ = false;
  float remainingDistance_ = 0;
  bool hasPath_ = false;
  bool reachesEnd_ = true;
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathComplete;
  uint32_t plannedMask_ = NavMesh::AllAreas;
  std::vector<Vec3> corners_;
  // What corners_ and the distances were worked out from: a Step right after SetDestination
  // finds them still current and does not look ahead again.
  struct Looked {
    uint32_t changes = 0;
    uint32_t mask = 0;
    uint64_t generation = 0;
    Vec3 from{};
    bool hasPath = false;
    bool valid = false;
  } looked_;
};

}  // namespace vesper
