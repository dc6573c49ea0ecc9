/*
 * Reduces SDL's app and window visibility events to one background flag and passes each change
 * first to the world, then to the onChange callback.
 */
#include "app/window/AppLifecycle.h"

#include <SDL2/SDL.h>

#include "platform/core/World.h"

namespace vesper::app {

void AppLifecycle::HandleEvent(const SDL_Event& event, World& world) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: Set(true, world); return;
    case SDL_APP_DIDENTERFOREGROUND: Set(false, world); return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: Set(true, world); return;
        // A minimised window comes back restored, maximised or simply shown.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: Set(false, world); return;
        default: return;
      }
    default: return;
  }
}

void AppLifecycle::Set(bool background, World& world) {
  // Several events can report the same change, such as the two for entering the background; only
  // the first gets through.
  if (background == background_) return;
  // Stored before anyone is told, so background() already gives the new state inside the callback.
  background_ = background;
  world.SetAppBackground(background);
  if (onChange) onChange(background);
}

}  // namespace vesper::app
