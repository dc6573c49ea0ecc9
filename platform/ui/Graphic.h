// The base of visible UI elements (images, text labels): a colour, whether the element takes
// pointer input, and a tint that selectables (buttons, sliders) set for their state.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

class Graphic : public Component {
  VESPER_COMPONENT(Graphic, Component)

 public:
  Color color = Color::White();
  bool raycastTarget = true;
  /// Multiplied into `color` when drawn; set by the selectable that uses this graphic.
  Color tint = Color::White();

  Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
  /// Colour operations for callback lists (fading a panel, greying a label).
  void SetColor(Color c) { color = c; }
  void SetAlpha(float a) { color.a = a; }
};

}  // namespace vesper
