// The window's visibility as the app's background and foreground.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/window/AppLifecycle.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

namespace {

class BackgroundLog : public Component {
 public:
  std::vector<bool> heard;
  void OnAppBackground(bool background) override { heard.push_back(background); }
};

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

}  // namespace

TEST(AppLifecycle, MinimiseAndRestoreReachTheWorldOncePerChange) {
  Registry::Instance().Register<BackgroundLog>("BackgroundLog");
  World world;
  auto& log = world.CreateObject("listener").AddComponent<BackgroundLog>();
  app::AppLifecycle lifecycle;
  std::vector<bool> changes;
  lifecycle.onChange = [&](bool bg) { changes.push_back(bg); };

  const SDL_Event sequence[] = {
      WindowEvent(SDL_WINDOWEVENT_SHOWN),       // the first show is not a return
      WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),  // another window on top is still foreground
      WindowEvent(SDL_WINDOWEVENT_MINIMIZED),   // away
      WindowEvent(SDL_WINDOWEVENT_HIDDEN),      // still away: no second notice
      WindowEvent(SDL_WINDOWEVENT_RESTORED),    // back
      AppEvent(SDL_APP_WILLENTERBACKGROUND),    // the system suspends the app
      AppEvent(SDL_APP_DIDENTERBACKGROUND),
      AppEvent(SDL_APP_DIDENTERFOREGROUND),  // and resumes it
      AppEvent(SDL_MOUSEMOTION),
  };
  for (const SDL_Event& e : sequence) lifecycle.HandleEvent(e, world);

  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(log.heard, changes);
  EXPECT_FALSE(world.inBackground());
  EXPECT_FALSE(lifecycle.background());

  // While away the simulation does not run.
  lifecycle.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), world);
  uint64_t frames = world.time().frameCount;
  world.Step(0.1f);
  EXPECT_EQ(world.time().frameCount, frames);
  lifecycle.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), world);
  world.Step(0.1f);
  EXPECT_EQ(world.time().frameCount, frames + 1);
}
