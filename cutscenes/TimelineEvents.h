// Lets cutscene content hand control back to the game: one list fires whenever the object is
// shown, another whenever it is hidden.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

class TimelineEvents : public vesper::Component {
  VESPER_COMPONENT(TimelineEvents, vesper::Component)

 public:
  vesper::CallbackList OnTimelineStart;
  vesper::CallbackList OnTimelineEnd;

  void OnEnable() override { OnTimelineStart.Invoke(); }
  void OnDisable() override { OnTimelineEnd.Invoke(); }
};
