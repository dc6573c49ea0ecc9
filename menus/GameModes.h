// The mode screen: a mode is chosen and the level screen opened, or the player goes back to the
// main menu. Both loads show the loading panel with its bar.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Slider;
}

class GameModes : public vesper::Component {
  VESPER_COMPONENT(GameModes, vesper::Component)

 public:
  vesper::Ref<vesper::Slider> sliderBar;
  vesper::ObjectRef loading;

  void Back();
  /// Saves the mode; only the first mode (0) goes on to the level screen from here.
  void Play(int mode);
  /// Opens the level screen with the guidance markers on for the first mode, off otherwise;
  /// the saved mode is left as it is.
  void Mode(int i);

 private:
  void Load(const char* scene);
};
