// Timed routines and delayed calls: scaled and real waits, nesting, stopping, and ending with
// their owner's hiding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

namespace {
class Waiter : public Component {
 public:
  std::vector<double> stamps;
  bool hideMidway = false;
  Routine Run() {
    stamps.push_back(world().time().time);
    co_await WaitSeconds{1.0f};
    stamps.push_back(world().time().time);
    if (hideMidway) object().SetActive(false);
    co_await NextFrame{};
    stamps.push_back(world().time().time);
  }
  void Ping() { stamps.push_back(-1); }
};
}  // namespace

TEST(RoutineTest, WaitsUseScaledTimeAndEndWhenHidden) {
  Registry::Instance().Register<Waiter>("Waiter").Op("Ping", &Waiter::Ping);
  World w;
  auto& c = w.CreateObject("w").AddComponent<Waiter>();
  c.StartRoutine("run", c.Run());
  EXPECT_EQ(c.stamps.size(), 1u);
  for (int i = 0; i < 59; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(c.stamps.size(), 1u);
  w.Step(1.0f / 60);
  EXPECT_EQ(c.stamps.size(), 2u);
  w.Step(1.0f / 60);
  EXPECT_EQ(c.stamps.size(), 3u);

  // Time scale 0.001 stretches a one-second wait to a thousand seconds of frames.
  c.stamps.clear();
  w.SetTimeScale(0.001f);
  c.StartRoutine("run", c.Run());
  for (int i = 0; i < 600; ++i) w.Step(1.0f / 60);  // 10 s real
  EXPECT_EQ(c.stamps.size(), 1u);
  w.SetTimeScale(1);

  // Hiding the owner inside the routine ends it: the "next frame" step never runs.
  c.stamps.clear();
  c.StopRoutine("run");
  c.hideMidway = true;
  c.StartRoutine("run", c.Run());
  for (int i = 0; i < 70; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(c.stamps.size(), 2u);
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(RoutineTest, StopByNameAndDelayedCallsCancelledByHiding) {
  Registry::Instance().Register<Waiter>("Waiter").Op("Ping", &Waiter::Ping);
  World w;
  SceneObject& o = w.CreateObject("w");
  auto& c = o.AddComponent<Waiter>();
  c.StartRoutine("FSM", c.Run());
  EXPECT_TRUE(c.IsRoutineRunning("FSM"));
  c.StopRoutine("FSM");
  EXPECT_FALSE(c.IsRoutineRunning("FSM"));
  for (int i = 0; i < 120; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(c.stamps.size(), 1u);

  c.stamps.clear();
  c.Invoke("Ping", 0.5f);
  for (int i = 0; i < 40; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(c.stamps, std::vector<double>{-1});
  c.stamps.clear();
  c.Invoke("Ping", 0.5f);
  o.SetActive(false);
  o.SetActive(true);  // shown again at once: the call is still gone
  for (int i = 0; i < 40; ++i) w.Step(1.0f / 60);
  EXPECT_TRUE(c.stamps.empty());

  // Asked for while hidden: refused like a routine, so it does not fire once shown either.
  o.SetActive(false);
  c.Invoke("Ping", 0.1f);
  for (int i = 0; i < 20; ++i) w.Step(1.0f / 60);
  o.SetActive(true);
  for (int i = 0; i < 20; ++i) w.Step(1.0f / 60);
  EXPECT_TRUE(c.stamps.empty());
}

// Two live worlds (a test's world and a tool's, say): the one created last is current until the
// other steps again, and neither may borrow the other's clock.
TEST(RoutineTest, WaitsAndLogStampsKeepToTheirOwnWorld) {
  Registry::Instance().Register<Waiter>("Waiter").Op("Ping", &Waiter::Ping);
  auto a = std::make_unique<World>();
  for (int i = 0; i < 120; ++i) a->Step(1.0f / 60);  // a is 2 s in
  auto& c = a->CreateObject("w").AddComponent<Waiter>();
  {
    World b;  // current now, its clock at 0
    c.StartRoutine("run", c.Run());
    a->Step(1.0f / 60);
    EXPECT_EQ(c.stamps.size(), 1u) << "the 1 s wait was timed on the other world's clock";
  }
  Log::SetStderr(false);
  Log::Clear();
  Log::Info("after the other world went");
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_NEAR(Log::Lines()[0].gameTime, a->time().time, 1e-9);
  Log::Clear();
}

namespace {
class Nested : public Component {
 public:
  int innerDone = 0, outerDone = 0;
  Routine Inner() {
    co_await WaitSeconds{0.5f};
    ++innerDone;
  }
  Routine Outer() {
    co_await Inner();
    ++outerDone;
  }
};
}  // namespace

TEST(RoutineTest, StoppingByIdOrNameEndsTheRoutineItWaitsOn) {
  World w;
  auto& c = w.CreateObject("n").AddComponent<Nested>();
  RoutineId byId = c.StartRoutine(c.Outer());
  c.StartRoutine("named", c.Outer());
  w.Step(1.0f / 60);
  c.StopRoutine(byId);
  c.StopRoutine("named");
  for (int i = 0; i < 60; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(c.innerDone, 0);
  EXPECT_EQ(c.outerDone, 0);
  EXPECT_EQ(w.routineCount(), 0u);
}
