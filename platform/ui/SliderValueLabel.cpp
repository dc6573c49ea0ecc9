/*
 * Each frame formats the slider's current value as text and stores it in the label on the same
 * object, if there is one.
 */
#include "platform/ui/SliderValueLabel.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace vesper {

std::string SliderValueLabel::Format(float value, const std::string& suffix) {
  // NaN and infinity have no defined conversion to an integer, so they read 0 too.
  if (!std::isfinite(value) || value < 0) value = 0;
  return std::to_string(static_cast<long long>(std::ceil(value))) + suffix;
}

void SliderValueLabel::OnFrame() {
  if (!Require(slider, "slider")) return;
  if (Text* label = GetComponent<Text>()) label->text = Format(slider->value(), suffix);
}

void SliderValueLabel::Reflect(ComponentType& t) {
  t.Field("slider", &SliderValueLabel::slider).Required().Field("suffix", &SliderValueLabel::suffix);
}

}  // namespace vesper
