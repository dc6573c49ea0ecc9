// Any bytes as a scene file and as a prefab: compiled against every registered component
// type and the real prefabs under content/, and built into a world when the file is accepted.
#include "platform/core/World.h"
#include "platform/scene/JsonDoc.h"
#include "platform/scene/SceneFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  std::string error;
  auto doc = ParseJson("content/scenes/Fuzz.json", fuzz::Text(data, size), error);
  fuzz::Report("parse", doc != nullptr, error);
  if (!doc) return 0;
  // A lower object limit keeps prefab fan-out from spending the whole run in one input.
  SceneLimits limits;
  limits.maxObjects = 2000;
  for (bool prefab : {false, true}) {
    std::vector<std::string> errors;
    auto plan = CompileScene(doc, DiskPrefabSource(), errors, prefab, limits);
    fuzz::Report(prefab ? "compile as a prefab" : "compile as a scene", plan != nullptr,
                 errors.empty() ? "" : errors[0]);
    if (!plan) {
      if (errors.empty()) __builtin_trap();
      for (const std::string& e : errors)
        if (e.empty()) __builtin_trap();
      continue;
    }
    World world;
    std::vector<std::string> buildErrors;
    BuildScene(*plan, world, nullptr, buildErrors);
    fuzz::Report("build", buildErrors.empty(), buildErrors.empty() ? "" : buildErrors[0]);
  }
  return 0;
}
