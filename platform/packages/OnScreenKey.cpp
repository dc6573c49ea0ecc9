// On-screen keys.
#include "platform/packages/OnScreenKey.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"

namespace vesper {

void OnScreenKey::OnPointerClick(const PointerEvent&) { Type(); }

// An empty key types nothing: typed text that is empty means no key was pressed.
void OnScreenKey::Type() {
  if (!text.empty()) Input::FeedText(text);
}

void OnScreenKey::Reflect(ComponentType& t) { t.Field("text", &OnScreenKey::text).Op("Type", &OnScreenKey::Type); }

}  // namespace vesper
