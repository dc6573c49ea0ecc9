// The renderer's cost per frame for the GamePlay scene on a hidden offscreen OpenGL context:
// building the frame's draw list, uploading per-draw state and issuing the calls. /0 holds the
// view still, as a player standing and listening does, so shadow views that nothing changed are
// kept; /1 turns the camera half a degree one way and back every frame, so the torch's shadow is
// drawn anew each time.
//
// Two figures for each view:
//  - BM_RenderGamePlayFrame: the main thread's CPU time in Renderer::Render on the driver as it
//    is. On Mesa's software rasteriser (llvmpipe, what the build machines have) that thread also
//    shades every vertex and sets up every triangle: the work a phone's GPU does, not its CPU.
//    The swap that lets the rasteriser finish runs untimed between frames.
//  - BM_RenderGamePlaySubmit: the goal's figure, the renderer's own CPU time (at most 2 ms a
//    frame): our code plus the GL driver's front end (state validation, uniform and buffer
//    uploads, draw set-up) without the rasteriser. It runs the same frames in a child process
//    started with GALLIUM_NOOP=1, Mesa's no-op wrapper, which keeps the whole GL API and its
//    validation but drops the drawing itself. Mesa reads that variable once, when the first
//    context is made, so it cannot be switched inside one process. The child times each
//    Render call by its thread's CPU clock and sends the figure back over a pipe; that is this
//    benchmark's Time column (manual time). Its CPU column is this process's, waiting on the
//    pipe, and means nothing. On a hardware driver GALLIUM_NOOP does nothing and both figures
//    are the renderer's own time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/boot/Boot.h"
#include "app/window/GlWindow.h"
#include "app/window/Renderer.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

extern char** environ;

