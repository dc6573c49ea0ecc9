// A simple shake: jitters a transform's local position within a radius while its shake time
// runs down, and holds it at rest otherwise.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class CameraShake : public vesper::Component {
  VESPER_COMPONENT(CameraShake, vesper::Component)

 public:
  /// What is shaken; the own object when not set.
  vesper::ObjectRef camTransform;
  float shakeDuration = 0;   ///< seconds left
  float shakeAmount = 0.7f;  ///< metres
  float decreaseFactor = 1;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void ShakeDuration(float t) { shakeDuration = t; }

  vesper::Vec3 restPosition() const { return originalPos; }

 private:
  vesper::Vec3 originalPos;
};
