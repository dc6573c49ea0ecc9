/*
 * Measures the time between frames by keeping the last clock reading, which Tick and Reset both
 * move forward.
 */
#include "app/window/FrameClock.h"

#include <algorithm>
#include <chrono>

namespace vesper::app {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FrameClock::FrameClock(std::function<double()> now) : now_(std::move(now)) {
  if (!now_) now_ = SteadySeconds;
  last_ = now_();
}

float FrameClock::Tick() {
  double t = now_();
  double dt = t - last_;
  last_ = t;
  // After a 0.5 s stall this gives 0.1, and the other 0.4 s is dropped.
  return float(std::clamp(dt, 0.0, double(kMaxFrameTime)));
}

void FrameClock::Reset() { last_ = now_(); }

}  // namespace vesper::app
