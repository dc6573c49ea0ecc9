// Turns the main camera toward a killer: every physics step while enabled it takes the player's
// body controller away and slerps the camera toward looking at `currentview`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class CameraRotator : public vesper::Component {
  VESPER_COMPONENT(CameraRotator, vesper::Component)

 public:
  float trasitionSpeed = 0;
  /// What to turn toward; set by whoever enables the component.
  vesper::ObjectRef currentview;

  void OnPhysicsStep() override;
};
