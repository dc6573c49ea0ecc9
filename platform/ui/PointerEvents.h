// Pointer and drag events the UI system delivers to components. A component takes part by
// implementing the interfaces it cares about; every enabled component on the receiving object that
// implements one gets the event.
#pragma once

#include "platform/core/Math.h"

namespace vesper {

/// Positions in screen pixels, origin bottom-left, y up. Mouse pointers have negative ids (-1 for
/// the left button); touches use their finger id.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;  ///< movement since the previous frame
  Vec2 pressPosition;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
/// Press and release over the same object, with no drag in between taken by another object.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};

}  // namespace vesper
