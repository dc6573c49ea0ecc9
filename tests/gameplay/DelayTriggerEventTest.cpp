// Delayed lists: the whole-second countdown on a label, the silent wait, and what stops them.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/DelayTriggerEvent.h"
#include "platform/ui/Text.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class DelayTriggerEventTest : public EventsTest {
 protected:
  DelayTriggerEvent& Delay(bool withText) {
    auto& d = world.CreateObject("Delay").AddComponent<DelayTriggerEvent>();
    d.Events.AddPersistentCall(Hit("fired"));
    if (withText) {
      label = &Hidden("TimerText")->AddComponent<Text>();
      d.TimerText = label;
    }
    return d;
  }
  // Runs frames until the list fires (or `limit` seconds pass) and returns how the label read
  // after each frame, as runs of (text, frames), plus the game time it fired at.
  std::vector<std::pair<std::string, int>> Count(double limit, double* firedAt) {
    std::vector<std::pair<std::string, int>> runs;
    const double end = world.time().time + limit;
    while (calls.empty() && world.time().time < end) {
      Frames(1);
      if (!calls.empty()) break;
      EXPECT_TRUE(label->object().activeSelf());
      if (runs.empty() || runs.back().first != label->text)
        runs.emplace_back(label->text, 1);
      else
        ++runs.back().second;
    }
    *firedAt = world.time().time;
    return runs;
  }
  Text* label = nullptr;
};

TEST_F(DelayTriggerEventTest, LabelCountsWholeSecondsTowardZeroThenFiresAndHides) {
  struct Case {
    float time;
    std::vector<std::pair<std::string, int>> runs;  // at 60 frames a second
  };
  // Rounded to the nearest second, so the first and the last number show for half a second.
  const Case cases[] = {
      {3, {{"3", 30}, {"2", 60}, {"1", 60}, {"0", 30}}},
      {1.2f, {{"1", 42}, {"0", 30}}},
      {-2, {{"-2", 30}, {"-1", 60}, {"0", 30}}},  // a negative time counts up the same way
  };
  Frames(1);  // a frame has run, so the first step of a count has a frame time to take
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    DelayTriggerEvent& d = Delay(true);
    calls.clear();
    const double start = world.time().time;
    d.TriggerEvent(c.time);
    double firedAt = 0;
    auto runs = Count(std::abs(c.time) + 1, &firedAt);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first, c.runs[i].first);
      EXPECT_NEAR(runs[i].second, c.runs[i].second, 1) << runs[i].first;
    }
    EXPECT_EQ(calls, std::vector<std::string>{"fired"});
    EXPECT_NEAR(firedAt - start, std::abs(c.time), 1.5 * kDt);
    EXPECT_FALSE(label->object().activeSelf());
    world.Destroy(d.object());
    Frames(1);
  }
}

TEST_F(DelayTriggerEventTest, WithoutALabelItWaitsSilently) {
  DelayTriggerEvent& d = Delay(false);
  d.TriggerEvent(3);
  Seconds(2.95);
  EXPECT_TRUE(calls.empty());
  Seconds(0.1);
  EXPECT_EQ(calls, std::vector<std::string>{"fired"});
}

TEST_F(DelayTriggerEventTest, ZeroTimeWithALabelFiresAtOnceAndHidesIt) {
  DelayTriggerEvent& d = Delay(true);
  label->object().SetActive(true);
  d.TriggerEvent(0);
  EXPECT_EQ(calls, std::vector<std::string>{"fired"});
  EXPECT_FALSE(label->object().activeSelf());
}

TEST_F(DelayTriggerEventTest, TwoCallsRunTwoCountdownsAndHidingStopsBoth) {
  DelayTriggerEvent& d = Delay(true);
  d.TriggerEvent(1);
  d.TriggerEvent(2);
  Seconds(1.1);
  EXPECT_EQ(calls, std::vector<std::string>{"fired"});
  // The first one hid the label on firing; the second still counts and shows it again.
  Frames(1);
  EXPECT_TRUE(label->object().activeSelf());
  EXPECT_EQ(label->text, "1");

  // Hidden mid-count: the list never fires and the label is left as it was.
  d.object().SetActive(false);
  Seconds(2);
  EXPECT_EQ(calls, std::vector<std::string>{"fired"});
  EXPECT_TRUE(label->object().activeSelf());
}

}  // namespace
