// The touch look field: the drag of this frame in screen pixels while a pointer pressed on the
// field stays down. The pointer id doubles as an index into the current touches; a mouse
// pointer (negative id), or an id past the touch list, is followed through the mouse position.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/PointerEvents.h"

class FixedTouchField : public vesper::Component, public vesper::PointerDownHandler, public vesper::PointerUpHandler {
  VESPER_COMPONENT(FixedTouchField, vesper::Component)

 public:
  /// This frame's drag, screen pixels; (0, 0) while not pressed.
  vesper::Vec2 TouchDist;
  vesper::Vec2 PointerOld;
  int PointerId = 0;
  bool Pressed = false;

  void OnFrame() override;
  void OnPointerDown(const vesper::PointerEvent& e) override;
  void OnPointerUp(const vesper::PointerEvent& e) override;
};
