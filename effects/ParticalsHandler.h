// A switch for a particle object, for buttons and callback lists to show and hide it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class ParticalsHandler : public vesper::Component {
  VESPER_COMPONENT(ParticalsHandler, vesper::Component)

 public:
  vesper::ObjectRef Particles;

  /// Shows `Particles` when true, hides it when false.
  void ParticleState(bool state);
};
