// What a settings write and a settings read cost: a set commits to disk before it returns, a get
// is served from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
