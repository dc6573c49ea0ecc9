// The on-screen joystick: pressing and dragging inside its rectangle gives a two-axis input in
// -1..1 (the offset from the centre over the radius, at most length 1); its handle image follows
// the finger. Releasing returns it to the centre. When a controller is set, the input becomes the
// controller's move input each frame.
#pragma once

#include "platform/packages/FirstPersonController.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

class FixedJoystick : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
  VESPER_COMPONENT(FixedJoystick, Component)

 public:
  Ref<RectTransform> handle;
  /// How far the handle travels, in radii.
  float handleRange = 1;
  /// Inputs shorter than this read as zero.
  float deadZone = 0;
  Ref<FirstPersonController> controller;

  Vec2 Direction() const { return input_; }
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }

  void OnDisable() override;
  void OnFrame() override;
  void OnPointerDown(const PointerEvent& e) override { OnDrag(e); }
  void OnPointerUp(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  void PlaceHandle();
  Vec2 input_;
};

}  // namespace vesper
