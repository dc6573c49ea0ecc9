// Frame budgets of a headless run from --frames and --seconds.
#include <gtest/gtest.h>

#include "app/headless/HeadlessRunner.h"
#include "platform/core/World.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptRunner.h"

using namespace vesper;

// Each case steps a fresh world until its budget stops it. A part frame counts as a whole one:
// 0.25 s at 0.1 s is 2.5 frames, so 3 run.
TEST(HeadlessRunnerTest, SecondsBecomeWholeFramesAndHugeLimitsStillRun) {
  struct Case {
    double seconds;
    double dt;
    int framesBeforeStop;  // -1: still running after a few frames
  };
  for (Case c : {Case{1, 0.1, 10}, Case{0.25, 0.1, 3}, Case{1e300, 1.0 / 60, -1}, Case{1e19, 0.5, -1}}) {
    World world;
    FixedStepContext ctx(world, float(c.dt));
    app::RunOptions options;
    options.seconds = c.seconds;
    app::ApplyFrameBudget(options, ctx);
    int run = 0;
    // The cap of 20 ends the cases without a reachable stop; 1e19 s at 0.5 s is 2e19 frames, more
    // than 64 bits can count.
    while (!ctx.stopped() && run < 20) {
      ctx.RunFrame();
      ++run;
    }
    EXPECT_EQ(run, c.framesBeforeStop < 0 ? 20 : c.framesBeforeStop) << c.seconds << " s at " << c.dt;
  }
}
