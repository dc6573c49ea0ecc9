// In the second mode, while the guidance flag is on, anything entering this volume fires the
// conditional callback list it names.
#pragma once

#include "gameplay/ConditionalTriggerEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class TriggerChecker : public vesper::Component {
  VESPER_COMPONENT(TriggerChecker, vesper::Component)

 public:
  vesper::Ref<ConditionalTriggerEvents> checkEvent;

  void OnTriggerEnter(vesper::Collider& other) override;
};
