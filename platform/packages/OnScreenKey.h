// An on-screen key: a tap on it types its text, as a keyboard would have typed it in that frame.
// With a held PressedStateButton for "Fire2" beside it, a touch screen reaches what a keyboard
// reaches with digits and a modifier (the numbered rig's "Fire2" + digit).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace vesper {

class OnScreenKey : public Component, public PointerClickHandler {
  VESPER_COMPONENT(OnScreenKey, Component)

 public:
  /// What a tap types; it is the frame's typed text from the next frame on, for one frame.
  std::string text;

  void OnPointerClick(const PointerEvent& e) override;
  /// Types `text` as a tap does (for click lists and scripts).
  void Type();
};

}  // namespace vesper
