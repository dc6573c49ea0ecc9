/*
 * Maps screen pixels to world rays and world points back to pixels through view space, where the
 * visible half-height at a depth is that depth times the tangent of half the field of view. Both
 * mappings use the same clamped angle and aspect, so a change to one must be matched in the other.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {
float AspectOf(Vec2 screen) { return screen.y > 0 ? screen.x / screen.y : 1.0f; }
}  // namespace

CameraRay Camera::ScreenPointToRay(Vec2 point, Vec2 screen) const {
  float tanHalf = std::tan(Clamp(fieldOfView, 1e-3f, 179.0f) * kDegToRad * 0.5f);
  float nx = screen.x > 0 ? point.x / screen.x * 2 - 1 : 0;
  float ny = screen.y > 0 ? point.y / screen.y * 2 - 1 : 0;
  // At 60 degrees on a 1920x1080 screen, the top-right corner has nx = ny = 1 and gives about
  // (1.026, 0.577, 1).
  Vec3 local{nx * tanHalf * AspectOf(screen), ny * tanHalf, 1};
  const Transform& t = transform();
  Quat rot = t.rotation();
  CameraRay ray;
  ray.direction = (rot * local).Normalized();
  // `local` has z = 1, so scaling it by the near distance lands on the near plane.
  ray.origin = t.position() + rot * (local * nearClipPlane);
  return ray;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screen) const {
  const Transform& t = transform();
  Vec3 v = t.rotation().Inverse() * (world - t.position());
  float tanHalf = std::tan(Clamp(fieldOfView, 1e-3f, 179.0f) * kDegToRad * 0.5f);
  // A point level with the eye has no projection, so the screen centre stands in rather than a
  // division by nearly zero.
  if (std::fabs(v.z) < 1e-6f) return {screen.x * 0.5f, screen.y * 0.5f, v.z};
  float nx = v.x / (v.z * tanHalf * AspectOf(screen));
  float ny = v.y / (v.z * tanHalf);
  return {(nx + 1) * 0.5f * screen.x, (ny + 1) * 0.5f * screen.y, v.z};
}

Mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = transform();
  // Unit scale keeps the object's own scale from stretching the view.
  return Mat4::TRS(t.position(), t.rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return Mat4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Camera* Camera::Main(const World& world) {
  // Called every frame by several components: this visits only the cameras.
  return world.FindComponent<Camera>(
      [](Camera& c) { return c.isActiveAndEnabled() && c.object().CompareTag("MainCamera"); });
}

Camera* Camera::main() {
  World* w = World::Current();
  return w ? Main(*w) : nullptr;
}

void Camera::Reflect(ComponentType& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearColor", &Camera::clearColor)
      .Field("depth", &Camera::depth);
}

}  // namespace vesper
