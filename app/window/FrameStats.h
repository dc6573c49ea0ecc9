// The --stats line: once a second of real time, frames per second, CPU time per frame split
// into simulation and rendering, and draw calls per frame.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vesper::app {

class FrameStats {
 public:
  /// `now` returns seconds on a steady clock; empty uses the process's steady clock.
  explicit FrameStats(std::function<double()> now = {});
  /// One finished frame: seconds of CPU time in the world's step and in the renderer.
  void AddFrame(double simSeconds, double renderSeconds, int drawCalls);
  /// The line for the second that just ended, or nothing before a second has passed.
  std::optional<std::string> Poll();
  /// The line for the frames since the last one, however short the time (the end of a run).
  std::optional<std::string> Flush();

 private:
  std::string Line(double span);
  std::function<double()> now_;
  double start_ = 0;
  int frames_ = 0;
  double sim_ = 0, render_ = 0;
  long long drawCalls_ = 0;
};

}  // namespace vesper::app
