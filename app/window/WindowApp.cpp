// `vesper` in a window: the same engine, content and scripts as the headless run, stepped by
// real frame time (or, for scripts and screenshots, the fixed --dt so they repeat exactly),
// with SDL input and sound, the OpenGL renderer, screenshots and the --stats line.
#include <SDL2/SDL.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/headless/HeadlessRunner.h"
#include "app/headless/RunOptions.h"
#include "app/window/AdOverlay.h"
#include "app/window/AppLifecycle.h"
#include "app/window/AudioOutput.h"
#include "app/window/FrameClock.h"
#include "app/window/FrameStats.h"
#include "app/window/GlWindow.h"
#include "app/window/Renderer.h"
#include "app/window/Screenshot.h"
#include "app/window/SdlInput.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace vesper::app {

namespace {

// Everything one window run holds. The window is declared first so the GL context outlives
// the renderer's objects.
class WindowSession {
 public:
  GlWindow window;
  Renderer renderer;
  AdOverlay adOverlay;
  SdlInput input;
  AudioOutput audio;
  AppLifecycle lifecycle;
  FrameClock clock;
  FrameStats frameStats;
  World* world = nullptr;
  bool showStats = false;
  bool closed = false;
  int width = 0, height = 0;

  void UpdateSize() {
    window.DrawableSize(width, height);
    if (world && width > 0 && height > 0) world->System<UiSystem>().SetScreenSize(Vec2(float(width), float(height)));
  }

  /// Events and the screen size, before the world steps. False once the window closed.
  bool PumpEvents(bool feedInput) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) closed = true;
      lifecycle.HandleEvent(e, *world);
      // Scripted runs take input from the script alone, so they replay exactly. The ads SDK's
      // overlay (banners, a full-screen advert, its forms) takes the clicks that land on it.
      if (feedInput && !adOverlay.HandleEvent(e, width, height)) input.HandleEvent(e, *world, width, height);
    }
    if (closed) return false;
    UpdateSize();
    return true;
  }

  /// Sound, drawing and presenting, after the world stepped for `simSeconds` of CPU time.
  void EndFrame(double simSeconds) {
    audio.Update(*world);
    if (lifecycle.background()) {
      // Nothing to show; do not spin while waiting for the window to come back.
      SDL_WaitEventTimeout(nullptr, 50);
      return;
    }
    double t0 = SteadySeconds();
    RenderStats rs = renderer.Render(*world, width, height);
    adOverlay.Draw(width, height);
    double renderSeconds = SteadySeconds() - t0;
    window.Swap();
    frameStats.AddFrame(simSeconds, renderSeconds, rs.drawCalls);
    if (showStats)
      if (auto line = frameStats.Poll()) {
        std::printf("%s\n", line->c_str());
        std::fflush(stdout);
      }
  }

  /// Draws the world as it is now and writes it out, without stepping it.
  bool Screenshot(const std::string& path, std::string* error) {
    UpdateSize();
    renderer.Render(*world, width, height);
    adOverlay.Draw(width, height);
    return WriteScreenshot(path, width, height, error);
  }
};

WindowSession* g_session = nullptr;

// Scripts and screenshots step at the fixed frame time and draw every frame.
class WindowFixedContext : public FixedStepContext {
 public:
  WindowFixedContext(WindowSession& s, float dt) : FixedStepContext(*s.world, dt), s_(s) {}
  void RunFrame() override {
    if (stopped()) return;
    if (!s_.PumpEvents(false)) {
      Device::Quit();  // closing the window ends the run like the game quitting
      return;
    }
    double t0 = SteadySeconds();
    FixedStepContext::RunFrame();
    s_.EndFrame(SteadySeconds() - t0);
  }

 private:
  WindowSession& s_;
};

void RegisterScreenshotVerb() {
  static bool done = false;
  if (done) return;
  done = true;
  ScriptVerbs::Register(
      ScriptVerb{"screenshot", "screenshot FILE", 1, 1,
                 [](ScriptContext&, const std::vector<std::string>& a, std::string& expected, std::string& found) {
                   expected = "a screenshot in \"" + a[0] + "\"";
                   if (!g_session) {
                     found = "no window";
                     return false;
                   }
                   std::string error;
                   if (g_session->Screenshot(a[0], &error)) return true;
                   found = error;
                   return false;
                 }});
}

// --quality, else the saved "GraphicsQuality" ("low" or "high"), else high.
RenderQuality PickQuality(const RunOptions& options) {
  std::string q = options.quality;
  if (q.empty()) {
    q = SettingsStore::Instance().GetString("GraphicsQuality", "high");
    if (q != "low" && q != "high") {
      Log::Warning("settings: \"GraphicsQuality\" is \"%s\", not low or high; drawing at high quality", q.c_str());
      q = "high";
    }
  }
  return q == "low" ? RenderQuality::Low : RenderQuality::High;
}

