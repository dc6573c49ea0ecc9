#include "app/headless/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "app/headless/RunRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/StateHash.h"

namespace vesper::app {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// Ctrl+C ends the run between frames, so it still says what it did; a second one kills at once.
extern "C" void OnInterrupt(int) {
  g_interrupted = 1;
  Device::Quit();  // an atomic store: safe in a signal handler
}

void CatchInterrupt() {
  g_interrupted = 0;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// Steps the world as FixedStepContext does, telling a recorder where each frame begins and ends.
class RecordingContext : public FixedStepContext {
 public:
  RecordingContext(World& world, float dt, RunRecorder* recorder) : FixedStepContext(world, dt), recorder_(recorder) {}
  void RunFrame() override {
    if (!recorder_) return FixedStepContext::RunFrame();
    // Once the frame budget is spent the base steps nothing; then no frame is recorded either.
    uint64_t before = framesRun();
    recorder_->BeginFrame(world());
    FixedStepContext::RunFrame();
    recorder_->EndFrame(dt(), framesRun() != before);
  }

 private:
  RunRecorder* recorder_;
};

}  // namespace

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
  // A script that did not run to its end did not check what its last lines check: that is a
  // failed run, whatever cut it short.
  if (result.stoppedEarly && result.failures == 0)
    Log::Error("%s: stopped after %d of %zu lines (%s); a script cut short fails", script.file().c_str(),
               result.commandsRun, script.commands().size(),
               g_interrupted             ? "interrupted"
               : Device::quitRequested() ? "the game quit"
                                         : "frame limit");
  Log::Info("%s: %d failed, %llu frames", script.file().c_str(), result.failures,
            static_cast<unsigned long long>(ctx.framesRun()));
  return result.failures > 0 || result.stoppedEarly ? 1 : 0;
}

int RunHeadless(const RunOptions& options) {
  PlaytestScript script;
  World world(options.seed);
  if (int code = StartRun(options, options.scene, script, world)) return code;

  std::optional<RunRecorder> recorder;
  if (!options.record.empty()) {
    if (!options.script.empty()) {
      std::string error;
      if (!CheckRecordableScript(script, error)) {
        std::fprintf(stderr, "vesper: --record: %s\n", error.c_str());
        return 2;
      }
    }
    recorder.emplace(options.record, options);
  }
  RecordingContext ctx(world, float(options.dt), recorder ? &*recorder : nullptr);
  ApplyFrameBudget(options, ctx);

  CatchInterrupt();
  const auto wallStart = std::chrono::steady_clock::now();
  int exitCode = 0;
  if (!options.script.empty()) {
    exitCode = RunScript(script, ctx, options.failFast);
  } else {
    if (!options.frames && !options.seconds)
      Log::Info("vesper: running %s headless until interrupted (Ctrl+C); --seconds S or --frames N sets a limit",
                options.scene.c_str());
    while (!ctx.stopped()) ctx.RunFrame();
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  Log::Info("vesper: %s after %llu frames, %.3f s of game time, %.3f s of wall time",
            g_interrupted ? "interrupted" : "done", static_cast<unsigned long long>(ctx.framesRun()), world.time().time,
            wall);
  const std::string hash = FormatStateHash(StateHash(world));
  std::printf("state hash: %s\n", hash.c_str());
  std::fflush(stdout);
  if (recorder) {
    std::string error;
    if (!recorder->Finish(hash, &error)) {
      std::fprintf(stderr, "vesper: --record: %s\n", error.c_str());
      exitCode = exitCode ? exitCode : 2;
    }
  }
  // Tearing the world down hides every object; that is shutdown, not something the game did.
  Log::EnableTrace(false);
  return exitCode;
}

}  // namespace vesper::app
