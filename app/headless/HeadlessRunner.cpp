#include "app/headless/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/script/PlaytestScript.h"

namespace vesper::app {

int StartRun(const RunOptions& options, const std::string& scene, PlaytestScript& script, World& world) {
  if (!options.script.empty()) {
    std::string error;
    if (!script.Load(options.script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  Device::ResetQuit();
  if (!scene.empty()) {
    std::string error;
    if (!world.System<SceneManager>().LoadNow(scene, &error)) {
      std::fprintf(stderr, "vesper: scene \"%s\": %s\n", scene.c_str(),
                   error.empty() ? "it did not load" : error.c_str());
      return 2;
    }
  }
  return 0;
}

void ApplyFrameBudget(const RunOptions& options, FixedStepContext& ctx) {
  if (options.frames) ctx.SetFrameBudget(uint64_t(*options.frames));
  // Whole frames: a limit that is not a multiple of dt runs the frame that crosses it.
  // A limit past what a frame counter can reach is no limit (the cast would be undefined).
  if (options.seconds) {
    double frames = std::ceil(*options.seconds / ctx.dt() - 1e-6);
    ctx.SetFrameBudget(frames < 1.8e19 ? std::optional<uint64_t>(uint64_t(frames)) : std::nullopt);
  }
}

int RunScript(const PlaytestScript& script, FixedStepContext& ctx, bool failFast) {
  ScriptResult result = RunPlaytest(script, ctx, failFast);
  if (result.stoppedEarly && result.failures == 0)
    Log::Info("%s: stopped after %d of %zu lines (%s)", script.file().c_str(), result.commandsRun,
              script.commands().size(), Device::quitRequested() ? "the game quit" : "frame limit");
  Log::Info("%s: %d failed, %llu frames", script.file().c_str(), result.failures,
            static_cast<unsigned long long>(ctx.framesRun()));
  return result.failures > 0 ? 1 : 0;
}

int RunHeadless(const RunOptions& options) {
  PlaytestScript script;
  World world(options.seed);
  if (int code = StartRun(options, options.scene, script, world)) return code;

  FixedStepContext ctx(world, float(options.dt));
  ApplyFrameBudget(options, ctx);

  int exitCode = 0;
  if (!options.script.empty()) {
    exitCode = RunScript(script, ctx, options.failFast);
  } else {
    while (!ctx.stopped()) ctx.RunFrame();
  }
  // Tearing the world down hides every object; that is shutdown, not something the game did.
  Log::EnableTrace(false);
  return exitCode;
}

}  // namespace vesper::app
