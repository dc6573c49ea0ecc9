// What the ads SDK puts on screen in the window: banners at their places over the game, and over
// everything the full-screen test advert (countdown, close button), the consent form, the rate-us
// popup and the ad inspector. Drawn by the UI painter from a small canvas world of its own, which
// is rebuilt each frame from the SDK's state; clicks on it go to the SDK, not the game.
#pragma once

#include <memory>
#include <string>

#include "app/window/Font.h"
#include "app/window/GlResources.h"
#include "app/window/UiPainter.h"

union SDL_Event;

namespace vesper {
class World;
class SceneObject;
}  // namespace vesper

namespace vesper::app {

class AdOverlay {
 public:
  AdOverlay();
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  /// Needs a current GL context; call before the game's world is made (its own world must not
  /// become the current one). False with a message when the painter does not build.
  bool Init(std::string* error);
  /// Draws over the frame in the bound framebuffer of `width` x `height` pixels.
  void Draw(int width, int height);
  /// Looks at one SDL event. True when the overlay took it: a press or release on a banner or
  /// while something covers the game (the game's input is held then anyway).
  bool HandleEvent(const SDL_Event& event, int width, int height);

  /// The name of the overlay element under screen point (x, y) (bottom-left origin), or "" (tests).
  std::string HitName(float x, float y, int width, int height);
  /// Acts as a click on the named element (tests; HandleEvent uses it).
  void Click(const std::string& name);

 private:
  void Build(int width, int height);
  std::unique_ptr<World> world_;
  UiPainter painter_;
  TextureCache textures_;
  Font font_;
  bool ready_ = false;
  std::string pressed_;  // the element a press went down on; a click needs the release there too
};

}  // namespace vesper::app