namespace {

using namespace vesper;

constexpr int kWidth = 1280, kHeight = 720;
constexpr const char* kChildFlag = "--submit-child=";

// One drawn frame, as the child reports it.
struct Frame {
  double cpuSeconds = 0;
  int drawCalls = 0, triangles = 0, lights = 0;
};

// The calling thread's CPU clock; the time struct's type is taken from clock_gettime itself.
template <class Time>
double CpuSeconds(int (*get)(clockid_t, Time*)) {
  Time t{};
  get(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() { return CpuSeconds(clock_gettime); }

// GamePlay loaded and settled, drawn once (meshes and textures uploaded), ready to draw frames.
class GamePlayView {
 public:
  bool Open(bool turning, std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    app::WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    if (!window_.Open(config, error)) {
      *error = "no OpenGL 3.3 context: " + *error;
      return false;
    }
    vesper::Boot();
    std::string content = VESPER_SOURCE_DIR "/content";
    AssetCache::SetContentRoot(content);
    SceneManager::SetSceneFolder(content + "/scenes");
    ProjectSettings::Load(content + "/project.json");
    Log::SetStderr(false);
    world_.System<UiSystem>().SetScreenSize({float(kWidth), float(kHeight)});
    if (!world_.System<SceneManager>().LoadNow("GamePlay", error)) {
      *error = "GamePlay does not load: " + *error;
      return false;
    }
    for (int i = 0; i < 30; ++i) world_.Step(1.0f / 60);  // past the first frames' set-up
    if (!renderer_.Init(error)) return false;
    renderer_.Render(world_, kWidth, kHeight);
    window_.Swap();
    camera_ = Camera::Main(world_);
    if (turning && !camera_) {
      *error = "GamePlay has no main camera";
      return false;
    }
    turning_ = turning;
    return true;
  }

  app::RenderStats Render() { return renderer_.Render(world_, kWidth, kHeight); }

  // Between timed frames: the GPU (or the software rasteriser) catches up, so queued work does
  // not pile into later frames, and the turning view turns.
  void Next() {
    window_.Swap();
    if (turning_) {
      camera_->transform().Rotate({0, yaw_, 0});  // half a degree one way, then back
      yaw_ = -yaw_;
    }
  }

 private:
  app::GlWindow window_;
  World world_{1};
  app::Renderer renderer_;
  Camera* camera_ = nullptr;
  bool turning_ = false;
  float yaw_ = 0.5f;
};

void Counters(benchmark::State& state, const Frame& f) {
  state.counters["draw_calls"] = f.drawCalls;
  state.counters["triangles"] = f.triangles;
  state.counters["lights"] = f.lights;
}

void BM_RenderGamePlayFrame(benchmark::State& state) {
  GamePlayView view;
  std::string error;
  if (!view.Open(state.range(0) != 0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  app::RenderStats stats;
  for (auto _ : state) {
    stats = view.Render();
    state.PauseTiming();
    view.Next();
    state.ResumeTiming();
  }
  Counters(state, {0, stats.drawCalls, stats.triangles, stats.lights});
}
BENCHMARK(BM_RenderGamePlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k <= 0) return false;
    p += k, n -= size_t(k);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t k = read(fd, p, n);
    if (k <= 0) return false;
    p += k, n -= size_t(k);
  }
  return true;
}

// The child's side: a readiness line (empty, or why it cannot draw), then one Frame for every
// 'f' read, until anything else or the end of input.
int RunChild(bool turning, int in, int out) {
  GamePlayView view;
  std::string error;
  const bool ok = view.Open(turning, &error);
  char ready[256] = {};
  if (!ok) std::snprintf(ready, sizeof ready, "%s", error.empty() ? "cannot draw" : error.c_str());
  if (!WriteAll(out, ready, sizeof ready) || !ok) return ok ? 1 : 0;
  char command = 0;
  while (ReadAll(in, &command, 1) && command == 'f') {
    const double start = ThreadCpuSeconds();
    app::RenderStats stats = view.Render();
    Frame f{ThreadCpuSeconds() - start, stats.drawCalls, stats.triangles, stats.lights};
    view.Next();
    if (!WriteAll(out, &f, sizeof f)) return 1;
  }
  return 0;
}

void BM_RenderGamePlaySubmit(benchmark::State& state) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
    state.SkipWithError("cannot make a pipe to the child");
    return;
  }
  // Our ends stay ours: a child holding the write end of its own input would never see it end.
  fcntl(toChild[1], F_SETFD, FD_CLOEXEC);
  fcntl(fromChild[0], F_SETFD, FD_CLOEXEC);
  std::string exe = "/proc/self/exe", flag = kChildFlag + std::to_string(state.range(0));
  std::string in = "--in=" + std::to_string(toChild[0]), out = "--out=" + std::to_string(fromChild[1]);
  std::vector<char*> argv = {exe.data(), flag.data(), in.data(), out.data(), nullptr};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GALLIUM_NOOP=", 13) != 0) env.emplace_back(*e);
  env.emplace_back("GALLIUM_NOOP=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data());
  close(toChild[0]);
  close(fromChild[1]);
  auto finish = [&] {
    close(toChild[1]);  // the child ends at the end of its input
    close(fromChild[0]);
    if (rc == 0) waitpid(pid, nullptr, 0);
  };
  char ready[256] = {};
  if (rc != 0 || !ReadAll(fromChild[0], ready, sizeof ready) || ready[0]) {
    state.SkipWithError(rc != 0 ? "cannot start the child" : ready[0] ? ready : "the child stopped");
    finish();
    return;
  }
  Frame f;
  for (auto _ : state) {
    if (!WriteAll(toChild[1], "f", 1) || !ReadAll(fromChild[0], &f, sizeof f)) {
      state.SkipWithError("the child stopped");
      break;
    }
    state.SetIterationTime(f.cpuSeconds);
  }
  Counters(state, f);
  finish();
}
BENCHMARK(BM_RenderGamePlaySubmit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int FdArg(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0) return std::atoi(argv[i] + n);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t n = std::strlen(kChildFlag);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kChildFlag, n) == 0) {
      const int in = FdArg(argc, argv, "--in="), out = FdArg(argc, argv, "--out=");
      if (in < 0 || out < 0) return 2;
      return RunChild(std::atoi(argv[i] + n) != 0, in, out);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
