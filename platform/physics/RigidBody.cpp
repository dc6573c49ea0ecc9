// RigidBody: joins the physics world while enabled and shown; velocities and forces go to the
// simulation when the body is in it and are kept on the component otherwise.
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace vesper {

using namespace physics_detail;

namespace {
// Settings changed this frame (kinematic, constraints) must hold before a velocity or an
// impulse is handed to the simulation.
void Settle(const RigidBody& b) { b.world().System<PhysicsWorld>().Flush(); }
}  // namespace

RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() { world().System<PhysicsWorld>().Add(*this); }

void RigidBody::OnDisable() { world().System<PhysicsWorld>().Remove(*this); }

Vec3 RigidBody::velocity() const { return slot_ ? BodyVelocity(*slot_) : velocity_; }

void RigidBody::SetVelocity(const Vec3& v) {
  if (slot_) Settle(*this);
  if (slot_)
    SetBodyVelocity(*slot_, v);
  else
    velocity_ = v;
}

Vec3 RigidBody::angularVelocity() const { return slot_ ? BodyAngularVelocity(*slot_) : angularVelocity_; }

void RigidBody::SetAngularVelocity(const Vec3& w) {
  if (slot_) Settle(*this);
  if (slot_)
    SetBodyAngularVelocity(*slot_, w);
  else
    angularVelocity_ = w;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  float m = std::max(mass, 0.0001f);
  if (slot_) Settle(*this);
  if (slot_) {
    BodyAddForce(*slot_, force, mode, false, m);
    return;
  }
  // Out of the world only the instant kinds can be kept, as a velocity to start with.
  if (mode == ForceMode::Impulse) velocity_ += force / m;
  if (mode == ForceMode::VelocityChange) velocity_ += force;
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic || !slot_) return;
  Settle(*this);
  if (!slot_) return;
  BodyAddForce(*slot_, torque, mode, true, std::max(mass, 0.0001f));
}

bool RigidBody::IsSleeping() const { return slot_ && BodySleeping(*slot_); }

void RigidBody::WakeUp() {
  if (slot_) BodyWake(*slot_);
}

void RigidBody::Sleep() {
  if (slot_) BodySleep(*slot_);
}

void RigidBody::MovePosition(const Vec3& position) {
  // The physics world notices the transform moved and carries the body along before the next
  // step, for dynamic and kinematic bodies alike.
  transform().SetPosition(position);
}

// Kilograms, drag rates per second, `constraints` by name or number.
void RigidBody::Reflect(ComponentType& t) {
  t.movesObject = true;
  t.Field("mass", &RigidBody::mass)
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("constraints", &RigidBody::constraints)
      .Op("AddImpulse", &RigidBody::AddImpulse)
      .Op("WakeUp", &RigidBody::WakeUp)
      .Op("Sleep", &RigidBody::Sleep);
}

}  // namespace vesper
