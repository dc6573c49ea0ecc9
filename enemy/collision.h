// A volume that hides its own object when the player touches it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class collision : public vesper::Component {
  VESPER_COMPONENT(collision, vesper::Component)

 public:
  void OnTriggerEnter(vesper::Collider& other) override;
};
