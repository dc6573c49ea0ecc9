// Writes a slider's value into the text label on its object, as whole units rounded up with a
// suffix ("12 s"): the countdown bar says how long is left, not just how much. Rounding up
// means the label reads 0 only once the value has run out.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {

class Slider;

class SliderValueLabel : public Component {
  VESPER_COMPONENT(SliderValueLabel, Component)

 public:
  Ref<Slider> slider;
  std::string suffix = " s";

  /// The label's text for `value`: negative values read 0.
  static std::string Format(float value, const std::string& suffix);

  void OnFrame() override;
};

}  // namespace vesper
