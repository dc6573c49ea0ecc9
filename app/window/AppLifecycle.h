// The window's visibility as the app's background/foreground state: minimising the window, or
// the system hiding or suspending the app, sends the world to the background (the simulation
// pauses, components hear OnAppBackground); restoring it brings the world back.
#pragma once

#include <functional>

union SDL_Event;

namespace vesper {
class World;
}

namespace vesper::app {

class AppLifecycle {
 public:
  /// Called once per change, after the world has heard it (the loop pauses sound and restarts
  /// its frame clock here).
  std::function<void(bool background)> onChange;

  /// Looks at one SDL event; anything that is not about visibility is ignored.
  void HandleEvent(const SDL_Event& event, World& world);
  bool background() const { return background_; }

 private:
  void Set(bool background, World& world);
  bool background_ = false;
};

}  // namespace vesper::app
