// Real frame time for the window's loop: the time since the last frame, clamped so a stall
// (a breakpoint, a slow disk, the window being dragged) never hands the world a huge step.
#pragma once

#include <functional>

namespace vesper::app {

/// Seconds on the process's steady clock: the one clock the window's loop, frame clock and
/// stats line share.
double SteadySeconds();

class FrameClock {
 public:
  static constexpr float kMaxFrameTime = 0.1f;

  /// `now` returns seconds on a steady clock; empty uses the process's steady clock.
  explicit FrameClock(std::function<double()> now = {});
  /// Seconds since the previous Tick or Reset, within [0, kMaxFrameTime].
  float Tick();
  /// The next Tick measures from now: time spent in the background is not a frame.
  void Reset();

 private:
  std::function<double()> now_;
  double last_ = 0;
};

}  // namespace vesper::app
