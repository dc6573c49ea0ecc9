// First-person look and walking.
#include "platform/packages/FirstPersonController.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

namespace vesper {

namespace {
// Wraps an angle into -180 up to, but not including, 180: 350 becomes -10. Without this, a pitch
// read as 350 would clamp to +80 instead of staying slightly upward. fmod keeps the sign of its
// input, hence the correction for negatives.
float Signed(float degrees) {
  float a = std::fmod(degrees + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}
}  // namespace

// Null also covers a disabled or kinematic body; OnPhysicsStep then moves the transform itself.
RigidBody* FirstPersonController::Body() const {
  RigidBody* body = GetComponent<RigidBody>();
  return body && body->isActiveAndEnabled() && !body->isKinematic ? body : nullptr;
}

// Adopts the current pose, so the first look input turns from there rather than snapping to zero.
void FirstPersonController::OnEnable() {
  yaw_ = Signed(transform().localEulerAngles().y);
  pitch_ = 0;
  if (SceneObject* cam = cameraTransform.Get())
    pitch_ = Clamp(Signed(cam->transform().localEulerAngles().x), -kMaxPitch, kMaxPitch);
}

void FirstPersonController::OnDisable() {
  // Stop walking: a body left with its last velocity would slide on without input.
  if (RigidBody* body = Body()) body->SetVelocity({0, body->velocity().y, 0});
}

void FirstPersonController::SetLookAngles(float yawDegrees, float pitchDegrees) {
  yaw_ = Signed(yawDegrees);
  pitch_ = Clamp(Signed(pitchDegrees), -kMaxPitch, kMaxPitch);
  ApplyRotation();
}

void FirstPersonController::LookAt(const Vec3& point) {
  SceneObject* cam = cameraTransform.Get();
  Vec3 eye = cam ? cam->transform().position() : transform().position();
  Vec3 d = point - eye;
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-6f && std::fabs(d.y) < 1e-6f) return;
  // The body may sit under a turned parent: the yaw is local to it.
  float parentYaw = 0;
  if (Transform* p = transform().parent()) parentYaw = p->eulerAngles().y;
  // Positive pitch looks down, hence the minus: a point one metre right and one metre above the
  // eye gives world yaw 90 and pitch -45.
  SetLookAngles(std::atan2(d.x, d.z) * kRadToDeg - parentYaw, -std::atan2(d.y, flat) * kRadToDeg);
}

// Replaces the body's whole local rotation, dropping any tilt, but keeps the camera's own yaw and
// roll.
void FirstPersonController::ApplyRotation() {
  transform().SetLocalRotation(Quat::Euler(0, yaw_, 0));
  if (SceneObject* cam = cameraTransform.Get()) {
    Vec3 e = cam->transform().localEulerAngles();
    cam->transform().SetLocalRotation(Quat::Euler(pitch_, e.y, e.z));
  }
}

void FirstPersonController::OnFrame() {
  if (lookInput == Vec2{}) return;
  // Pixels are already this frame's movement, so no delta time is applied: 100 pixels at 0.15 turn
  // 15 degrees. The stored angles are the source, so a rotation set elsewhere is overwritten here.
  yaw_ = Signed(yaw_ + lookInput.x * lookSensitivity.x);
  pitch_ = Clamp(pitch_ - lookInput.y * lookSensitivity.y, -kMaxPitch, kMaxPitch);
  ApplyRotation();
}

Vec3 FirstPersonController::DesiredVelocity() const {
  Vec2 m = moveInput;
  // Caps diagonals: (1, 1) becomes about (0.71, 0.71), so speed stays at walkSpeed. Shorter input
  // is kept and walks slower.
  if (m.Length() > 1) m = m.Normalized();
  Vec3 local{m.x * walkSpeed, 0, m.y * walkSpeed};
  Vec3 v = transform().rotation() * local;
  return {v.x, 0, v.z};
}

void FirstPersonController::OnPhysicsStep() {
  Vec3 v = DesiredVelocity();
  if (RigidBody* body = Body()) {
    body->SetVelocity({v.x, body->velocity().y, v.z});  // gravity keeps the vertical part
    return;
  }
  transform().Translate(v * world().time().fixedDeltaTime);
}

void FirstPersonController::Reflect(ComponentType& t) {
  t.Field("lookInput", &FirstPersonController::lookInput)
      .Field("moveInput", &FirstPersonController::moveInput)
      .Field("lookSensitivity", &FirstPersonController::lookSensitivity)
      .Field("walkSpeed", &FirstPersonController::walkSpeed)
      .Field("cameraTransform", &FirstPersonController::cameraTransform)
      .Property("yaw", &FirstPersonController::yaw, &FirstPersonController::SetYaw)
      .Op("LookAt", &FirstPersonController::LookAt);
}

}  // namespace vesper
