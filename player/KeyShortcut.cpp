/*
 * Maps the one-character key name to a key code each frame and presses the Button on the same
 * object in the frame that key goes down.
 */
#include "player/KeyShortcut.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

using namespace vesper;

void KeyShortcut::Reflect(ComponentType& t) { t.Field("key", &KeyShortcut::key); }

namespace {
KeyCode CodeOf(const std::string& name) {
  if (name.size() != 1) return KeyCode::None;
  const char c = char(std::toupper(static_cast<unsigned char>(name[0])));
  // An offset from A: "e" is upper-cased to E and gives KeyCode::A + 4, which relies on the letter
  // codes being consecutive.
  if (c >= 'A' && c <= 'Z') return KeyCode(int(KeyCode::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return KeyCode(int(KeyCode::Alpha0) + (c - '0'));
  return KeyCode::None;
}
}  // namespace

void KeyShortcut::OnFrame() {
  const KeyCode code = CodeOf(key);
  if (code == KeyCode::None) {
    if (!reported_)
      Log::Error("KeyShortcut \"%s\": \"%s\" is not a letter or digit key", object().Path().c_str(), key.c_str());
    reported_ = true;
    return;
  }
  if (!Input::GetKeyDown(code)) return;
  if (auto* button = GetComponent<Button>()) button->Press();
}
