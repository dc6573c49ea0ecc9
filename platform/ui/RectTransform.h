// The rectangle of a UI element, laid out against its parent's rectangle (or its canvas).
//
// Units are canvas units (screen pixels divided by the canvas scale factor); screen rectangles
// are in pixels with the origin at the bottom-left corner and y up. The anchors are fractions
// of the parent rectangle; the pivot is a fraction of this rectangle. The anchored position is
// the pivot's offset from the anchor reference point, and is kept in the transform's local
// position (x, y), so moving the transform moves the element; the transform's local scale
// scales the element around its pivot. Rotation is not applied to UI elements.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

class Canvas;

struct Rect {
  Vec2 min, max;
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  /// Edges included.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Rect Intersect(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

/// How local coordinates of an element map to the screen: screen = offset + local * scale.
struct RectMapping {
  Vec2 offset;
  Vec2 scale{1, 1};
  Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
  Rect Apply(const Rect& r) const;
  Vec2 Inverse(Vec2 screen) const;
};

/// The laid-out state of an element: its rectangle in its own local space and the mapping of
/// that space to the screen.
struct RectLayout {
  Rect local;
  RectMapping toScreen;
  Rect Screen() const { return toScreen.Apply(local); }
};

class RectTransform : public Component {
  VESPER_COMPONENT(RectTransform, Component)

 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void anchoredPosition(Vec2 p);

  /// Lays out a child against its parent's layout.
  static RectLayout LayoutIn(const RectLayout& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPos,
                             Vec2 sizeDelta, Vec2 scale);
  RectLayout LayoutIn(const RectLayout& parent) const;

  /// The layout from the canvas down; nullopt when the element is not under a canvas.
  std::optional<RectLayout> Layout() const;
  /// The rectangle on screen in pixels; an empty rectangle when not under a canvas.
  Rect ScreenRect() const;
  /// The rectangle in its own local space (min is -size * pivot).
  Rect rect() const;
  /// The canvas this element is drawn on (the outermost one above it).
  Canvas* canvas() const;
  /// A screen point in this element's local space (the space of rect()).
  std::optional<Vec2> ScreenToLocal(Vec2 screen) const;
};

}  // namespace vesper
