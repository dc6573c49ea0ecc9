/*
 * Pointer down records a starting position, and each frame while pressed takes the difference from
 * the stored position and stores the new one.
 */
#include "player/FixedTouchField.h"

#include "platform/input/Input.h"

using namespace vesper;

void FixedTouchField::Reflect(ComponentType& t) {
  t.Field("TouchDist", &FixedTouchField::TouchDist)
      .Field("PointerOld", &FixedTouchField::PointerOld)
      .Field("PointerId", &FixedTouchField::PointerId)
      .Field("Pressed", &FixedTouchField::Pressed);
}

void FixedTouchField::OnPointerDown(const PointerEvent& e) {
  Pressed = true;
  PointerId = e.pointerId;
  // Starting from the press point keeps the first frame's drag from jumping.
  PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::OnFrame() {
  if (!Pressed) {
    TouchDist = {0, 0};
    return;
  }
  Vec2 p;
  if (PointerId >= 0 && PointerId < Input::touchCount())
    p = Input::GetTouch(PointerId).position;
  else
    p = Input::mousePosition();
  // From (100, 50) to (104, 47) gives (4, -3).
  TouchDist = p - PointerOld;
  PointerOld = p;
}
