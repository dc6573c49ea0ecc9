// Scroll view dragging, clamping and inertia.
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

// Measures view and content in screen pixels, so differing scales on the two do not matter. It
// fails when the content is unset or either rectangle is not under a canvas; without a viewport,
// this object's own rectangle is the view.
bool ScrollView::GetBounds(Bounds& b) const {
  const RectTransform* c = content.Get();
  const RectTransform* v = viewport ? viewport.Get() : GetComponent<RectTransform>();
  if (!c || !v) return false;
  auto cl = c->Layout();
  auto vl = v->Layout();
  if (!cl || !vl) return false;
  b.view = vl->Screen();
  b.content = cl->Screen();
  const Vec3& s = c->transform().localScale();
  // Pixels per anchored unit is the parent's scale: the content's own scale divided out.
  float px = s.x != 0 ? cl->toScreen.scale.x / s.x : 0;
  float py = s.y != 0 ? cl->toScreen.scale.y / s.y : 0;
  // With a content screen scale of 3 and an own scale of 1.5, one anchored unit is 2 pixels, so a
  // pixel is 0.5 units. A zero scale gives 0, which stops movement on that axis instead of
  // dividing by zero.
  b.unitsPerPixel = {px != 0 ? 1 / px : 0, py != 0 ? 1 / py : 0};
  return true;
}

// Returns the correction to add after moving the content by `delta`, in anchored units; zero means
// the move is allowed as it is.
Vec2 ScrollView::ClampOffset(Vec2 delta) const {
  if (movementType == ScrollMovementType::Unrestricted) return {};
  Bounds b;
  if (!GetBounds(b)) return {};
  const RectTransform* c = content.Get();
  auto axis = [&](float vMin, float vMax, float cMin, float cMax, float pivot, float d) {
    cMin += d;
    cMax += d;
    float excess = (vMax - vMin) - (cMax - cMin);
    if (excess > 0) {  // smaller than the view: it may sit anywhere inside, placed by its pivot
      // The padding makes the content exactly as long as the view, so only one position needs no
      // correction. With a view of 0 to 400, a content height of 100 and pivot 1, all 300 go below
      // it and the content is held at the top.
      cMin -= excess * pivot;
      cMax += excess * (1 - pivot);
    }
    // A gap at either edge is closed exactly. For a view of 0 to 400 and content of 0 to 1000, a
    // move of +50 leaves a gap of 50 at the low edge and returns -50.
    if (cMin > vMin) return vMin - cMin;
    if (cMax < vMax) return vMax - cMax;
    return 0.0f;
  };
  // The bounds are in pixels, so the delta is converted too. The 1 only avoids dividing by zero;
  // such an axis is multiplied by 0 at the end.
  Vec2 dpx{delta.x / (b.unitsPerPixel.x != 0 ? b.unitsPerPixel.x : 1),
           delta.y / (b.unitsPerPixel.y != 0 ? b.unitsPerPixel.y : 1)};
  Vec2 off;
  if (horizontal) off.x = axis(b.view.min.x, b.view.max.x, b.content.min.x, b.content.max.x, c->pivot.x, dpx.x);
  if (vertical) off.y = axis(b.view.min.y, b.view.max.y, b.content.min.y, b.content.max.y, c->pivot.y, dpx.y);
  return {off.x * b.unitsPerPixel.x, off.y * b.unitsPerPixel.y};
}

void ScrollView::SetContentPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vec2 cur = c->anchoredPosition();
  // A locked axis keeps its current coordinate, whatever the caller asks for.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->anchoredPosition(p);
}

Vec2 ScrollView::normalizedPosition() const {
  Bounds b;
  if (!GetBounds(b)) return {};
  auto axis = [](float vMin, float vLen, float cMin, float cLen) {
    // Content that fits has no scroll range, so the result is just 0 or 1. Otherwise, with a view
    // of 0 to 400 and content of -150 to 850, it is 150 / 600 = 0.25.
    return cLen <= vLen ? (vMin > cMin ? 1.0f : 0.0f) : (vMin - cMin) / (cLen - vLen);
  };
  return {axis(b.view.min.x, b.view.width(), b.content.min.x, b.content.width()),
          axis(b.view.min.y, b.view.height(), b.content.min.y, b.content.height())};
}