// The scene a window run opens with when neither --scene nor a script names one.
std::string DefaultScene() {
  for (const char* name : {"Splash", "MainMenu", "GamePlay"})
    if (SceneManager::SceneExists(name)) return name;
  return "";
}

int Run(const RunOptions& options) {
  RegisterScreenshotVerb();
  // Scripts and screenshots should give the same result every time; play should not.
  bool fixedStep = !options.script.empty() || !options.screenshot.empty();
  std::string scene = options.scene;
  if (scene.empty() && options.script.empty() && (scene = DefaultScene()).empty()) {
    std::fprintf(stderr, "vesper: no scene to open; name one with --scene NAME\n");
    return 2;
  }
  // Background scene loads then take the same frames as headless, so a script's waits line up.
  if (fixedStep) SceneManager::SetDeterministicLoads(true);
  uint64_t seed = options.seed;
  if (!options.seedGiven && !fixedStep) seed = std::random_device{}();

  WindowSession s;
  WindowConfig config;
  if (options.width > 0 && options.height > 0) {
    config.width = options.width;
    config.height = options.height;
  }
  config.fullscreen = options.fullscreen;
  config.gles = options.gles;
  std::string error;
  if (!s.window.Open(config, &error)) {
    std::fprintf(stderr,
                 "vesper: %s\nWithout a display, run under xvfb-run or with SDL_VIDEODRIVER=offscreen, or use "
                 "--headless.\n",
                 error.c_str());
    return 3;
  }
  s.UpdateSize();
  Log::Info("window %dx%d (%s), OpenGL %s", s.width, s.height, GlWindow::videoDriver().c_str(),
            s.window.glVersion().c_str());
  if (!s.renderer.Init(&error)) {
    std::fprintf(stderr, "vesper: %s\n", error.c_str());
    return 3;
  }
  // Before the game's world: the overlay's own canvas world must not become the current one.
  if (!s.adOverlay.Init(&error)) Log::Warning("ads overlay: %s; adverts are not drawn", error.c_str());
  s.renderer.SetQuality(PickQuality(options));
  s.audio.Open();
  s.showStats = options.stats;
  s.lifecycle.onChange = [&s](bool background) {
    s.audio.SetPaused(background);
    // The time spent away is not a frame: the next one starts from the moment of return.
    if (!background) s.clock.Reset();
  };

  World world(seed);
  s.world = &world;
  s.UpdateSize();  // canvases laid out while the scene loads see the real screen
  g_session = &s;

  PlaytestScript script;
  int code = StartRun(options, scene, script, world);
  if (code == 0) {
    if (fixedStep) {
      WindowFixedContext ctx(s, float(options.dt));
      ApplyFrameBudget(options, ctx);
      // A screenshot with no other end to the run shows the first second.
      if (options.script.empty() && !options.frames && !options.seconds) ctx.SetFrameBudget(60);
      if (!options.script.empty())
        code = RunScript(script, ctx, options.failFast);
      else
        while (!ctx.stopped()) ctx.RunFrame();
    } else {
      s.clock.Reset();
      long long frames = 0;
      double played = 0;
      while (!Device::quitRequested()) {
        if (options.frames && frames >= *options.frames) break;
        if (options.seconds && played >= *options.seconds) break;
        if (!s.PumpEvents(true)) break;
        // Measured after the events, so a return from the background (which restarts the
        // clock) makes this an ordinary frame.
        float dt = s.clock.Tick();
        s.input.Update(world, dt);
        double t0 = SteadySeconds();
        world.Step(dt);
        s.EndFrame(SteadySeconds() - t0);
        ++frames;
        played += dt;
      }
    }
    if (!options.screenshot.empty() && !s.closed) {
      if (s.Screenshot(options.screenshot, &error)) {
        Log::Info("screenshot %s (%dx%d)", options.screenshot.c_str(), s.width, s.height);
      } else {
        std::fprintf(stderr, "vesper: %s\n", error.c_str());
        code = code ? code : 2;
      }
    }
  }
  if (s.showStats)
    if (auto line = s.frameStats.Flush()) std::printf("%s\n", line->c_str());
  g_session = nullptr;
  Log::EnableTrace(false);
  return code;
}

}  // namespace

int RunWindow(const RunOptions& options) {
  int code = Run(options);
  SDL_Quit();
  Log::CloseFile();
  return code;
}

}  // namespace vesper::app
