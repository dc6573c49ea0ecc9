#include "gameplay/DelayTriggerEvent.h"

#include <cmath>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

using namespace vesper;

namespace {
// Whole seconds, halves rounded away from zero; a count just short of zero reads "0", not "-0".
std::string WholeSeconds(float t) { return std::to_string(std::lround(t)); }

float MoveTowardZero(float t, float step) { return t > 0 ? std::max(0.f, t - step) : std::min(0.f, t + step); }
}  // namespace

void DelayTriggerEvent::TriggerEvent(float time) { StartRoutine(Delay(time)); }

Routine DelayTriggerEvent::Delay(float time) {
  if (!TimerText) {
    co_await WaitSeconds{time};
    Events.Invoke();
    co_return;
  }
  float t = time;
  while (t != 0) {
    // The label may have gone with its scene while we waited; the count goes on without it.
    if (Text* label = TimerText.Get()) label->object().SetActive(true);
    t = MoveTowardZero(t, world().time().deltaTime);
    if (Text* label = TimerText.Get()) label->text = WholeSeconds(t);
    co_await NextFrame{};
  }
  Events.Invoke();
  if (Text* label = TimerText.Get()) label->object().SetActive(false);
}

void DelayTriggerEvent::Reflect(ComponentType& t) {
  t.Field("Events", &DelayTriggerEvent::Events)
      .Field("FocusPoint", &DelayTriggerEvent::FocusPoint)
      .Field("foucsAuto", &DelayTriggerEvent::foucsAuto)
      .Field("TimerText", &DelayTriggerEvent::TimerText)
      .Op("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}
