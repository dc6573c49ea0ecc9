// Button clicks.
#include "platform/ui/Button.h"

namespace vesper {

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace vesper
