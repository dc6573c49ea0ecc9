// The renderer's CPU cost per frame for the GamePlay scene: building the frame's draw list,
// uploading per-draw state and issuing the calls, on a hidden offscreen OpenGL context. The
// GPU work (software GL here) runs untimed between iterations. /0 holds the view still, as a
// player standing and listening does, so shadow views that nothing changed are kept; /1 turns
// the camera a little every frame, so the torch's shadow is drawn anew each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

namespace {

using namespace vesper;

constexpr int kWidth = 1280, kHeight = 720;

void BM_RenderGamePlayFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  app::GlWindow window;
  app::WindowConfig config;
  config.hidden = true;
  config.vsync = false;
  std::string error;
  if (!window.Open(config, &error)) {
    state.SkipWithError(("no OpenGL 3.3 context: " + error).c_str());
    return;
  }
  vesper::Boot();
  std::string content = VESPER_SOURCE_DIR "/content";
  AssetCache::SetContentRoot(content);
  SceneManager::SetSceneFolder(content + "/scenes");
  ProjectSettings::Load(content + "/project.json");
  Log::SetStderr(false);

  World world(1);
  world.System<UiSystem>().SetScreenSize({float(kWidth), float(kHeight)});
  if (!world.System<SceneManager>().LoadNow("GamePlay", &error)) {
    state.SkipWithError(("GamePlay does not load: " + error).c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);  // past the first frames' set-up

  app::Renderer renderer;
  if (!renderer.Init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  renderer.Render(world, kWidth, kHeight);  // uploads meshes and textures once
  window.Swap();
  Camera* camera = Camera::Main(world);
  const bool turning = state.range(0) != 0;
  if (turning && !camera) {
    state.SkipWithError("GamePlay has no main camera");
    return;
  }
  app::RenderStats stats;
  float yaw = 0.5f;
  for (auto _ : state) {
    stats = renderer.Render(world, kWidth, kHeight);
    state.PauseTiming();
    window.Swap();  // lets the GPU catch up, so queued work does not pile into later frames
    if (turning) {
      camera->transform().Rotate({0, yaw, 0});  // half a degree one way, then back
      yaw = -yaw;
    }
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["lights"] = stats.lights;
}
BENCHMARK(BM_RenderGamePlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
