// A frame of the real GamePlay scene, headless, after it has loaded and settled: physics,
// hooks, routines and late systems for 1/60 s of game time. Goal: at most 8 us per frame.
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

void GamePlayFrame(benchmark::State& state) {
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
  // Past the first frames' set-up (first-frame hooks, the opening routines).
  for (int i = 0; i < 120; ++i) world.Step(kDt);
  for (auto _ : state) world.Step(kDt);
  state.counters["per_frame"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["objects"] = double(world.objectCount());
}
BENCHMARK(GamePlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
