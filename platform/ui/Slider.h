// A UI slider: a value between minValue and maxValue, set from code or by pressing and dragging
// along the slider's rectangle (left to right). Changes run onValueChanged with the new value.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace vesper {

class Slider : public Selectable, public DragHandler {
  VESPER_COMPONENT(Slider, Selectable)

 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  CallbackList onValueChanged;
  /// Stretched to the value (its right anchor follows it) when set.
  Ref<RectTransform> fillRect;
  /// Placed at the value (both its horizontal anchors follow it) when set.
  Ref<RectTransform> handleRect;

  /// Always within [minValue, maxValue], whole when wholeNumbers.
  float value() const;
  /// Clamps (and rounds) the value; runs onValueChanged when it changed.
  void value(float v);
  void SetValue(float v) { value(v); }
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void normalizedValue(float n);

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  float Constrain(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vec2 screen);
  float value_ = 0;
};

}  // namespace vesper
