// A rigid body: moves its object by the physics simulation (dynamic) or follows it
// (kinematic). Colliders on its object and on children without a body of their own make up
// its shape.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

namespace physics_detail {
struct BodySlot;
}

/// Axes a body may not move along or turn about; combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) { return (int(set) & int(flag)) != 0; }

enum class ForceMode {
  Force,           ///< newtons, over the next step
  Acceleration,    ///< metres per second squared, whatever the mass
  Impulse,         ///< mass x metres per second, at once
  VelocityChange,  ///< metres per second, at once, whatever the mass
};

class RigidBody : public Component {
  VESPER_COMPONENT(RigidBody, Component)

 public:
  // Settings: read by the physics world before each step, so changing them takes effect on
  // the next step.
  float mass = 1;  ///< kilograms; values below 0.0001 count as 0.0001
  float drag = 0;  ///< linear damping per second, 0..1 of the speed
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Kinematic bodies are moved by their transform (code, a parent, animation) and push
  /// dynamic bodies; forces and impulses do not move them.
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  ~RigidBody() override;
  void OnEnable() override;
  void OnDisable() override;

  /// World-space linear velocity, metres per second.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// World-space angular velocity, radians per second.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Same as AddForce(impulse, ForceMode::Impulse): a 1 kg body given (0, 5, 0) moves up at 5.
  void AddImpulse(const Vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  /// Moves a body to a pose at once (dynamic bodies keep their velocity).
  void MovePosition(const Vec3& position);

  bool IsInWorld() const { return slot_ != nullptr; }

 private:
  friend class PhysicsWorld;
  physics_detail::BodySlot* slot_ = nullptr;  // owned by the PhysicsWorld while in it
  // Kept while the body is out of the world, handed over when it joins.
  Vec3 velocity_{};
  Vec3 angularVelocity_{};
};

}  // namespace vesper
