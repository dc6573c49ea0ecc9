// EventTriggers' behaviour is in its header; this file holds its declaration.
#include "gameplay/EventTriggers.h"

#include "platform/core/Registry.h"

void EventTriggers::Reflect(vesper::ComponentType& t) {
  t.Field("OnEnableEvent", &EventTriggers::OnEnableEvent).Field("OnStartEvent", &EventTriggers::OnStartEvent);
}
