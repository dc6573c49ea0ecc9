// Rectangle layout of UI elements (see RectTransform.h for the model).
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace vesper {

Rect Rect::Intersect(const Rect& o) const {
  Rect r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  // Rectangles that do not overlap would come out inverted; they collapse to zero size instead.
  // Spans 0 to 10 and 20 to 30 give min 20 and max 10, and max is raised to 20.
  if (r.max.x < r.min.x) r.max.x = r.min.x;
  if (r.max.y < r.min.y) r.max.y = r.min.y;
  return r;
}

Rect RectMapping::Apply(const Rect& r) const {
  // A negative scale swaps the corners, so they are sorted again to keep min below max.
  Vec2 a = Apply(r.min), b = Apply(r.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Vec2 RectMapping::Inverse(Vec2 s) const {
  // A zero scale cannot be inverted; that axis yields 0 instead of a division by zero.
  return {scale.x != 0 ? (s.x - offset.x) / scale.x : 0, scale.y != 0 ? (s.y - offset.y) / scale.y : 0};
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec3& p = transform().localPosition();
  return {p.x, p.y};
}

void RectTransform::anchoredPosition(Vec2 p) {
  const Vec3& old = transform().localPosition();
  // Only x and y belong to the layout, so the depth is carried over.
  transform().SetLocalPosition({p.x, p.y, old.z});
}

// For example, on one axis take a parent spanning 0 to 1000 at screen scale 2 and offset 0,
// anchors 0.25 and 0.75, pivot 0.5, position 10 and delta -20. The anchor box is 250 to 750, the
// own size 480 and the pivot lands at 510. The local span is -240 to 240 and the screen offset
// 1020, so with own scale 1 the element covers pixels 540 to 1500.
RectLayout RectTransform::LayoutIn(const RectLayout& parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 delta,
                                   Vec2 scale) {
  const Rect& p = parent.local;
  Vec2 size = p.size();
  Vec2 boxMin{p.min.x + aMin.x * size.x, p.min.y + aMin.y * size.y};
  Vec2 boxMax{p.min.x + aMax.x * size.x, p.min.y + aMax.y * size.y};
  Vec2 box = boxMax - boxMin;
  Vec2 own = box + delta;
  Vec2 pivotAt{boxMin.x + box.x * pivot.x + pos.x, boxMin.y + box.y * pivot.y + pos.y};
  RectLayout out;
  // The local origin is the pivot, which is why scaling leaves the pivot in place.
  out.local = {{-own.x * pivot.x, -own.y * pivot.y}, {own.x * (1 - pivot.x), own.y * (1 - pivot.y)}};
  // The pivot position goes through the parent's mapping only; this element's own scale affects
  // just its contents and children.
  out.toScreen.offset = parent.toScreen.Apply(pivotAt);
  out.toScreen.scale = {parent.toScreen.scale.x * scale.x, parent.toScreen.scale.y * scale.y};
  return out;
}

RectLayout RectTransform::LayoutIn(const RectLayout& parent) const {
  const Vec3& s = transform().localScale();
  return LayoutIn(parent, anchorMin, anchorMax, pivot, anchoredPosition(), sizeDelta, {s.x, s.y});
}

namespace {
// Recurses up to the root canvas and lays out each rectangle on the way back down. The root test
// comes first because that canvas takes its size from the screen, not from a parent.
std::optional<RectLayout> LayoutOf(const SceneObject& obj) {
  if (const Canvas* c = obj.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootLayout();
  const Transform* up = obj.transform().parent();
  std::optional<RectLayout> parent = up ? LayoutOf(up->object()) : std::nullopt;
  if (!parent) return std::nullopt;
  if (obj.GetComponent<Canvas>()) return parent;  // a nested canvas fills its parent
  if (const RectTransform* rt = obj.GetComponent<RectTransform>()) return rt->LayoutIn(*parent);
  // An object without a rectangle is transparent to layout: its children are laid out against the
  // nearest laid-out ancestor.
  return parent;
}
}  // namespace

// Nothing is cached: each call walks the ancestors again, so the result follows changes to
// anchors, positions or screen size immediately.
std::optional<RectLayout> RectTransform::Layout() const { return LayoutOf(object()); }

Rect RectTransform::ScreenRect() const {
  auto l = Layout();
  return l ? l->Screen() : Rect{};
}

Rect RectTransform::rect() const {
  auto l = Layout();
  if (l) return l->local;
  // Not under a canvas: lay out against an empty parent, which leaves only the size delta.
  return LayoutIn(RectLayout{}).local;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->object().GetComponent<Canvas>()) found = c;
  return found;
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) const {
  auto l = Layout();
  if (!l) return std::nullopt;
  return l->toScreen.Inverse(screen);
}

void RectTransform::Reflect(ComponentType& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property("anchoredPosition", static_cast<Vec2 (RectTransform::*)() const>(&RectTransform::anchoredPosition),
                static_cast<void (RectTransform::*)(Vec2)>(&RectTransform::anchoredPosition));
}

}  // namespace vesper
