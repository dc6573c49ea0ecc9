// Real frame time in the window: clamped, never negative, and not counting the background.
#include <gtest/gtest.h>

#include "app/window/FrameClock.h"

using vesper::app::FrameClock;

TEST(FrameClock, ClampsStallsAndIgnoresTimeAway) {
  double now = 100;
  FrameClock clock([&] { return now; });
  struct Step {
    double advance;
    float expected;
  } steps[] = {
      {0.016, 0.016f},  // an ordinary frame
      {0.5, 0.1f},      // a stall is cut to the longest step the world takes
      {-1.0, 0.0f},     // a clock that steps back never gives a negative frame
      {0.033, 0.033f},  // and the next frame measures from where it stood
  };
  for (const Step& s : steps) {
    now += s.advance;
    EXPECT_NEAR(clock.Tick(), s.expected, 1e-6f) << "after advancing " << s.advance;
  }
  // Ten minutes in the background, then back: the first frame is an ordinary one.
  now += 600;
  clock.Reset();
  now += 0.02;
  EXPECT_NEAR(clock.Tick(), 0.02f, 1e-6f);
}
