// Takes over the shared action button: each AssignEvents puts this component's lists on the
// button (dropping whatever the previous taker added) for exactly one press.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

namespace vesper {
class Button;
}
class ConditionalTriggerEvents;

class ButtonEventsAssign : public vesper::Component {
  VESPER_COMPONENT(ButtonEventsAssign, Component)

 public:
  /// Replaced by GameManager::actionBtn on the first frame.
  vesper::Ref<vesper::Button> Button;
  vesper::CallbackList OnButtonClick;
  vesper::Ref<ConditionalTriggerEvents> ConditionalEvents;

  void OnFirstFrame() override;

  void AssignEvents();
  void AddConditionalEvent(vesper::Ref<ConditionalTriggerEvents> events) { ConditionalEvents = events; }
  void RemoveConditionalEvent() { ConditionalEvents = nullptr; }

 private:
  void Events();
};
