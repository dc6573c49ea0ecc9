// Fires a list each time its object is shown, and another on the object's first frame.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

class EventTriggers : public vesper::Component {
  VESPER_COMPONENT(EventTriggers, vesper::Component)

 public:
  vesper::CallbackList OnEnableEvent;
  vesper::CallbackList OnStartEvent;

  void OnEnable() override { OnEnableEvent.Invoke(); }
  void OnFirstFrame() override { OnStartEvent.Invoke(); }
};
