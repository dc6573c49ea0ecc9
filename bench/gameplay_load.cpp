// What the first load of the real GamePlay scene costs in a fresh process: with no synthesised
// clip on disk yet (the first run on a machine) and with them cached (every later run); and the
// longest main-loop frame of an asynchronous load, which a loading screen has to hide. Goals:
// the warm load at most 30 ms, and no frame of an asynchronous load over 16.7 ms, cold or warm.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/boot/Boot.h"
#include "platform/audio/ClipCache.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"

using namespace vesper;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void StartEngine() {
  static const bool done = [] {
    Log::SetStderr(false);
    vesper::Boot();
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
    SceneManager::SetSceneFolder(VESPER_SOURCE_DIR "/content/scenes");
    ProjectSettings::Load(VESPER_SOURCE_DIR "/content/project.json");
    return true;
  }();
  (void)done;
}

// A clip cache folder of the benchmark's own: emptied before each load for `cold`, kept for
// warm (filled by one load first).
struct ClipFolder {
  ClipFolder() {
    char tmpl[] = "/tmp/vesper-bench-clips-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp/vesper-bench-clips";
    ClipCache::SetFolder(dir);
  }
  ~ClipFolder() {
    ClipCache::SetFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Empty() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  }
  std::string dir;
};

// What a new process would not have: the assets of the last load and the clips prepared for it.
void ForgetLoadedAssets() {
  ClipCache::DropPrepared();
  AssetCache::CollectUnused();
}

void LoadOnce() {
  World world;
  world.System<SceneManager>().LoadNow("GamePlay");
  world.Step(kDt);
}

// LoadNow plus the first frame (where the first-frame hooks run), as a run starting in GamePlay.
void BM_GamePlayColdLoad(benchmark::State& state) {
  const bool cold = state.range(0) == 0;
  StartEngine();
  ClipFolder clips;
  if (!cold) LoadOnce();
  double worst = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetLoadedAssets();
    if (cold) clips.Empty();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    const auto start = Clock::now();
    if (!world->System<SceneManager>().LoadNow("GamePlay")) {
      state.SkipWithError("GamePlay did not load");
      break;
    }
    world->Step(kDt);
    const double ms = Ms(Clock::now() - start);
    state.PauseTiming();
    worst = std::max(worst, ms);
    total += ms;
    world.reset();
    ClipCache::WaitForBackground();
    state.ResumeTiming();
  }
  state.counters["load_ms"] = total / double(std::max<int64_t>(1, state.iterations()));
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_GamePlayColdLoad)
    ->Name("GamePlayColdLoad")
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// An asynchronous load as the window does it (frames never wait for the worker), one frame per
// millisecond: the longest frame from the request to the first frame of the new scene.
void BM_GamePlayAsyncLoadFrame(benchmark::State& state) {
  const bool cold = state.range(0) == 0;
  StartEngine();
  SceneManager::SetDeterministicLoads(false);
  ClipFolder clips;
  if (!cold) LoadOnce();
  double longest = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetLoadedAssets();
    if (cold) clips.Empty();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    auto op = world->System<SceneManager>().LoadSceneAsync("GamePlay");
    for (int after = 0; after < 2;) {
      const auto start = Clock::now();
      world->Step(kDt);
      longest = std::max(longest, Ms(Clock::now() - start));
      ++frames;
      if (op->isDone) ++after;
      if (frames > 100000) {
        state.SkipWithError("the load never finished");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.PauseTiming();
    world.reset();
    ClipCache::WaitForBackground();
    state.ResumeTiming();
  }
  SceneManager::SetDeterministicLoads(true);
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = double(frames) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_GamePlayAsyncLoadFrame)
    ->Name("GamePlayColdLoad/async")
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
