// The main menu's first-run routing and settings: marks the tutorial as seen, restarts the game
// clock, shows the menu's backdrop, routes play to the tutorial or the mode screen, keeps the
// look sensitivity, and forwards rating and privacy to the advert facade.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Slider;
}

class MenuManager : public vesper::Component {
  VESPER_COMPONENT(MenuManager, vesper::Component)

 public:
  vesper::ObjectRef loading;
  vesper::ObjectRef settingsPanel;
  vesper::Ref<vesper::Slider> SensitivitSlider;
  vesper::ObjectRef Environment;

  void OnFirstFrame() override;
  void play();
  void OneTimeSceneload();
  void setSensitivity();
  void rateUs();
  void Privacy_Policy();
  void moreGames() {}
};
