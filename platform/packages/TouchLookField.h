// The touch look field: while a pointer pressed on its rectangle stays down, the pointer's
// movement each frame (in screen pixels) is the look delta, and the controller's look input when
// a controller is set. The finger may leave the rectangle; the look follows it until release.
#pragma once

#include "platform/packages/FirstPersonController.h"
#include "platform/ui/PointerEvents.h"

namespace vesper {

class TouchLookField : public Component, public PointerDownHandler, public PointerUpHandler {
  VESPER_COMPONENT(TouchLookField, Component)

 public:
  Ref<FirstPersonController> controller;

  Vec2 lookDelta() const { return delta_; }
  bool pressed() const { return pressed_; }

  void OnDisable() override;
  void OnFrame() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  bool pressed_ = false;
  int pointerId_ = 0;
  Vec2 last_, delta_;
};

}  // namespace vesper
