// Fires a list after a delay, optionally counting the seconds down on a text label.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vesper {
class Text;
}

class DelayTriggerEvent : public vesper::Component {
  VESPER_COMPONENT(DelayTriggerEvent, Component)

 public:
  vesper::CallbackList Events;
  vesper::ObjectRef FocusPoint;  ///< authored for a camera focus; nothing reads it yet
  bool foucsAuto = false;
  vesper::Ref<vesper::Text> TimerText;  ///< none: wait silently

  /// Starts an independent countdown of `time` seconds of scaled time.
  void TriggerEvent(float time);

 private:
  vesper::Routine Delay(float time);
};
