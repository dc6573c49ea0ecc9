// Look deltas from a held pointer.
#include "platform/packages/TouchLookField.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"

namespace vesper {

void TouchLookField::OnPointerDown(const PointerEvent& e) {
  pressed_ = true;
  // The position is taken at the press itself, so the first frame's delta covers only movement
  // since then.
  pointerId_ = e.pointerId;
  last_ = e.position;
}

void TouchLookField::OnPointerUp(const PointerEvent&) { pressed_ = false; }

// Clears the controller as well, or the last delta written would stay in its look input.
void TouchLookField::OnDisable() {
  pressed_ = false;
  delta_ = {};
  if (controller) controller->lookInput = {};
}

void TouchLookField::OnFrame() {
  delta_ = {};
  if (pressed_) {
    Vec2 p = Input::mousePosition();
    // A negative id is not looked up among the touches and follows the mouse position.
    if (pointerId_ >= 0) {
      for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId_) p = t.position;
    }
    delta_ = p - last_;
    last_ = p;
  }
  if (FirstPersonController* c = controller.Get()) c->lookInput = delta_;
}

void TouchLookField::Reflect(ComponentType& t) { t.Field("controller", &TouchLookField::controller); }

}  // namespace vesper
