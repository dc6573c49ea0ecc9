// A one-flash effect: each time its object is shown it hides itself again 0.05 s (scaled) later.
#pragma once

#include "platform/core/Component.h"

class DestroyAfterTimeParticle : public vesper::Component {
  VESPER_COMPONENT(DestroyAfterTimeParticle, vesper::Component)

 public:
  /// Kept for scene data that sets it; the flash length is fixed at 0.05 s.
  float timeToDestroy = 0.8f;

  void OnEnable() override;
  /// Hides this object. Called by name ("disableParticle").
  void disableParticle();
};
