// Playtest checks of what a camera films: `expect sees CAMERA TARGET` holds when the target's
// position lies inside the camera's picture and no solid collider stands between them.
#pragma once

namespace vesper {
/// Idempotent; called at start-up after the runner's own verbs (the runner knows no cameras).
void RegisterCameraScriptVerbs();
}  // namespace vesper
