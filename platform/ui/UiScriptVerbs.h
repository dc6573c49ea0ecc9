// Playtest verbs that drive the game as a player's fingers do: taps through the real hit-test,
// look drags, joystick holds, typed text, named buttons, aiming, and checks of controls.
#pragma once

namespace vesper {
/// Idempotent; called at start-up with the engine modules (the script runner knows no UI).
void RegisterUiScriptVerbs();
}  // namespace vesper
