// Parsing, checking and building a generated scene of about 1 MB, the size of a large level.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneFile.h"

namespace {

using namespace vesper;

// One field of each shape the loader must handle: number, vector, single reference, list of
// references and string.
class BenchLamp : public Component {
 public:
  float intensity = 1;
  Vec3 offset{};
  ObjectRef target;
  std::vector<ObjectRef> links;
  std::string label;
};

// The type and field names given here must match the strings GenerateScene writes. Only the build
// benchmark calls this; parsing alone treats them as plain JSON.
void Register() {
  Registry::Instance()
      .Register<BenchLamp>("BenchLamp")
      .Field("intensity", &BenchLamp::intensity)
      .Field("offset", &BenchLamp::offset)
      .Field("target", &BenchLamp::target)
      .Field("links", &BenchLamp::links)
      .Field("label", &BenchLamp::label);
}

// Rooms of ten lamps each; every lamp refers to a neighbour, some to objects far away.
std::string GenerateScene(size_t targetBytes) {
  std::string text = "{\n  \"objects\": [\n";
  int room = 0;
  // The size is tested before each room, so the text ends past the target by up to one room plus
  // the closing brackets.
  while (text.size() < targetBytes) {
    std::string r = std::to_string(room);
    // Room 0 gets no leading comma, which keeps the array valid JSON.
    text += std::string(room ? ",\n" : "") + "    {\"id\": \"room" + r + "\", \"name\": \"Room " + r +
            "\", \"position\": [" + std::to_string(room * 10) + ", 0, 0], \"children\": [\n";
    for (int i = 0; i < 10; ++i) {
      std::string id = "lamp" + r + "_" + std::to_string(i);
      // Wraps within the room: lamp 3 targets lamp 4, lamp 9 targets lamp 0. Most targets
      // therefore name an object that appears later in the text.
      std::string next = "lamp" + r + "_" + std::to_string((i + 1) % 10);
      text += std::string(i ? ",\n" : "") + "      {\"id\": \"" + id + "\", \"name\": \"Lamp\", \"layer\": 8, " +
              "\"position\": [1.25, 2.5, " + std::to_string(i) + ".75], \"rotation\": [0, 45.5, 0], " +
              "\"components\": [{\"type\": \"BenchLamp\", \"fields\": {\"intensity\": 0.85, \"offset\": [0.1, 0.2, " +
              "0.3], \"target\": {\"ref\": \"" + next + "\"}, \"links\": [{\"ref\": \"room0\"}, {\"ref\": \"room" + r +
              "\"}], \"label\": \"lamp in room " + r + "\"}}]}";
    }
    text += "]}";
    ++room;
  }
  return text + "\n  ]\n}\n";
}

const std::string& Scene() {
  // Built on the first call and shared by both benchmarks, which fetch it before their loops so
  // that generation is not timed. 1 << 20 is 1,048,576 bytes.
  static const std::string text = GenerateScene(size_t(1) << 20);
  return text;
}

void BM_ParseScene(benchmark::State& state) {
  const std::string& text = Scene();
  for (auto _ : state) {
    std::string err;
    auto doc = ParseJson("bench.json", text, err);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseScene)->Unit(benchmark::kMillisecond);

void BM_ParseCompileBuild(benchmark::State& state) {
  Register();
  Log::SetStderr(false);
  const std::string& text = Scene();
  World world;
  for (auto _ : state) {
    std::string err;
    std::shared_ptr<const JsonDoc> doc = ParseJson("bench.json", text, err);
    std::vector<std::string> errors;
    auto plan = CompileScene(doc, nullptr, errors);
    if (!plan) {
      // An empty error list falls back to the parser's message.
      state.SkipWithError(errors.empty() ? err.c_str() : errors[0].c_str());
      break;
    }
    BuildScene(*plan, world, nullptr, errors);
    // Clearing is left out of the timing, yet it must happen every pass, or each build would add
    // to the objects of the last.
    state.PauseTiming();
    world.ClearScene();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseCompileBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
