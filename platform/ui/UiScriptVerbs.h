// Playtest verbs that drive the game as a player's fingers do: taps through the real hit-test,
// look drags, joystick holds, typed text, named buttons, aiming, and checks of controls.
#pragma once

#include <string>
#include <string_view>

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

class SceneObject;

/// Idempotent; called at start-up with the engine modules (the script runner knows no UI).
void RegisterUiScriptVerbs();

/// The key of a name as `press` takes it: Up, Down, Left, Right, Return, Escape, Tab, Backspace,
/// Space, a digit or a capital letter. False for any other name.
bool KeyCodeByName(std::string_view name, KeyCode& out);
/// The names KeyCodeByName knows, for messages.
inline constexpr const char* kScriptKeyNames = "Up, Down, Left, Right, Return, Escape, Tab, Backspace, Space, 0-9, A-Z";

/// The object's rectangle on screen in pixels, where a finger would press it. False with the
/// reason in `why` when it is hidden, not on a shown canvas or empty. Every input verb (and the
/// bot) finds controls this way, so they press what a player could see.
bool ShownScreenRect(SceneObject& obj, Rect& out, std::string& why);
}  // namespace vesper
