/*
 * Keeps a body moving along the last velocity it was given while turning it to face that way. Move
 * stores the flattened velocity and updates the animator at once; OnFrame then reads the stored
 * value each frame to shift the position and turn by a limited angle. When a navigation agent
 * already moves the object, only the turning is left to OnFrame.
 */
#include "platform/packages/ThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float YawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) * kRadToDeg; }
// Takes the short way round: from 170 to -170 is +20, not -340.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

Animator* ThirdPersonCharacter::Anim() const {
  if (Animator* a = animator.Get()) return a;
  return GetComponent<Animator>();
}

// The navigation layer is not a dependency of the packages, so the agent is found by its
// registered name and asked through its field.
bool ThirdPersonCharacter::AgentMovesBody() const {
  // A missing or disabled agent, or one without a true boolean in that field, leaves the mover to
  // carry the body.
  Component* agent = object().GetComponent("NavAgent");
  if (!agent || !agent->enabled() || !agent->type()) return false;
  const FieldInfo* f = agent->type()->FindField("updatePosition");
  if (!f) return false;
  Value v = f->get(*agent);
  return v.IsBool() && v.AsBool();
}

void ThirdPersonCharacter::Move(Vec3 velocity, bool crouch, bool jump) {
  (void)jump;
  Vec3 v = Flat(velocity);
  // The velocity persists between calls, so one NaN would otherwise spoil the position on every
  // later frame.
  if (!std::isfinite(v.x) || !std::isfinite(v.z)) v = Vec3{};
  velocity_ = v;
  crouch_ = crouch;
  float speed = v.Length();
  forward_ = 0;
  if (speed > 1e-4f && fullStrideSpeed > 0) {
    // Only the stride along the facing counts: a body facing away turns first.
    Vec3 facing = Flat(transform().forward());
    // At half the full stride speed and 60 degrees off the facing, this gives 0.5 * 0.5 = 0.25.
    float along = facing.Length() > 1e-4f ? std::max(0.f, Dot(facing * (1 / facing.Length()), v * (1 / speed))) : 1.f;
    forward_ = Clamp01(speed / fullStrideSpeed) * along;
  }
  if (Animator* a = Anim()) {
    a->SetFloat("Forward", forward_);
    if (a->HasParameter("Crouch")) a->SetBool("Crouch", crouch);
  }
}

void ThirdPersonCharacter::OnFrame() {
  float speed = velocity_.Length();
  if (speed <= 1e-4f) return;
  float dt = world().time().deltaTime;
  Transform& t = transform();
  if (!AgentMovesBody()) t.SetPosition(t.position() + velocity_ * (moveSpeedMultiplier * dt));
  float stride = fullStrideSpeed > 0 ? Clamp01(speed / fullStrideSpeed) : 1.f;
  // At half stride the defaults give 270 degrees a second, or 5.4 degrees in a 0.02 second frame.
  // The clamp below applies that limit without overshooting a smaller remaining angle.
  float turnSpeed = Lerp(stationaryTurnSpeed, movingTurnSpeed, stride);
  float delta = DeltaAngle(YawOf(t.forward()), YawOf(velocity_));
  float maxTurn = turnSpeed * dt;
  delta = std::clamp(delta, -maxTurn, maxTurn);
  if (std::fabs(delta) > 1e-5f) t.SetRotation(Quat::AngleAxis(delta, Vec3::Up()) * t.rotation());
}

void ThirdPersonCharacter::Reflect(ComponentType& t) {
  t.Field("stationaryTurnSpeed", &ThirdPersonCharacter::stationaryTurnSpeed)
      .Field("movingTurnSpeed", &ThirdPersonCharacter::movingTurnSpeed)
      .Field("fullStrideSpeed", &ThirdPersonCharacter::fullStrideSpeed)
      .Field("moveSpeedMultiplier", &ThirdPersonCharacter::moveSpeedMultiplier)
      .Field("animator", &ThirdPersonCharacter::animator)
      .Op("Move", &ThirdPersonCharacter::MoveAlong);
}

}  // namespace vesper
