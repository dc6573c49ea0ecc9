// Joystick input from pointer drags.
#include "platform/packages/FixedJoystick.h"

#include "platform/core/Registry.h"

namespace vesper {

void FixedJoystick::OnDrag(const PointerEvent& e) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  Vec2 radius = r.size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) return;
  Vec2 d = e.position - r.center();
  // Each axis has its own radius: in a rectangle 200 pixels wide, 50 pixels right of centre reads
  // 0.5. Beyond the edge the length is cut to 1 with the direction kept.
  Vec2 v{d.x / radius.x, d.y / radius.y};
  float len = v.Length();
  if (len > 1) v = v / len;
  if (len < deadZone) v = {};
  input_ = v;
  PlaceHandle();
}

void FixedJoystick::OnPointerUp(const PointerEvent&) {
  input_ = {};
  PlaceHandle();
}

void FixedJoystick::OnDisable() {
  input_ = {};
  // OnFrame is what passes the input on, so without this the controller would keep walking on the
  // last value.
  if (controller) controller->moveInput = {};
}

void FixedJoystick::PlaceHandle() {
  RectTransform* h = handle.Get();
  auto* rt = GetComponent<RectTransform>();
  if (!h || !rt) return;
  // Uses the rectangle's own size rather than its screen size, since the handle is placed in
  // layout units.
  Vec2 radius = rt->rect().size() * 0.5f;
  h->anchoredPosition({input_.x * radius.x * handleRange, input_.y * radius.y * handleRange});
}

void FixedJoystick::OnFrame() {
  if (FirstPersonController* c = controller.Get()) c->moveInput = input_;
}

void FixedJoystick::Reflect(ComponentType& t) {
  t.Field("handle", &FixedJoystick::handle)
      .Field("handleRange", &FixedJoystick::handleRange)
      .Field("deadZone", &FixedJoystick::deadZone)
      .Field("controller", &FixedJoystick::controller);
}

}  // namespace vesper
