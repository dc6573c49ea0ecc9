// Eases its own object toward `currentview` every physics step while an item is held (items
// enable it on the gameplay controller's object and point it at what they put in the hands).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class cameraMove : public vesper::Component {
  VESPER_COMPONENT(cameraMove, vesper::Component)

 public:
  /// Fraction of the way covered per second of physics time.
  float trasitionSpeed = 0;
  vesper::ObjectRef currentview;

  void OnPhysicsStep() override;
};
