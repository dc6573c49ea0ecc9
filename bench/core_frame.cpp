// Cost of a frame of the core loop: per-frame hooks over many components, and many routines
// that are waiting. Goals: at most 20 ns per per-frame call, at most 0.1 ms per frame for
// 10,000 waiting routines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/core/World.h"

using namespace vesper;

namespace {

constexpr int kCount = 10000;
constexpr float kDt = 1.0f / 60;

class Ticker : public Component {
 public:
  int ticks = 0;
  void OnFrame() override { ++ticks; }
};

// A component without any per-frame work, as most of a scene's are.
class Still : public Component {
 public:
  int value = 0;
};

// `total` components of which `ticking` override the per-frame hook, spread evenly.
void BuildMixed(World& world, int total, int ticking) {
  world.BeginBuild();
  int every = total / ticking;
  for (int i = 0; i < total; ++i) {
    SceneObject& o = world.CreateObject("c");
    if (i % every == 0)
      o.AddComponent<Ticker>();
    else
      o.AddComponent<Still>();
  }
  world.EndBuild();
  world.Step(kDt);  // first-frame hooks out of the way
}

double SecondsPerStep(World& world, int steps) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) world.Step(kDt);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
}

// One owner for every routine, so the frame's cost is the routines' and not per-frame hooks.
class Sleeper : public Component {
 public:
  void OnCreate() override {
    for (int i = 0; i < kCount; ++i) StartRoutine(Sleep());
  }
  Routine Sleep() {
    for (;;) co_await WaitSeconds{3600};
  }
};

void BM_PerFrameHooks(benchmark::State& state) {
  Registry::Instance().Register<Ticker>("BenchTicker");
  World world;
  world.BeginBuild();
  for (int i = 0; i < kCount; ++i) world.CreateObject("t").AddComponent<Ticker>();
  world.EndBuild();
  world.Step(kDt);  // first-frame hooks out of the way
  for (auto _ : state) world.Step(kDt);
  state.counters["per_component"] = benchmark::Counter(double(state.iterations()) * kCount,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PerFrameHooks)->Unit(benchmark::kMicrosecond);

// 10,000 components, 1,000 of them with a per-frame hook: the frame should cost what the 1,000
// cost. ns_per_overriding is the whole frame over the 1,000 (goal 20 ns); ns_per_other is what
// the 9,000 others add, against a world holding the 1,000 alone (goal 2 ns).
void ComponentDispatch(benchmark::State& state) {
  constexpr int kTicking = 1000;
  Registry::Instance().Register<Ticker>("BenchTicker");
  Registry::Instance().Register<Still>("BenchStill");
  double alone = 0;
  {
    World base;
    BuildMixed(base, kTicking, kTicking);
    alone = SecondsPerStep(base, 20000);
  }
  World world;
  BuildMixed(world, kCount, kTicking);
  for (auto _ : state) world.Step(kDt);
  double mixed = SecondsPerStep(world, 20000);
  state.counters["ns_per_overriding"] = mixed * 1e9 / kTicking;
  state.counters["ns_per_other"] = std::max(0.0, mixed - alone) * 1e9 / (kCount - kTicking);
}
BENCHMARK(ComponentDispatch)->Unit(benchmark::kMicrosecond);

void BM_WaitingRoutines(benchmark::State& state) {
  Registry::Instance().Register<Sleeper>("BenchSleeper");
  World world;
  world.BeginBuild();
  world.CreateObject("s").AddComponent<Sleeper>();
  world.EndBuild();
  world.Step(kDt);
  if (world.routineCount() < size_t(kCount)) state.SkipWithError("routines did not start");
  for (auto _ : state) world.Step(kDt);
  state.counters["per_routine"] = benchmark::Counter(double(state.iterations()) * kCount,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
