/*
 * Moves and turns by the same fraction of what is left each physics step, so the motion slows
 * toward the view; without a view it stays put.
 */
#include "player/cameraMove.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

using namespace vesper;

void cameraMove::Reflect(ComponentType& t) {
  t.Field("trasitionSpeed", &cameraMove::trasitionSpeed).Field("currentview", &cameraMove::currentview);
}

namespace {
// From `a` toward `b` by the fraction t along the shorter arc, in degrees.
float LerpAngle(float a, float b, float t) {
  // From 350 to 10 the raw difference is -340, which becomes 20, so half way is 360 and not 180.
  float d = std::fmod(b - a, 360.f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  return a + d * t;
}
}  // namespace

void cameraMove::OnPhysicsStep() {
  SceneObject* view = currentview.Get();
  if (!view) return;
  const float t = Clamp01(world().time().fixedDeltaTime * trasitionSpeed);
  Transform& own = transform();
  const Vec3 p = own.position();
  own.SetPosition(p + (view->transform().position() - p) * t);
  const Vec3 a = own.eulerAngles(), b = view->transform().eulerAngles();
  own.SetEulerAngles({LerpAngle(a.x, b.x, t), LerpAngle(a.y, b.y, t), LerpAngle(a.z, b.z, t)});
}
