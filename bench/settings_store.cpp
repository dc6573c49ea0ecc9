// What a settings write and a settings read cost: a set commits to disk before it returns, a get
// is served from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

using namespace vesper;

namespace {

struct TempStore {
  TempStore() {
    char tmpl[] = "/tmp/vesper-bench-store-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp/vesper-bench-store";
    store.Open(dir);
  }
  ~TempStore() {
    store.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  SettingsStore store;
};

void BM_SetInt(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) t.store.SetInt("Activity", i++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

// Many distinct keys, so the UPSERT inserts rows rather than updating one.
void BM_SetIntNewKeys(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    t.store.SetInt("k" + std::to_string(i), i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntNewKeys);

void BM_SetString(benchmark::State& state) {
  TempStore t;
  const std::string value(64, 'v');
  for (auto _ : state) t.store.SetString("name", value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetString);

void BM_GetInt(benchmark::State& state) {
  TempStore t;
  for (int i = 0; i < 20; ++i) t.store.SetInt("key" + std::to_string(i), i);
  const std::string key = "key7";
  for (auto _ : state) benchmark::DoNotOptimize(t.store.GetInt(key));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetMissingInt(benchmark::State& state) {
  TempStore t;
  const std::string key = "UnlockedLevel02";
  for (auto _ : state) benchmark::DoNotOptimize(t.store.GetInt(key));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetMissingInt);

// What a frame that writes a setting waits for: each of 10,000 writes timed on its own, reported
// as percentiles, since the rare slow write (not the mean) is what costs a frame.
void BM_SettingsWriteLatency(benchmark::State& state) {
  constexpr int kWrites = 10000;
  std::vector<double> us;
  us.reserve(kWrites);
  for (auto _ : state) {
    state.PauseTiming();
    us.clear();
    auto t = std::make_unique<TempStore>();
    state.ResumeTiming();
    for (int i = 0; i < kWrites; ++i) {
      const auto start = std::chrono::steady_clock::now();
      t->store.SetInt("k" + std::to_string(i % 50), i);
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = us.empty() ? 0.0 : us.back();
}
BENCHMARK(BM_SettingsWriteLatency)->Name("SettingsWriteLatency")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
