// Button clicks.
#include "platform/ui/Button.h"

#include "platform/core/Registry.h"

namespace vesper {

void Button::OnPointerClick(const PointerEvent&) { Press(); }

// Taps, code and the registered "Press" operation all pass through here, so none skips the
// interactable check.
void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Reflect(ComponentType& t) { t.Field("onClick", &Button::onClick).Op("Press", &Button::Press); }

}  // namespace vesper
