// Slider value, visuals and pointer input.
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Registry.h"

namespace vesper {

float Slider::Constrain(float v) const {
  // Sorted first, so a slider whose minValue is above its maxValue still gives Clamp its limits in
  // order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Constrained again on reading, so limits changed after the value was set count at once.
float Slider::value() const { return Constrain(value_); }

void Slider::value(float v) {
  // Read through the getter, so two constrained values are compared: setting 5 on a 0 to 1 slider
  // already at 1 runs no callback.
  float before = value();
  value_ = v;  // kept raw until created: scene data may set the range after the value
  if (!IsCreated()) return;
  value_ = Constrain(v);
  UpdateVisuals();
  if (value_ != before) onValueChanged.Invoke(Value(value_));
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  // Equal limits would divide by zero. A reversed range works: from 10 to 0, the value 7.5 gives
  // -2.5 / -10 = 0.25.
  return range == 0 ? 0 : Clamp01((value() - minValue) / range);
}

void Slider::normalizedValue(float n) { value(Lerp(minValue, maxValue, Clamp01(n))); }

void Slider::OnCreate() {
  Selectable::OnCreate();
  // Settles the raw value kept by the setter before creation; onValueChanged does not run for it.
  value_ = Constrain(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    f->anchorMin.x = 0;
    f->anchorMax.x = n;
  }
  if (RectTransform* h = handleRect.Get()) h->anchorMin.x = h->anchorMax.x = n;
}

void Slider::SetFromPointer(Vec2 screen) {
  // OnDrag relies on this check, having none of its own.
  if (!IsInteractable()) return;
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  if (r.width() <= 0) return;
  // On a rectangle 200 pixels wide starting at x = 100, a pointer at 150 gives 0.25; beyond the
  // ends normalizedValue clamps to 0 or 1.
  normalizedValue((screen.x - r.min.x) / r.width());
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

void Slider::Reflect(ComponentType& t) {
  t.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("value", static_cast<float (Slider::*)() const>(&Slider::value),
                static_cast<void (Slider::*)(float)>(&Slider::value))
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Op("SetValue", &Slider::SetValue);
}

}  // namespace vesper
