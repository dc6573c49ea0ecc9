// Particles that drift away from the viewer and then remove themselves. Each time the object is
// shown it takes the main camera's facing at that moment as its drift, so a later turn of the
// camera does not bend the drift, and it destroys itself 4 s (scaled) later.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

class ParitcleMoving : public vesper::Component {
  VESPER_COMPONENT(ParitcleMoving, vesper::Component)

 public:
  float speed = 2;

  void OnEnable() override;
  void OnFrame() override;

  /// The drift direction taken when the object was last shown.
  const vesper::Vec3& driftDirection() const { return target; }

 private:
  vesper::Routine DestroyLater();

  vesper::Vec3 target{};
};
