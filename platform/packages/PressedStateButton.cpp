// Held on-screen buttons.
#include "platform/packages/PressedStateButton.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"

namespace vesper {

// Acts only on a change, so a pointer up followed by a disable feeds a single release.
void PressedStateButton::Set(bool down) {
  if (Pressed == down) return;
  Pressed = down;
  // The reported_ test comes last, so the feed is still tried on every change while the error is
  // logged once per component.
  if (!inputButton.empty() && !Input::FeedButton(inputButton, down) && !reported_) {
    reported_ = true;
    Log::Error("%s: PressedStateButton: no input button named \"%s\"", object().Path().c_str(), inputButton.c_str());
  }
}

void PressedStateButton::OnPointerDown(const PointerEvent&) { Set(true); }
void PressedStateButton::OnPointerUp(const PointerEvent&) { Set(false); }
// Releases a button still held, so the named input does not stay down.
void PressedStateButton::OnDisable() { Set(false); }

void PressedStateButton::Reflect(ComponentType& t) {
  t.Field("Pressed", &PressedStateButton::Pressed).Field("inputButton", &PressedStateButton::inputButton);
}

}  // namespace vesper
