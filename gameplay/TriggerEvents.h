// A trigger volume that fires its lists for colliders whose tag is listed, optionally followed
// by a conditional list. Anything leaving it also takes the shared action button off screen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

class ConditionalTriggerEvents;

class TriggerEvents : public vesper::Component {
  VESPER_COMPONENT(TriggerEvents, vesper::Component)

 public:
  std::vector<std::string> TriggerTags;
  vesper::CallbackList OnTriggerEnterEvent;
  vesper::CallbackList OnTriggerExitEvent;
  vesper::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
  vesper::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

  void OnTriggerEnter(vesper::Collider& other) override;
  void OnTriggerExit(vesper::Collider& other) override;

  void AddOnEnterConditionalEvent(vesper::Ref<ConditionalTriggerEvents> events) { OnEnterConditionalEvents = events; }
  void AddOnExitConditionalEvent(vesper::Ref<ConditionalTriggerEvents> events) { OnExitConditionalEvents = events; }
  void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents = nullptr; }
  void RemoveOnExitConditionalEvent() { OnExitConditionalEvents = nullptr; }

 private:
  bool CheckTags(const vesper::Collider& other) const;
};
