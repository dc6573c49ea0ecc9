// Curve evaluation that resumes its key search where the last one ended: whatever order the
// times come in (playing on, looping back, skipping ahead, scrubbing back), it must give exactly
// what a fresh search gives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/AnimationClip.h"

using namespace vesper;

namespace {

TEST(AnimCurveTest, AHintedEvaluationMatchesAFreshSearchInAnyOrder) {
  AnimCurve linear;
  // Two keys at 0.5 (a jump), uneven spacing, a flat stretch.
  linear.keys = {{0, 0}, {0.25f, 1}, {0.5f, 2}, {0.5f, 5}, {0.8f, 5}, {1.0f, -3}, {2.0f, 4}};
  AnimCurve step = linear;
  step.step = true;
  // Playing on, looping back, skipping ahead and back, past both ends, on and around keys.
  const std::vector<float> times = {0,     0.01f, 0.1f, 0.24f, 0.25f, 0.26f, 0.49f,  0.5f,  0.51f,
                                    0.79f, 0.8f,  0.9f, 0.05f, 0.3f,  1.5f,  0.2f,   1.99f, -1,
                                    3,     0.6f,  2.0f, 0.55f, 0.5f,  1.0f,  0.9999f};
  for (const AnimCurve* c : {&linear, &step}) {
    uint32_t hint = 0;
    for (float t : times) EXPECT_EQ(c->Evaluate(t, hint), c->Evaluate(t)) << "at " << t << (c->step ? " (step)" : "");
  }
  // A hint left over from a longer curve is only a guess, never read past the keys.
  uint32_t stale = 40;
  EXPECT_EQ(linear.Evaluate(0.3f, stale), linear.Evaluate(0.3f));
}

}  // namespace
