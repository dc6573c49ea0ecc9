// A button that is held rather than clicked: `Pressed` from pointer down to pointer up, for
// wiring authored on the scene.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/PointerEvents.h"

class FixedButton : public vesper::Component, public vesper::PointerDownHandler, public vesper::PointerUpHandler {
  VESPER_COMPONENT(FixedButton, vesper::Component)

 public:
  bool Pressed = false;

  void OnPointerDown(const vesper::PointerEvent&) override { Pressed = true; }
  void OnPointerUp(const vesper::PointerEvent&) override { Pressed = false; }
};