// Inverts the getter: 0.25 with a range of 600 pixels puts the content's low edge 150 pixels below
// the view's. An axis whose content fits is left alone.
void ScrollView::normalizedPosition(Vec2 n) {
  Bounds b;
  RectTransform* c = content.Get();
  if (!GetBounds(b) || !c) return;
  Vec2 p = c->anchoredPosition();
  if (b.content.width() > b.view.width()) {
    float wantMin = b.view.min.x - n.x * (b.content.width() - b.view.width());
    p.x += (wantMin - b.content.min.x) * b.unitsPerPixel.x;
  }
  if (b.content.height() > b.view.height()) {
    float wantMin = b.view.min.y - n.y * (b.content.height() - b.view.height());
    p.y += (wantMin - b.content.min.y) * b.unitsPerPixel.y;
  }
  SetContentPosition(p);
  // Leftover inertia would carry the content away from the requested position.
  velocity = {};
}

void ScrollView::OnEnable() {
  // Starting from the current position keeps the first frame from reporting a change that happened
  // while disabled.
  if (RectTransform* c = content.Get()) prevPosition_ = c->anchoredPosition();
  dragging_ = false;
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
  RectTransform* c = content.Get();
  if (!c) return;
  dragging_ = true;
  velocity = {};
  pointerStart_ = e.pressPosition;  // the content follows the finger from where it went down
  contentStart_ = c->anchoredPosition();
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!dragging_) return;
  Bounds b;
  if (!GetBounds(b)) return;
  // The target is measured from the start of the drag, not added up per event, so movement lost to
  // clamping does not build up as an error. At 0.5 units per pixel, a 100-pixel drag asks for 50
  // units.
  Vec2 moved = e.position - pointerStart_;
  Vec2 target = contentStart_ + Vec2{moved.x * b.unitsPerPixel.x, moved.y * b.unitsPerPixel.y};
  RectTransform* c = content.Get();
  // ClampOffset measures the content where it is now, so it needs the step from there, not the
  // distance from the drag's start.
  Vec2 delta = target - c->anchoredPosition();
  SetContentPosition(target + ClampOffset(delta));
}

// Velocity is left as it is, so OnFrame can carry the throw on.
void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::OnFrame() {
  RectTransform* c = content.Get();
  float dt = world().time().unscaledDeltaTime;
  // The velocity estimate below divides by dt, so a frame without elapsed time is skipped.
  if (!c || dt <= 0) return;
  Vec2 pos = c->anchoredPosition();
  if (!dragging_) {
    // A zero move asks whether the content is already out of bounds.
    Vec2 offset = ClampOffset({});
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis == 0 ? velocity.x : velocity.y;
      float& p = axis == 0 ? pos.x : pos.y;
      float off = axis == 0 ? offset.x : offset.y;
      if (off != 0) {  // pushed outside (the content or view changed): back in at once
        p += off;
        v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate. At rate 0.25, a
        // speed of 1000 becomes 500 after half a second.
        v *= std::pow(decelerationRate, dt);
        // Decay alone never quite reaches zero; this cutoff ends the movement and its change
        // callbacks.
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    Vec2 moved = pos - c->anchoredPosition();
    if (moved != Vec2{}) {
      // The inertia step may overshoot an edge, so it is clamped again, and only the axis that hit
      // loses its speed.
      Vec2 clampBy = ClampOffset(moved);
      if (clampBy.x != 0) velocity.x = 0;
      if (clampBy.y != 0) velocity.y = 0;
      SetContentPosition(pos + clampBy);
    }
  } else if (inertia) {
    Vec2 now{(pos.x - prevPosition_.x) / dt, (pos.y - prevPosition_.y) / dt};
    // The measured speed is blended in to smooth out uneven pointer steps: a 0.02 second frame
    // takes 20% of the new value, and frames of 0.1 seconds or more take all of it.
    float k = Clamp01(dt * 10);
    velocity = velocity + (now - velocity) * k;
  }
  Vec2 after = c->anchoredPosition();
  // Comparing positions catches drags, inertia and moves from code alike, with at most one
  // callback per frame.
  if (after != prevPosition_) {
    // Stored before the callback, so a move made by a listener is noticed on the next frame.
    prevPosition_ = after;
    onValueChanged.Invoke(Value(normalizedPosition()));
  }
}

void ScrollView::Reflect(ComponentType& t) {
  t.Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("horizontal", &ScrollView::horizontal)
      .Field("vertical", &ScrollView::vertical)
      .Field("movementType", &ScrollView::movementType)
      .Field("inertia", &ScrollView::inertia)
      .Field("decelerationRate", &ScrollView::decelerationRate)
      .Field("velocity", &ScrollView::velocity)
      .Field("onValueChanged", &ScrollView::onValueChanged)
      .Property("normalizedPosition", static_cast<Vec2 (ScrollView::*)() const>(&ScrollView::normalizedPosition),
                static_cast<void (ScrollView::*)(Vec2)>(&ScrollView::normalizedPosition))
      .Op("StopMovement", &ScrollView::StopMovement);
}

}  // namespace vesper
