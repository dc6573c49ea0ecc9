// The --stats line: a report once a second with per-frame averages.
#include <gtest/gtest.h>

#include "app/window/FrameStats.h"

using vesper::app::FrameStats;

TEST(FrameStats, ReportsOncePerSecondWithAverages) {
  double now = 0;
  FrameStats stats([&] { return now; });
  for (int i = 0; i < 50; ++i) {
    stats.AddFrame(0.002, 0.006, 40 + (i % 2) * 20);  // 2 ms simulating, 6 ms drawing, 40 or 60 calls
    now += 0.02;
  }
  now = 0.99;
  EXPECT_FALSE(stats.Poll()) << "nothing before a second has passed";
  now = 1.0;
  auto line = stats.Poll();
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "fps 50.0 | cpu 8.00 ms/frame (sim 2.00, render 6.00) | draw calls 50");
  // The next second starts empty.
  EXPECT_FALSE(stats.Poll());
  now = 2.0;
  EXPECT_EQ(stats.Poll().value_or(""), "fps 0.0 | no frames drawn");
  // The end of a short run still reports what it drew.
  stats.AddFrame(0.001, 0.001, 3);
  now = 2.25;
  EXPECT_EQ(stats.Flush().value_or(""), "fps 4.0 | cpu 2.00 ms/frame (sim 1.00, render 1.00) | draw calls 3");
  EXPECT_FALSE(stats.Flush());
}
