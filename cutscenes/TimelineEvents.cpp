// TimelineEvents' behaviour is in its header; this file holds its declaration.
#include "cutscenes/TimelineEvents.h"

#include "platform/core/Registry.h"

void TimelineEvents::Reflect(vesper::ComponentType& t) {
  t.Field("OnTimelineStart", &TimelineEvents::OnTimelineStart).Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}
