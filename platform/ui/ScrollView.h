// A scroll view: dragging moves its content rectangle inside the viewport; on release the
// content keeps its velocity and slows down when inertia is on. The drag events reach every
// component on the scroll view's object, so a component beside it (a paged list that snaps)
// hears the same drag start, drag and drag end.
//
// Movement uses unscaled time: scrolling works the same while the game is slowed or paused.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

enum class ScrollMovementType { Unrestricted, Clamped };

class ScrollView : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
  VESPER_COMPONENT(ScrollView, Component)

 public:
  Ref<RectTransform> content;
  /// The visible window; this object's rectangle when not set.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  /// Clamped keeps the content covering the viewport (or, when smaller, inside it).
  ScrollMovementType movementType = ScrollMovementType::Clamped;
  bool inertia = true;
  /// Fraction of the velocity left after one second of gliding.
  float decelerationRate = 0.135f;
  /// Content movement in canvas units per second.
  Vec2 velocity;
  /// Runs with the normalized position whenever the content moved.
  CallbackList onValueChanged;

  /// (0, 0) with the content at its left and bottom ends, (1, 1) at the right and top ends.
  Vec2 normalizedPosition() const;
  void normalizedPosition(Vec2 n);
  void SetNormalizedPosition(Vec2 n) { normalizedPosition(n); }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity = {}; }

  void OnEnable() override;
  void OnFrame() override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  struct Bounds {
    Rect view, content;  // screen pixels
    Vec2 unitsPerPixel;  // content anchored units per screen pixel
  };
  bool GetBounds(Bounds& b) const;
  /// What moving the content by `delta` (anchored units) would leave outside the allowed range.
  Vec2 ClampOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);

  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_, prevPosition_;
};

}  // namespace vesper
