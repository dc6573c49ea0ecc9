// A callback list that fires only while the guidance flag (GameManager::TaskCompleted) is on.
// Trigger volumes, the action button, items and the music box hand their conditional hooks here.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

class ConditionalTriggerEvents : public vesper::Component {
  VESPER_COMPONENT(ConditionalTriggerEvents, vesper::Component)

 public:
  vesper::CallbackList OnTriggerEvent;

  void OnEvent();
};
