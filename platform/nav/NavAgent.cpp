// Steering is our own over a Detour path corridor rather than dtCrowd: Vesper has one or two
// agents per level, needs no agent-to-agent avoidance, and this way velocity, braking and
// the stopping distance behave exactly as documented in NavAgent.h.
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

namespace vesper {
namespace {
constexpr float kArrived = 1e-3f;  // closer than this to the stopping point counts as there
constexpr int kSteerCorners = 8;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vec3 Flat(Vec3 v) {
  v.y = 0;
  return v;
}
}  // namespace

NavigationSystem& NavAgent::Nav() const { return world().System<NavigationSystem>(); }

// Size of the search box around a point when looking for the mesh. The defaults give {1, 2, 1}:
// 0.4 * 2.5 is 1, and a height of 1.8 is raised to 2.
Vec3 NavAgent::Extents() const {
  const float side = std::max(1.0f, radius * 2.5f);
  return {side, std::max(2.0f, height), side};
}

void NavAgent::OnEnable() { Nav().AddAgent(*this); }

void NavAgent::OnDisable() {
  world().System<NavigationSystem>().RemoveAgent(*this);
  // The path is kept, but an agent enabled again starts from rest.
  velocity_ = desiredVelocity_ = Vec3{};
}

// Takes over the follower's position and notes where the object stands now, so call it after the
// follower has been placed or moved and after the transform is written. Sync compares against that
// note.
void NavAgent::Place(const Vec3& feet) {
  (void)feet;
  nextPosition_ = follower_.position();
  lastWritten_ = FeetOf(transform().position());
  wrote_ = true;
}

bool NavAgent::Sync(const NavMeshData& mesh) {
  NavigationSystem& nav = Nav();
  if (meshGeneration_ != nav.meshGeneration()) {
    follower_.Unplace();
    meshGeneration_ = nav.meshGeneration();
  }
  const Vec3 feet = FeetOf(transform().position());
  if (!follower_.placed()) {
    // With updatePosition off the object may stand elsewhere, so after the first placement the
    // simulated position is the one to resume from.
    const Vec3 from = updatePosition || !wrote_ ? feet : nextPosition_;
    if (!follower_.Place(mesh, from, Extents(), areaMask)) return false;
    Place(from);
    if (hasPath_) Replan(mesh);  // the mesh changed under an agent on its way
    return true;
  }
  // The limit is squared: a shift of more than 0.1 mm counts as a move by others.
  if (updatePosition && (feet - lastWritten_).SquaredLength() > 1e-8f) {
    // Someone else moved the object: follow over the surface, or jump if it was teleported.
    const Vec3 slid = follower_.MoveTo(mesh, feet, areaMask);
    // Height is ignored here; only ending more than 0.5 m away on the ground plane counts as a
    // teleport.
    if (Flat(slid - feet).Length() > 0.5f && follower_.Place(mesh, feet, Extents(), areaMask) && hasPath_) Replan(mesh);
    Place(feet);
  }
  return true;
}

// Plans again to the stored destination. Unlike in SetDestination, a failure drops the path, and
// as Step and Sync replan only while hasPath_ is set, it is not retried on its own.
bool NavAgent::Replan(const NavMeshData& mesh) {
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  if (!follower_.SetTarget(mesh, destination_, Extents(), areaMask, status)) {
    follower_.ClearPath();
    status = NavMeshPathStatus::PathInvalid;
  }
  pathStatus_ = status;
  hasPath_ = status != NavMeshPathStatus::PathInvalid;
  plannedMask_ = areaMask;
  return hasPath_;
}

void NavAgent::UpdateRemaining(const NavMeshData& mesh) {
  looked_ = {follower_.changes(), areaMask, meshGeneration_, nextPosition_, hasPath_, true};
  corners_.clear();
  reachesEnd_ = true;
  remainingDistance_ = 0;
  steeringTarget_ = nextPosition_;
  if (!hasPath_ || !follower_.placed()) return;
  follower_.Corners(mesh, areaMask, kSteerCorners, corners_, reachesEnd_);
  Vec3 at = nextPosition_;
  for (const Vec3& c : corners_) {
    // Sums leg by leg: from the origin, corners at (3, 0, 0) and (3, 0, 4) give 3 + 4 = 7.
    remainingDistance_ += Distance(at, c);
    at = c;
  }
  if (!reachesEnd_) remainingDistance_ += Distance(at, follower_.target());  // beyond the corners we looked at
  if (!corners_.empty()) steeringTarget_ = corners_[0];
}

bool NavAgent::SetDestination(Vec3 target) {
  if (!Finite(target)) return false;
  const NavMeshData& mesh = Nav().Mesh();
  if (!Sync(mesh)) return false;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  if (!follower_.SetTarget(mesh, target, Extents(), areaMask, status)) return false;
  destination_ = status == NavMeshPathStatus::PathInvalid ? target : follower_.target();
  pathStatus_ = status;
  hasPath_ = status != NavMeshPathStatus::PathInvalid;
  plannedMask_ = areaMask;
  // Lets callers read remainingDistance right after this call, before the next Step.
  UpdateRemaining(mesh);
  return hasPath_;
}

bool NavAgent::Warp(Vec3 p) {
  if (!Finite(p)) return false;
  NavigationSystem& nav = Nav();
  const NavMeshData& mesh = nav.Mesh();
  meshGeneration_ = nav.meshGeneration();
  if (!follower_.Place(mesh, p, Extents(), areaMask)) return false;
  hasPath_ = false;
  velocity_ = desiredVelocity_ = Vec3{};
  nextPosition_ = follower_.position();
  // The object moves before Place records its position; otherwise the next Sync would take this
  // write for someone else's move.
  if (updatePosition) transform().SetPosition(nextPosition_ + Vec3::Up() * baseOffset);
  Place(nextPosition_);
  UpdateRemaining(mesh);
  return true;
}

// Velocity stays, so with a positive acceleration the following Steps brake the agent rather than
// stop it dead.
void NavAgent::ResetPath() {
  looked_.valid = false;  // what follows is not what UpdateRemaining would leave
  hasPath_ = false;
  if (follower_.placed()) follower_.ClearPath();
  corners_.clear();
  remainingDistance_ = 0;
  steeringTarget_ = nextPosition_;
}

void NavAgent::SetNextPosition(Vec3 p) {
  if (!Finite(p)) return;
  const NavMeshData& mesh = Nav().Mesh();
  if (!Sync(mesh)) return;
  // Moves over the surface from the current position and keeps the path, where Warp looks for a
  // new place and drops it.
  nextPosition_ = follower_.MoveTo(mesh, p, areaMask);
  UpdateRemaining(mesh);
}

NavMeshPath NavAgent::path() {
  NavMeshPath p;
  if (!hasPath_ || !follower_.placed()) return p;
  const NavMeshData& mesh = Nav().Mesh();
  // The path was found on an older mesh; the result stays empty until Sync has placed the agent on
  // the new one.
  if (meshGeneration_ != Nav().meshGeneration()) return p;
  bool reachesEnd = true;
  follower_.Corners(mesh, areaMask, 256, p.corners, reachesEnd);
  p.corners.insert(p.corners.begin(), nextPosition_);
  p.status = pathStatus_;
  return p;
}

void NavAgent::Step(float dt) {
  const NavMeshData& mesh = Nav().Mesh();
  if (!Sync(mesh)) {
    velocity_ = desiredVelocity_ = Vec3{};
    return;
  }
  if (hasPath_ && (areaMask != plannedMask_ || !follower_.IsValid(mesh, areaMask))) Replan(mesh);
  const bool current = looked_.valid && looked_.changes == follower_.changes() && looked_.mask == areaMask &&
                       looked_.generation == meshGeneration_ && looked_.hasPath == hasPath_ &&
                       looked_.from == nextPosition_;
  if (!current) UpdateRemaining(mesh);

  const Vec3 pos = nextPosition_;
  Vec3 desired{};
  if (hasPath_ && !isStopped && !corners_.empty()) {
    const float toStop = remainingDistance_ - stoppingDistance;
    if (toStop > kArrived) {
      const Vec3 dir = Flat(corners_[0] - pos).Normalized();
      // Example for the braking cap below: at acceleration 8, 1 m left allows sqrt(16) = 4 m/s,
      // above the default speed of 3.5, while 0.25 m left allows only 2.
      float v = std::max(speed, 0.0f);
      // The speed from which braking at `acceleration` stops exactly at the stopping point.
      if (autoBraking && reachesEnd_ && acceleration > 0) v = std::min(v, std::sqrt(2 * acceleration * toStop));
      desired = dir * v;
    }
  }
  desiredVelocity_ = desired;
  // Limits the change per frame: acceleration 8 and a dt of 0.1 allow 0.8 m/s. Zero or negative
  // acceleration takes the desired velocity at once.
  velocity_ = acceleration > 0 ? MoveTowards(velocity_, desired, acceleration * dt) : desired;

  Vec3 step = velocity_ * dt;
  if (hasPath_ && reachesEnd_ && corners_.size() <= 1) {
    // Never past the end of the path: arriving there ends the motion.
    const Vec3 toEnd = corners_.empty() ? Vec3{} : Flat(corners_[0] - pos);
    // An empty corner list makes toEnd zero, so leftover velocity is dropped too.
    if (Flat(step).Length() >= toEnd.Length()) {
      step = toEnd;
      velocity_ = Vec3{};
    }
  }
  if (step.SquaredLength() > 0) nextPosition_ = follower_.MoveTo(mesh, pos + step, areaMask);
  UpdateRemaining(mesh);

  if (updateRotation) {
    const Vec3 heading = Flat(velocity_);
    if (heading.Length() > 1e-3f) {
      const Quat current = transform().rotation();
      const Quat wanted = Quat::LookRotation(heading.Normalized());
      const float angle = Quat::Angle(current, wanted);
      const float maxTurn = std::max(angularSpeed, 0.0f) * dt;
      // An agent 90 degrees off, at 120 degrees/s and a dt of 0.1, turns 12 degrees, a Slerp
      // fraction of 12 / 90. An angle of zero takes the first branch, which avoids dividing by it.
      transform().SetRotation(angle <= maxTurn ? wanted : Quat::Slerp(current, wanted, maxTurn / angle));
    }
  }
  if (updatePosition) {
    const Vec3 objectPos = nextPosition_ + Vec3::Up() * baseOffset;
    if ((objectPos - transform().position()).SquaredLength() > 1e-10f) transform().SetPosition(objectPos);
    // Read back from the transform, since the write above may be skipped and rounding may differ;
    // Sync compares against the same kind of reading.
    lastWritten_ = FeetOf(transform().position());
    wrote_ = true;
  }
}

void NavAgent::Reflect(ComponentType& t) {
  t.Field("speed", &NavAgent::speed)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("autoBraking", &NavAgent::autoBraking)
      .Field("isStopped", &NavAgent::isStopped)
      .Field("updatePosition", &NavAgent::updatePosition)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("areaMask", &NavAgent::areaMask)
      .Field("radius", &NavAgent::radius)
      .Field("height", &NavAgent::height)
      .Field("baseOffset", &NavAgent::baseOffset)
      .Op("SetDestination", &NavAgent::SetDestination)
      .Op("Warp", &NavAgent::Warp)
      .Op("ResetPath", &NavAgent::ResetPath);
}

}  // namespace vesper
