// A frame of the real GamePlay scene, headless, after it has loaded and settled: physics,
// hooks, routines and late systems for 1/60 s of game time. Goal: at most 10 us per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/boot/Boot.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

using namespace vesper;

namespace {

constexpr float kDt = 1.0f / 60;

// The timed frames step through here and the warm-up does not, so a profiler can collect the
// timed frames alone: valgrind --tool=callgrind --toggle-collect='*TimedStep*'.
[[gnu::noinline]] void TimedStep(World& world) { world.Step(kDt); }

// `warmUp` frames are run before timing: 120 gets past the first frames' set-up; 3720 (62 s) also
// past the nun's 60 s countdown of the default level (mode 1 level 1), so every timed frame has
// her patrolling and chasing on the navigation mesh, seeing, sensing and animating.
void TimeFrames(benchmark::State& state, int warmUp) {
  const std::string content = std::string(VESPER_SOURCE_DIR) + "/content";
  vesper::Boot();
  AssetCache::SetContentRoot(content);
  SceneManager::SetSceneFolder(content + "/scenes");
  Log::SetStderr(false);
  std::string error;
  if (!ProjectSettings::Load(content + "/project.json", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  World world(1);
  if (!world.System<SceneManager>().LoadNow("GamePlay", &error)) {
    state.SkipWithError(("GamePlay does not load: " + error).c_str());
    return;
  }
  for (int i = 0; i < warmUp; ++i) world.Step(kDt);
  for (auto _ : state) TimedStep(world);
  state.counters["per_frame"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["objects"] = double(world.objectCount());
}
void GamePlayFrame(benchmark::State& state) { TimeFrames(state, 120); }
BENCHMARK(GamePlayFrame)->Unit(benchmark::kMicrosecond);

void GamePlayFrameNunOut(benchmark::State& state) { TimeFrames(state, 3720); }
BENCHMARK(GamePlayFrameNunOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
