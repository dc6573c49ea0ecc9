// Internal to the physics module: what RigidBody needs from the simulation without seeing the
// physics library's types.
#pragma once

#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"

namespace vesper::physics_detail {

Vec3 BodyVelocity(const BodySlot& b);
void SetBodyVelocity(BodySlot& b, const Vec3& v);
Vec3 BodyAngularVelocity(const BodySlot& b);
void SetBodyAngularVelocity(BodySlot& b, const Vec3& w);
void BodyAddForce(BodySlot& b, const Vec3& f, ForceMode mode, bool torque, float mass);
bool BodySleeping(const BodySlot& b);
void BodyWake(BodySlot& b);
void BodySleep(BodySlot& b);

}  // namespace vesper::physics_detail
