// The frame clock: fixed physics steps from scaled time, the background pause, the first-frame
// hook, and routines and delayed calls ending with their owner.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace vesper;

namespace {

class Clocked : public Component {
 public:
  std::vector<std::string> events;
  std::vector<double> pingTimes;
  std::vector<float> stepLengths;
  int steps = 0, frames = 0, pings = 0;
  void OnFirstFrame() override { events.push_back("first"); }
  void OnFrame() override {
    ++frames;
    events.push_back("frame");
  }
  void OnEnable() override { events.push_back("enable"); }
  void OnDisable() override { events.push_back("disable"); }
  void OnPhysicsStep() override {
    ++steps;
    stepLengths.push_back(world().time().deltaTime);
    EXPECT_TRUE(world().time().inPhysicsStep);
  }
  void OnAppBackground(bool background) override { events.push_back(background ? "background" : "foreground"); }
  void Ping() {
    ++pings;
    pingTimes.push_back(world().time().time);
    events.push_back("ping");
  }
  Routine WaitThenMark(float seconds) {
    co_await WaitSeconds{seconds};
    events.push_back("routine");
  }
  Routine Forever() {
    for (;;) co_await NextFrame{};
  }
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Instance().Register<Clocked>("Clocked").Op("Ping", &Clocked::Ping); }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) w.Step(dt);
  }
  World w;
};

}  // namespace

TEST_F(TimeTest, PhysicsStepsFollowScaledTimeAtTheFixedLength) {
  struct Case {
    float timeScale;
    int frames;
    int steps;
  };
  for (const Case& k : {Case{1, 60, 50}, Case{0.5f, 60, 25}, Case{2, 30, 50}, Case{0, 60, 0}}) {
    World world;
    auto& c = world.CreateObject("c").AddComponent<Clocked>();
    world.SetTimeScale(k.timeScale);
    for (int i = 0; i < k.frames; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(c.steps, k.steps) << "time scale " << k.timeScale;
    for (float len : c.stepLengths) EXPECT_FLOAT_EQ(len, 0.02f);
    EXPECT_FALSE(world.time().inPhysicsStep);
    EXPECT_NEAR(world.time().deltaTime, k.timeScale / 60, 1e-6);  // restored after the steps
    EXPECT_NEAR(world.time().unscaledTime, k.frames / 60.0, 1e-4);
  }
}

TEST_F(TimeTest, BackgroundPausesTheGameButNotTheRealClock) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  Frames(6);
  const double time = w.time().time, unscaled = w.time().unscaledTime, real = w.time().realtimeSinceStartup;
  const int frames = c.frames, steps = c.steps;
  c.Invoke("Ping", 0.05f);
  c.events.clear();

  w.SetAppBackground(true);
  Frames(60);
  EXPECT_EQ(c.frames, frames);
  EXPECT_EQ(c.steps, steps);
  EXPECT_EQ(c.pings, 0);
  EXPECT_DOUBLE_EQ(w.time().time, time);
  EXPECT_DOUBLE_EQ(w.time().unscaledTime, unscaled);
  EXPECT_NEAR(w.time().realtimeSinceStartup, real + 1.0, 1e-4);

  w.SetAppBackground(false);
  Frames(6);
  EXPECT_EQ(c.pings, 1);  // the delayed call waited out the background
  EXPECT_EQ(c.events.front(), "background");
  EXPECT_EQ(c.events[1], "foreground");
}

TEST_F(TimeTest, FirstFrameHookRunsOnceBeforeTheFirstFrameAndOnlyWhileEnabled) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  c.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(c.events, (std::vector<std::string>{"enable", "disable"}));
  c.events.clear();
  c.SetEnabled(true);
  Frames(3);
  EXPECT_EQ(c.events, (std::vector<std::string>{"enable", "first", "frame", "frame", "frame"}));
  c.events.clear();
  c.object().SetActive(false);
  c.object().SetActive(true);
  Frames(1);
  EXPECT_EQ(c.events, (std::vector<std::string>{"disable", "enable", "frame"}));
}

TEST_F(TimeTest, DestroyingTheOwnerEndsItsRoutinesAndDelayedCalls) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  c.StartRoutine("loop", c.Forever());
  c.Invoke("Ping", 0.5f);
  Frames(2);
  EXPECT_EQ(w.routineCount(), 1u);
  EXPECT_TRUE(c.IsInvoking("Ping"));
  w.Destroy(c.object());
  Frames(60);  // a stale call would reach a freed component here
  EXPECT_EQ(w.routineCount(), 0u);
  EXPECT_EQ(w.objectCount(), 0u);
}

TEST_F(TimeTest, DisablingOnlyTheComponentKeepsItsRoutinesAndDelayedCalls) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  c.StartRoutine("loop", c.Forever());
  c.Invoke("Ping", 0.1f);
  c.SetEnabled(false);
  Frames(12);
  EXPECT_TRUE(c.IsRoutineRunning("loop"));
  EXPECT_EQ(c.pings, 1);
  EXPECT_EQ(c.frames, 0);
}

TEST_F(TimeTest, AHoldStopsScaledTimeApartFromTheTimeScale) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  c.Invoke("Ping", 0.5f);
  Frames(10);
  const double before = w.time().time;
  const int stepsBefore = c.steps, framesBefore = c.frames;

  w.SetHeld(true);
  w.SetTimeScale(1);  // what the network check does every frame: the hold stays
  Frames(120);
  EXPECT_TRUE(w.held());
  EXPECT_EQ(w.timeScale(), 1);
  EXPECT_EQ(w.time().time, before);
  EXPECT_EQ(w.time().deltaTime, 0);
  EXPECT_EQ(c.steps, stepsBefore);
  EXPECT_EQ(c.pings, 0);
  EXPECT_EQ(c.frames, framesBefore + 120);  // per-frame hooks still run (a panel's buttons)
  EXPECT_NEAR(w.time().unscaledTime, 130.0 / 60, 1e-6);

  // Lifted, the call is due after the rest of its half second, not at once.
  w.SetHeld(false);
  Frames(19);
  EXPECT_EQ(c.pings, 0);
  Frames(2);
  EXPECT_EQ(c.pings, 1);
  EXPECT_GT(c.steps, stepsBefore);
}

TEST_F(TimeTest, RoutinesComeBeforeDelayedCallsDueInTheSameFrame) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  c.Invoke("Ping", 0.5f);  // asked for first, still called after the routine
  c.StartRoutine("wait", c.WaitThenMark(0.5f));
  Frames(40);
  std::vector<std::string> order;
  for (const std::string& e : c.events)
    if (e == "routine" || e == "ping") order.push_back(e);
  EXPECT_EQ(order, (std::vector<std::string>{"routine", "ping"}));
}

TEST_F(TimeTest, ARepeatingCallKeepsToItsScheduleOverManySeconds) {
  auto& c = w.CreateObject("c").AddComponent<Clocked>();
  // 0.31 s is not a whole number of frames: re-armed from the frame it ran in, each call would
  // come a little late and the lateness would add up.
  c.InvokeRepeating("Ping", 0.31f, 0.31f);
  Frames(60 * 30 - 3);     // 29.95 s
  EXPECT_EQ(c.pings, 96);  // 0.31, 0.62, ... 29.76
  for (size_t i = 0; i < c.pingTimes.size(); ++i)
    EXPECT_NEAR(c.pingTimes[i], 0.31 * double(i + 1), 1.0 / 60 + 1e-4) << i;
}
