// Starts a screen's fade-out animation; the end of the fade calls OnFadeComplete.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Animator;
}

class LevelChanger : public vesper::Component {
  VESPER_COMPONENT(LevelChanger, vesper::Component)

 public:
  /// The last LevelChanger that ran its first frame.
  static vesper::Ref<LevelChanger> instance;
  vesper::Ref<vesper::Animator> anim;
  std::string levelToLoad;  ///< kept for the scene's authors; this component loads nothing

  void FadeToLevel();
  void OnFadeComplete() {}
  void OnFirstFrame() override;
};
