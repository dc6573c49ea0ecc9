/*
 * Scatters the target around a stored rest position while shake time is left, then writes the rest
 * position back every frame. OnCreate has to settle the target before OnEnable reads its position.
 */
#include "enemy/CameraShake.h"

#include "platform/core/World.h"

using namespace vesper;

void CameraShake::Reflect(ComponentType& t) {
  t.Field("camTransform", &CameraShake::camTransform)
      .Field("shakeDuration", &CameraShake::shakeDuration)
      .Field("shakeAmount", &CameraShake::shakeAmount)
      .Field("decreaseFactor", &CameraShake::decreaseFactor)
      .Op("ShakeDuration", &CameraShake::ShakeDuration);
}

void CameraShake::OnCreate() {
  if (!camTransform) camTransform = object().ref();
}

void CameraShake::OnEnable() {
  // Read again at each enable. While this component runs, OnFrame overwrites other local moves of
  // the target.
  if (SceneObject* o = camTransform.Get()) originalPos = o->transform().localPosition();
}

void CameraShake::OnFrame() {
  SceneObject* o = camTransform.Get();
  if (!o) return;
  if (shakeDuration > 0) {
    // Offsets start from the rest position, not the previous frame's, so the jitter cannot wander
    // off.
    o->transform().SetLocalPosition(originalPos + world().random().InsideUnitSphere() * shakeAmount);
    shakeDuration -= world().time().deltaTime * decreaseFactor;
  } else {
    shakeDuration = 0;
    o->transform().SetLocalPosition(originalPos);
  }
}
