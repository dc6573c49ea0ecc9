// An environment switch: the player walking in shows one of the outer, inner and lower pieces
// and hides the other two.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ENV_Active : public vesper::Component {
  VESPER_COMPONENT(ENV_Active, vesper::Component)

 public:
  enum class EnvType { outer = 0, inner = 1, lower = 2 };

  EnvType env = EnvType::outer;
  vesper::ObjectRef outer;
  vesper::ObjectRef inner;
  vesper::ObjectRef lower;

  void OnTriggerEnter(vesper::Collider& other) override;
};
