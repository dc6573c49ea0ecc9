// The few places where the nun and the traps reach into the player's side: the camera-turning
// component on the main camera and the player's body controller. The player's components are
// reached by their registered names and fields, so enemy code builds without the player's code.
#pragma once

#include "platform/core/Handle.h"

namespace vesper {
class Component;
}

namespace enemy {

/// Enables "CameraRotator" on GameManager.MainCamera and sets its "currentview" to `view`.
/// False, logged once for `caller`, when the controller, the camera or the rotator is missing.
bool TurnCameraToward(const vesper::Component& caller, vesper::ObjectRef view);
/// Disables "CameraRotator" on the main camera; false when there is none.
bool ReleaseCamera(const vesper::Component& caller);
/// Switches the first-person body controller on GameManager.Player.
void SetBodyController(bool on);

}  // namespace enemy
