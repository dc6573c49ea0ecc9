// Which way a door opens, and the opening itself, shared by plain doors and locked doors: the
// side names the animator flag set on the door's own animator ("left", "right", "mainDoor");
// `jailDoor` plays the object's legacy clip once, for locked doors only.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

enum class doorSides { left = 0, right = 1, mainDooor = 2, jailDoor = 3 };

namespace player_detail {

/// Registers the enumeration (before any field of its type is declared).
void RegisterDoorSides();

/// Opens `door` by `side` through `anim` (or, for `jailDoor` with `jailPlaysClip`, its legacy
/// animation), then logs "Door Animator".
void OpenBySide(const vesper::Component& door, const vesper::Ref<vesper::Animator>& anim, doorSides side,
                bool jailPlaysClip);

}  // namespace player_detail
