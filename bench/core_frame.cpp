// Cost of a frame of the core loop: per-frame hooks over many components, and many routines
// that are waiting. Goals: at most 20 ns per per-frame call, at most 0.1 ms per frame for
// 10,000 waiting routines.
#include <benchmark/benchmark.h>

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
