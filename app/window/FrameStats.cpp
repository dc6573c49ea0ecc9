/*
 * Adds up frame costs and turns them into averages about once a second. AddFrame feeds the totals,
 * Poll or Flush decides whether a line is due, and Line formats it and clears the totals for the
 * next span.
 */
#include "app/window/FrameStats.h"

#include <cstdio>

#include "app/window/FrameClock.h"

namespace vesper::app {

FrameStats::FrameStats(std::function<double()> now) : now_(std::move(now)) {
  if (!now_) now_ = SteadySeconds;
  start_ = now_();
}

void FrameStats::AddFrame(double simSeconds, double renderSeconds, int drawCalls) {
  ++frames_;
  sim_ += simSeconds;
  render_ += renderSeconds;
  drawCalls_ += drawCalls;
}

// Divides by frames_, so callers must rule out zero first.
std::string FrameStats::Line(double span) {
  char line[160];
  double n = frames_;
  std::snprintf(line, sizeof line, "fps %.1f | cpu %.2f ms/frame (sim %.2f, render %.2f) | draw calls %.0f",
                span > 0 ? n / span : 0.0, (sim_ + render_) * 1000 / n, sim_ * 1000 / n, render_ * 1000 / n,
                double(drawCalls_) / n);
  frames_ = 0;
  sim_ = render_ = 0;
  drawCalls_ = 0;
  return line;
}

std::optional<std::string> FrameStats::Poll() {
  double t = now_();
  if (t - start_ < 1.0) return std::nullopt;
  double span = t - start_;
  // Restarts at t, not at start_ + 1, so a late poll reports its real span: 90 frames in 1.5 s
  // give 60 fps.
  start_ = t;
  if (frames_ == 0) return std::string("fps 0.0 | no frames drawn");
  return Line(span);
}

std::optional<std::string> FrameStats::Flush() {
  double t = now_();
  double span = t - start_;
  start_ = t;
  if (frames_ == 0) return std::nullopt;
  return Line(span);
}

}  // namespace vesper::app
