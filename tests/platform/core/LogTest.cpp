// The kept log lines: a long session with per-frame diagnostics keeps a bounded tail.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

using namespace vesper;

TEST(LogTest, KeptLinesStayBoundedAndKeepTheNewest) {
  Log::SetStderr(false);
  Log::Clear();
  const int written = 200000;  // about an hour of one line a frame
  for (int i = 0; i < written; ++i) Log::Info("frame %d", i);
  const auto& lines = Log::Lines();
  EXPECT_LE(lines.size(), 65536u);
  EXPECT_GE(lines.size(), 32768u);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "frame 199999");
  // What is kept is a contiguous tail, in order.
  EXPECT_EQ(lines.front().text, "frame " + std::to_string(written - int(lines.size())));
  Log::Clear();
}
