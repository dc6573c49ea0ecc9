// The first-person body controller: look input turns the body (yaw) and pitches its camera,
// move input walks the body on the ground plane of its yaw. Feeders (the touch look field, the
// joystick, game glue) write the inputs each frame; the controller does not clear them.
//
// Look input is in screen pixels this frame, times lookSensitivity in degrees per pixel. Move
// input is two axes in -1..1 (x strafes right, y walks forward), times walkSpeed in metres per
// second. With a dynamic rigid body on the same object the controller sets the body's horizontal
// velocity on each physics step (gravity keeps the vertical part); without one (or with a
// kinematic one) it moves the transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

class RigidBody;

class FirstPersonController : public Component {
  VESPER_COMPONENT(FirstPersonController, Component)

 public:
  static constexpr float kMaxPitch = 80;

  Vec2 lookInput;
  Vec2 moveInput;
  Vec2 lookSensitivity{0.15f, 0.15f};
  float walkSpeed = 3;
  /// The camera object pitched by the look input (usually a child of the body).
  ObjectRef cameraTransform;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  /// Turns the body to `yawDegrees`, keeping the camera's pitch.
  void SetYaw(float yawDegrees) { SetLookAngles(yawDegrees, pitch_); }
  /// Sets the body's yaw and the camera's pitch (clamped) at once.
  void SetLookAngles(float yawDegrees, float pitchDegrees);
  /// Turns body and camera so the camera looks at `point`.
  void LookAt(const Vec3& point);
  /// The velocity the move input asks for this step (world space, horizontal).
  Vec3 DesiredVelocity() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  void ApplyRotation();
  RigidBody* Body() const;
  float yaw_ = 0, pitch_ = 0;
};

}  // namespace vesper
