// Offers an action button for an interactable object on the pickable layer that stays inside
// this trigger volume, re-binding it every physics step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

class ToCheckObject : public vesper::Component {
  VESPER_COMPONENT(ToCheckObject, vesper::Component)

 public:
  vesper::Ref<vesper::Button> ActionButton;

  void OnTriggerStay(vesper::Collider& other) override;
};
